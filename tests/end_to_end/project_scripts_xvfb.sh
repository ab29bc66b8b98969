#!/usr/bin/env bash
# Every script of scripts/ runs as a developer runs it in a clone, here on the build folder the tests
# run from (KZ_BUILD_DIR): each configures that folder and builds what it runs (nothing is left to
# build, so the step only shows that it works), then does its work, made brief:
# - deps.sh finds every package installed;
# - run.sh (README command 1) writes the data set, starts kz-testserver on 127.0.0.1:7775 and the
#   client in a window; Enter on the main menu logs in (the server's log says so), and the window's
#   close ends the client and the script with it, its server stopped;
# - idle_cpu.sh measures a second of each state (its limits opened to a whole core: the figures on a
#   loaded machine or in the sanitizer build are the end-to-end idle run's to judge);
# - wake_latency.sh measures the handling delays without the busy round (it ends 0 when they met its
#   targets, 1 when it printed that they missed them: either way it ran);
# - fuzz.sh runs each fuzz target for a second, in the sanitizer build only (it builds that one);
# - test.sh is what runs this: CI runs it from a fresh clone.
# A script added to scripts/ and not run here fails the run. Skipped (77) without Xvfb, xdotool or
# ImageMagick. Each step waits for its evidence (see xvfb_lib.sh).
set -u
source_dir=$1
build_dir=$2
sanitize=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
make_work
# run.sh's client in the sanitizer build meets the system libraries' own leaks as every run does.
suppress_system_leaks "$work"
fail_extra() {
  local log
  for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- ${log##*/}"; tail -n 40 "$log"; }; done
  echo "--- kz-testserver.log"; tail -n 20 "$build_dir/kz-testserver.log" 2>/dev/null
}
export KZ_BUILD_DIR=$build_dir
cd "$source_dir" || fail "no source folder $source_dir"

run_here=(deps.sh run.sh idle_cpu.sh wake_latency.sh fuzz.sh test.sh)
for script in scripts/*.sh; do
  [[ " ${run_here[*]} " == *" ${script##*/} "* ]] || fail "$script is not run by this test"
done

KZ_WAIT_SECONDS=300 run_to_end bash scripts/deps.sh > "$work/deps.log" 2>&1 || fail "deps.sh did not end"
[ "$stopped_code" -eq 0 ] || fail "deps.sh exited with $stopped_code"
echo "deps.sh: ok"

# The server's log of an earlier run of the script must not stand for this one's.
rm -f "$build_dir/kz-testserver.log"
bash scripts/run.sh > "$work/run.log" 2>&1 &
run_pid=$!
run_window_or_end() { [ -n "$(newest_window Virelune)" ] || ! process_running "$run_pid"; }
wait_last_seen=""
wait_until "run.sh's client window" run_window_or_end || fail "run.sh opened no window"
process_running "$run_pid" || fail "run.sh ended without opening a window"
wait_for_pixel Virelune "$work/menu.png" 300 300 is_grey "the log-in panel after the splash" || fail "run.sh: no main menu"
xdotool windowfocus "$(newest_window Virelune)" 2>/dev/null
xdotool key --window "$(newest_window Virelune)" Return
wait_for_line "$build_dir/kz-testserver.log" "account login: sample" || fail "run.sh: no log-in reached its server"
screen_probe --close Virelune || fail "run.sh: no close sent"
wait_for_exit "$run_pid" || fail "run.sh did not end at the window's close"
wait "$run_pid"
code=$?
[ "$code" -eq 0 ] || fail "run.sh exited with $code"
left=$(run_processes | while read -r pid; do
  case $(cat "/proc/$pid/comm" 2>/dev/null) in kz|kz-testserver) echo "$pid" ;; esac
done)
[ -z "$left" ] || fail "run.sh left processes: $left"
echo "run.sh: ok"

KZ_WAIT_SECONDS=300 KZ_IDLE_SECONDS=1 KZ_IDLE_MENU_LIMIT=100 KZ_IDLE_WORLD_LIMIT=100 \
  run_to_end bash scripts/idle_cpu.sh > "$work/idle_cpu.log" 2>&1 || fail "idle_cpu.sh did not end"
[ "$stopped_code" -eq 0 ] || fail "idle_cpu.sh exited with $stopped_code"
grep -qE "main menu: .*% of one core" "$work/idle_cpu.log" || fail "idle_cpu.sh printed no figures"
echo "idle_cpu.sh: ok"

KZ_WAIT_SECONDS=300 KZ_WAKE_BUSY=0 run_to_end bash scripts/wake_latency.sh > "$work/wake_latency.log" 2>&1 ||
  fail "wake_latency.sh did not end"
grep -q "handled after" "$work/wake_latency.log" || fail "wake_latency.sh printed no figures"
case $stopped_code in
  0) grep -qx "targets held" "$work/wake_latency.log" || fail "wake_latency.sh ended 0 without its verdict" ;;
  1) grep -qx "targets missed" "$work/wake_latency.log" || fail "wake_latency.sh failed before its verdict" ;;
  *) fail "wake_latency.sh exited with $stopped_code" ;;
esac
echo "wake_latency.sh: ok ($(tail -n 1 "$work/wake_latency.log"))"

if [ "$sanitize" = ON ]; then
  KZ_WAIT_SECONDS=900 KZ_FUZZ_SECONDS=1 run_to_end bash scripts/fuzz.sh > "$work/fuzz.log" 2>&1 || fail "fuzz.sh did not end"
  [ "$stopped_code" -eq 0 ] || fail "fuzz.sh exited with $stopped_code"
  echo "fuzz.sh: ok ($(grep -cE '^Done [0-9]+ runs' "$work/fuzz.log") targets)"
else
  echo "fuzz.sh: left to the sanitizer build, which it builds"
fi
echo "project scripts: ok"
