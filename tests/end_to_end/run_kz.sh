#!/usr/bin/env bash
# Runs the kz binary headless on a generated data folder: it must step for a while and exit 0 on
# SIGTERM with every teardown run; a second copy beside it must be refused; an 8-bit desktop too.
set -u
kz=$1
datagen=$2
. "$(cd "$(dirname "$0")" && pwd)/e2e_lib.sh"
make_work
# Run from a folder whose name holds "-r": the program's path must not read as the "-r" option.
mkdir -p "$work/bin-run" && cp "$kz" "$work/bin-run/kz" && kz="$work/bin-run/kz"
"$datagen" "$work/data" || { echo "data set not written"; exit 1; }

fail() { echo "FAIL: $*"; echo "--- stderr"; cat "$work"/*.err 2>/dev/null; exit 1; }

# The main window's marker is held once kz's window exists.
window_held() { [ -e "$work/data/.window-Virelune.lock" ] && ! flock -n -x "$work/data/.window-Virelune.lock" true; }
# until_ended TEST: TEST passes, or the kz of $pid has ended (the caller tells which).
until_ended() { "$1" || ! process_running "$pid"; }
# The loudest sample captured so far.
capture_peak() {
  od -An -td2 -v "$work/capture.raw" 2>/dev/null | tr -s ' ' '\n' | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
tune_heard() { [ "$(capture_peak)" -gt 1000 ]; }

KZ_TRACE_TEARDOWNS=1 "$kz" -r "$work/data" >"$work/first.out" 2>"$work/first.err" &
pid=$!
wait_until "kz's window" until_ended window_held && window_held || fail "kz ended early or never opened its window"

run_to_end "$kz" -r "$work/data" >"$work/second.out" 2>"$work/second.err" || fail "the second copy kept running"
[ "$stopped_code" -eq 0 ] || fail "second copy exited with $stopped_code"
grep -q "Another copy of KZ is already running!" "$work/second.err" || fail "second copy not refused"

stop "$pid" || fail "kz did not end after SIGTERM"
[ "$stopped_code" -eq 0 ] || fail "kz exited with $stopped_code after SIGTERM"
grep -q "teardown: CloseReportFacility" "$work/first.err" || fail "teardowns did not all run"
grep -q "^ObscenityFilter=off" "$work/data/kz.cfg" || fail "settings not written back to kz.cfg"
first=$(grep -m1 "teardown:" "$work/first.err")
[ "$first" = "teardown: MarkShuttingDown" ] || fail "first teardown was '$first'"

# Started from a folder whose name holds "-r": only the arguments name the base directory.
mkdir -p "$work/pre-release" && ln -s "$kz" "$work/pre-release/kz"
KZ_DESKTOP_BPP=8 run_to_end "$work/pre-release/kz" -r "$work/data" >"$work/colour.out" 2>"$work/colour.err" ||
  fail "kz kept running on an 8-bit desktop"
[ "$stopped_code" -eq 1 ] || fail "8-bit desktop exited with $stopped_code"
grep -q "Error: Color Mode" "$work/colour.err" || fail "no colour-mode box"

# Without "fonts.mul" start-up ends at once with the fatal report naming it.
cp -r "$work/data" "$work/nofonts" && rm -f "$work/nofonts/fonts.mul"
run_to_end "$kz" -r "$work/nofonts" >"$work/nofonts.out" 2>"$work/nofonts.err" || fail "kz kept running without fonts.mul"
grep -q "Cannot open 'fonts.mul'." "$work/nofonts.err" || fail "no report of the missing fonts.mul"

# The menu's theme is heard: SDL's disk driver captures the mixed output, which must hold the tune
# (made at -20 dBFS, so well above a few hundred).
if command -v lame >/dev/null 2>&1; then
  "$datagen" "$work/audio-data" >/dev/null || fail "audio data set not written"
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/capture.raw" "$kz" -r "$work/audio-data" >"$work/audio.out" 2>"$work/audio.err" &
  pid=$!
  wait_until "the theme in the captured audio" until_ended tune_heard
  stop "$pid" || fail "kz did not end after SIGTERM"
  peak=$(capture_peak)
  [ "$peak" -gt 1000 ] || fail "the captured audio is silent (peak $peak)"
fi

echo "kz end to end: ok"
