#!/usr/bin/env bash
# Reports how soon the main loop handles a server message, a key and a button press against a plain
# poll() woken at the same moments (median, 90th and 99th percentile, worst, over 400 of each),
# headless and with a window under Xvfb: first on the machine as it stands, held to the targets
# (KZ_WAKE_LATENCY_TARGETS, see tests/shell/wake_latency_test.cpp), then with one busy process per
# core beside it, where the figures are only reported (KZ_WAKE_BUSY=0 leaves that round out). Fails
# when the first round misses its targets. Builds what it runs, in build/ as scripts/test.sh builds it
# (or KZ_BUILD_DIR).
set -o nounset -o pipefail
cd "$(dirname "$0")/.."
build=${KZ_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DKZ_UNITY_BUILD=ON >/dev/null
cmake --build "$build" --target test_shell >/dev/null || exit 1
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: the display's figures are left out"; }

busy=()
stop_busy() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
  busy=()
}
trap stop_busy EXIT

figures() {
  grep -E "handled after|woke after|Failure|run [0-9]+:|FAILED  \]" || true
}

# round NAME TARGETS: the headless and the display's measurements; 1 when a test failed.
round() {
  local failed=0
  echo "== $1"
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${2:+KZ_WAKE_LATENCY_TARGETS=1} \
    "$build"/tests/test_shell --gtest_filter='WakeLatency.*' > "$build"/wake_latency.log 2>&1 || failed=1
  figures < "$build"/wake_latency.log
  if command -v xvfb-run >/dev/null; then
    xvfb-run -a env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ${2:+KZ_WAKE_LATENCY_TARGETS=1} \
      "$build"/tests/test_shell --gtest_filter='WakeLatency.*' > "$build"/wake_latency.log 2>&1 || failed=1
    figures < "$build"/wake_latency.log
  fi
  return $failed
}

status=0
round "the machine as it stands, held to the targets" targets || status=1
if [ "${KZ_WAKE_BUSY:-1}" != 0 ]; then
  for _ in $(seq "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
  done
  round "one busy process per core beside, reported" "" || echo "(the loaded round missed the tests' own bounds)"
  stop_busy
fi
[ $status -eq 0 ] && echo "targets held" || echo "targets missed"
exit $status
