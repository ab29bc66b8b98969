#!/usr/bin/env bash
# The platform's presentation with a real window on an X display (Xvfb), where the display itself
# refuses what does not fit the window's surface and reports it: the presenter's tests (headless they
# run with the rest under SDL's dummy driver, which takes any area). xvfb-run ends the display with
# the program. Skipped (77) without Xvfb.
set -u
platform_tests=$1
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: skipped"; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
suppress_system_leaks "$work"
xvfb-run -a env -u SDL_VIDEODRIVER "$platform_tests" --gtest_filter='WindowPresenter*' --gtest_shuffle
