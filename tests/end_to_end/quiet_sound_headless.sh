#!/usr/bin/env bash
# Without a sound device the terminal stays quiet: kz started headless with SDL on ALSA and a sound
# card that does not exist prints exactly one line of its own, that it plays without sound, and none
# of the sound libraries' complaints. Paced by that line; ended by SIGTERM.
set -u
kz=$1
datagen=$2
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT
"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
fail() { echo "FAIL: $*"; echo "--- kz's output"; cat "$work/kz.log"; exit 1; }

notice="KZ: no sound device found; playing without sound."
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa ALSA_CARD=kz-no-such-card "$kz" -r "$work/data" >"$work/kz.log" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  grep -qxF "$notice" "$work/kz.log" && break
  kill -0 "$pid" 2>/dev/null || fail "kz ended early"
  sleep 0.1
done
grep -qxF "$notice" "$work/kz.log" || fail "kz never said it plays without sound"
kill -TERM "$pid"
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "kz exited with $code"
[ "$(cat "$work/kz.log")" = "$notice" ] || fail "kz printed more than its one line"
echo "quiet without a sound device: ok"
