#!/usr/bin/env bash
# The main loop's wait with a real window on an X display (Xvfb): the wait's cases with the X
# connection in its poll (the platform's tests), then the handling delays of server messages, keys and
# button presses (the shell's tests, which print the figures). Each program runs on a display of its
# own, which xvfb-run ends with it. Skipped (77) without Xvfb.
set -u
platform_tests=$1
shell_tests=$2
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
suppress_system_leaks "$work"
status=0
xvfb-run -a env -u SDL_VIDEODRIVER "$platform_tests" --gtest_filter='*EventWait*XDisplay' || status=1
xvfb-run -a env -u SDL_VIDEODRIVER "$shell_tests" --gtest_filter='WakeLatency.*' || status=1
exit $status
