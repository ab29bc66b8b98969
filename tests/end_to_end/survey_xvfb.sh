#!/usr/bin/env bash
# The hardware survey as the login server sees it, in a real window under Xvfb: once the server list
# has come, kz-testserver logs the client's 0xD9 with Xvfb's 1024x768 desktop and, as Xvfb has no
# display device, an "Unknown" card; "metrics.txt" is written beside the data; a second start within
# the hour sends no second report. Skipped (77) without Xvfb, xdotool or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run ""
start_testserver "$server" "$work" || fail "kz-testserver did not start on a free port"
start_kz
log_in_to_servers
wait_for_line "$work/server.log" "received 0xD9 survey: .*desktop 1024x768x(24|32)" || fail "no survey with Xvfb's desktop"
grep -q "received 0xD9 survey: .*video Unknown" "$work/server.log" || fail "the card under Xvfb is not Unknown"
grep -q "^Desktop Resolution and Color Depth: 1024x768x" "$work/data/metrics.txt" || fail "metrics.txt not written"
grep -qP "^SOFTWARE\\\\Corvane\tHarvestStage\tn\t0$" "$work/data/keystore.txt" || fail "the survey's stage is not back at 0"
kill -KILL "$kz_pid"
wait "$kz_pid" 2>/dev/null
kz_pid=""
# A second start within the hour: the server list comes again, no second report.
wait_for_line "$work/server.log" "client left mid-login" || fail "kz-testserver did not see the client go"
start_kz
log_in_to_servers 2
# A report would go before the server choice on the same connection: once the choice is seen, any
# report of this start has been logged.
pick_first_server
[ "$(grep -c "received 0xD9" "$work/server.log")" -eq 1 ] || fail "a second report within the hour"
echo "survey reported"
exit 0
