#!/usr/bin/env bash
# Server-stored settings in a real window under Xvfb: kz-testserver's character list says it keeps the
# settings and sends its "macros.txt"; the client stores it under "Desktop/common/" in the data
# folder; at quit the client sends the settings files it holds (0xD0) before its log-out request, and
# ends once the server has answered. Skipped (77) without Xvfb, xdotool or ImageMagick.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run ""
start_testserver "$server" "$work" --stored-settings || fail "kz-testserver did not start on a free port"
start_kz
enter_world
grep -q "stored macros.txt sent" "$work/server.log" || fail "kz-testserver sent no stored settings"
stored="$work/data/Desktop/common/macros.txt"
wait_until "the stored macros.txt" grep -q "^F5 0 0 0" "$stored" || fail "the stored macros.txt was not written"
[ ! -e "$stored.new" ] || fail "a temporary was left beside the stored file"
# The server logs the entry once it has sent it, before the client has read it: a close request
# before then ends a client that is not in the world yet, which rightly sends no log-out request.
# The layout's paperdoll is asked for only once the client is in the world.
wait_for_line "$work/server.log" "received 0x06 use 0x80000001" || fail "the client did not enter the world"
kill -TERM "$kz_pid"  # the client turns it into the window's close request
wait_for_line "$work/server.log" "received 0xD1" || fail "no log-out request at quit"
wait_for_exit "$kz_pid" || fail "kz did not end after the server answered"
kz_pid=""
# Every settings file went up before the log-out request; the layout saved at quit among them.
awk '/received 0xD1/ { exit } /received 0xD0 stored settings/ { n++ } END { exit n == 0 }' "$work/server.log" ||
  fail "no settings file sent before the log-out request"
grep -q "received 0xD0 stored settings slot 9, [1-9]" "$work/server.log" || fail "the layout was not sent at quit"
grep -q "received 0xD0 stored settings slot 11" "$work/server.log" && fail "the unchanged macros were sent back"
echo "stored settings kept"
exit 0
