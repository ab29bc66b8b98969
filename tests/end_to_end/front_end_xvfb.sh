#!/usr/bin/env bash
# The client as a user meets it, in a real window under Xvfb: the splash, the main menu with the
# log-in screen filled from the generated settings, Enter to log in, a click on the listed server,
# Enter on the character; kz-testserver must see the world entered and the saved layout's requests
# (the default layout: the paperdoll and the status), and closing the window must leave the
# character's layout file. Skipped (77) without Xvfb and xdotool.
set -u
kz=$1
datagen=$2
server=$3
[ "${KZ_SKIP_XVFB_RUN:-0}" = 1 ] && { echo "sanitizer build: the plain build runs this"; exit 77; }
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null || { echo "xvfb-run, xdotool or import missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
"$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
port=$((20000 + RANDOM % 20000))
printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$work/data/login.cfg"
"$server" "$port" > "$work/server.log" 2>&1 &
server_pid=$!
sleep 0.5

# Leaks inside the system's X11 and D-Bus libraries are theirs, not the client's.
printf 'leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\n' > "$work/lsan.supp"

cat > "$work/session.sh" <<SESSION
#!/usr/bin/env bash
export LSAN_OPTIONS=suppressions=$work/lsan.supp
"$kz" -r "$work/data" > "$work/kz.out" 2> "$work/kz.err" &
pid=\$!
# Every step waits generously: under the sanitizers on a busy machine the client is slow.
win=\$(timeout 30 xdotool search --sync --name Virelune | head -n 1)
[ -n "\$win" ] || { kill -TERM \$pid; echo "kz exit no-window" > "$work/kz.code"; exit 0; }
sleep 9                                               # the splash lasts 5 s
xdotool windowfocus \$win 2>/dev/null
xdotool key --window \$win Return; sleep 6           # log in with the filled entries
# The first server row; the list picks while the button is held at a mouse tick, as a hand holds it.
xdotool mousemove --window \$win 260 103 mousedown 1; sleep 0.4; xdotool mouseup 1
sleep 6
xdotool key --window \$win Return; sleep 6           # play the selected character
import -window \$win "$work/world.png" 2>/dev/null    # the world as the player sees it
kill -TERM \$pid                                      # SDL turns it into the window's close request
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
grep -q "received 0x06 use 0x80000001" "$work/server.log" || fail "the layout did not ask for the paperdoll"
grep -q "received 0x34 status request kind 4 for 0x00000001" "$work/server.log" || fail "the layout did not ask for the status"
grep -q "kz exit 0" "$work/kz.code" || fail "kz did not exit 0"
layout="$work/data/Desktop/sample/Loopback/Loopling/desktop.kzs"
[ -f "$layout" ] || { ls -R "$work/data/Desktop" 2>/dev/null; fail "no desktop.kzs for the character"; }
[ "$(head -c 4 "$layout" | od -An -tx1 | tr -d ' \n')" = 01000000 ] || fail "desktop.kzs does not start with the player's serial"
# The default layout's status window is the front window: its record follows the serial.
[ "$(head -c 5 "$layout" | tail -c 1 | od -An -tx1 | tr -d ' \n')" = 01 ] || fail "desktop.kzs lost the status window"
# The captured frame: the world around the player, the pool to the north-west and grass east of it.
pixel() { convert "$work/world.png" -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'; }
[ -f "$work/world.png" ] || fail "no frame captured in the world"
read -r r g b <<< "$(pixel 200 20)"
[ -n "$b" ] && [ "$b" -gt "$r" ] && [ "$b" -gt "$g" ] || fail "no water at (200, 20): $r $g $b"
read -r r g b <<< "$(pixel 500 100)"
[ -n "$g" ] && [ "$g" -gt "$r" ] && [ "$g" -gt "$b" ] || fail "no grass at (500, 100): $r $g $b"
echo "front end under Xvfb: ok"
