#!/usr/bin/env bash
# The client as a user meets it, in a real window under Xvfb: the splash, the main menu with the
# log-in screen filled from the generated settings, Enter to log in, a click on the listed server,
# Enter on the character; kz-testserver must see the world entered. Skipped (77) without Xvfb and
# xdotool.
set -u
kz=$1
datagen=$2
server=$3
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "xvfb-run or xdotool missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
port=$((20000 + RANDOM % 20000))
printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$work/data/login.cfg"
"$server" "$port" > "$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5

cat > "$work/session.sh" <<SESSION
#!/usr/bin/env bash
"$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
pid=\$!
sleep 7                               # the splash lasts 5 s
xdotool key Return; sleep 3           # log in with the filled entries
xdotool mousemove 200 103 click 1     # the first server row
sleep 4
xdotool key Return; sleep 3           # play the selected character
kill -TERM \$pid
wait \$pid
echo "kz exit \$?" > "$work/kz.code"
SESSION
chmod +x "$work/session.sh"
xvfb-run -a -s '-screen 0 1024x768x24' "$work/session.sh"
sleep 0.5
fail() { echo "FAIL: $*"; echo "--- server"; cat "$work/server.log"; echo "--- kz"; cat "$work/kz.err"; exit 1; }
grep -q "account login: sample" "$work/server.log" || fail "no account log-in"
grep -q "relayed to the game server" "$work/server.log" || fail "no server choice"
grep -q "entered the world" "$work/server.log" || fail "the character did not enter the world"
grep -q "kz exit 0" "$work/kz.code" || fail "kz did not exit 0"
echo "front end under Xvfb: ok"
