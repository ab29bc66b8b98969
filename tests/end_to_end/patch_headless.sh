#!/usr/bin/env bash
# A "patpat.def" where kz starts, headless: the commands are carried out first (a file replaced, the
# data set's edition number changed in "verinfo" with its other lines kept), the command file is
# gone, and, there being no launcher to start in the client's place, start-up goes on to the window.
set -u
kz=$1
datagen=$2
. "$(cd "$(dirname "$0")" && pwd)/e2e_lib.sh"
# The client ends every launcher of its name it finds before it applies an update.
own_processes "$0" "$@"
make_work
pid=""
"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
fail() { echo "FAIL: $*"; echo "--- stderr"; cat "$work"/kz.err 2>/dev/null; exit 1; }
window_held() { [ -e "$work/data/.window-Virelune.lock" ] && ! flock -n -x "$work/data/.window-Virelune.lock" true; }

cd "$work/data" || exit 1
before=$(grep -v "^Win32_edition06 " verinfo)
printf 'old' > replaced.txt
printf 'new' > replacement.txt
printf 'moveandreplacefile replaced.txt replacement.txt\r\nchangepatchnumber Win32_edition06 4242\r\n' > patpat.def
"$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
pid=$!
window_or_end() { window_held || ! process_running "$pid"; }
wait_until "kz's window" window_or_end || fail "kz opened no window after the update"
window_held || fail "kz ended before its window"
[ ! -e patpat.def ] || fail "the command file is still there"
[ "$(cat replaced.txt)" = new ] || fail "the file was not replaced"
[ ! -e replacement.txt ] || fail "the replacement is still there"
grep -q "^Win32_edition06 4242" verinfo || fail "the edition number did not change"
[ "$(grep -v "^Win32_edition06 " verinfo)" = "$before" ] || fail "other lines of verinfo changed"
stop "$pid" || fail "kz did not end after SIGTERM"
pid=""
echo "update applied at start-up"
exit 0
