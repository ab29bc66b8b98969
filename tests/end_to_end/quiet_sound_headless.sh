#!/usr/bin/env bash
# Without a sound device the terminal stays quiet: kz started headless with SDL on ALSA and a sound
# card that does not exist prints exactly one line of its own, that it plays without sound, and none
# of the sound libraries' complaints. Paced by that line; ended by SIGTERM.
set -u
kz=$1
datagen=$2
. "$(cd "$(dirname "$0")" && pwd)/e2e_lib.sh"
make_work
pid=""
"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
fail() { echo "FAIL: $*"; echo "--- kz's output"; cat "$work/kz.log"; exit 1; }

notice="KZ: no sound device found; playing without sound."
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ALSA_CARD=kz-no-such-card "$kz" -r "$work/data" >"$work/kz.log" 2>&1 &
pid=$!
notice_or_end() { grep -qxF "$notice" "$work/kz.log" || ! process_running "$pid"; }
wait_until "kz to say it plays without sound" notice_or_end || fail "kz never said it plays without sound"
grep -qxF "$notice" "$work/kz.log" || fail "kz ended early"
stop "$pid" || fail "kz did not end after SIGTERM"
pid=""
[ "$stopped_code" -eq 0 ] || fail "kz exited with $stopped_code"
[ "$(cat "$work/kz.log")" = "$notice" ] || fail "kz printed more than its one line"
echo "quiet without a sound device: ok"
