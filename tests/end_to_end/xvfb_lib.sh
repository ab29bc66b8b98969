# Waits for the evidence of each step of a client run under Xvfb, for the end-to-end scripts to
# source: the windows, pixels and the client's and the server's steps. The waits, their bounds and the
# ending of every process the run started come from e2e_lib.sh.

. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# newest_window NAME: prints the id of the newest viewable window whose title matches NAME (the highest
# id, found by kz-screen-watch in one process: see screen_probe below). A program
# may replace its window (SDL does when a renderer needs another kind of window), so every step looks
# the window up again instead of keeping an id: a capture of the replaced window shows nothing, and
# import waits for it to be exposed while holding the X server, which stalls the program.
newest_window() {
  screen_probe --window "$1"
}

# Every xdotool call of a run is given up after 20 s: a request the X server keeps waiting (while
# another client holds it) must not hold the run past its bounds (a wait then looks again).
xdotool() { timeout 20 xdotool "$@"; }

# wait_for_window NAME: a mapped window whose title matches NAME exists.
wait_for_window() {
  window_exists() { [ -n "$(newest_window "$1")" ]; }
  wait_last_seen=""
  wait_until "a window named \"$1\"" window_exists "$1"
}

# wait_for_title NAME PATTERN: the title of the window NAME matches the extended regular expression
# PATTERN.
wait_for_title() {
  title_matches() {
    local window
    window=$(newest_window "$1")
    [ -n "$window" ] || return 1
    wait_last_seen=$(xdotool getwindowname "$window" 2>/dev/null)
    grep -qE -- "$2" <<< "$wait_last_seen"
  }
  wait_last_seen=""
  wait_until "the window title to match \"$2\"" title_matches "$1" "$2"
}

# pixel_of IMAGE X Y: prints the pixel's red, green and blue (0-255).
pixel_of() {
  pixel_list "$1" "1x1+$2+$3" | tail -n 1 |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'
}

# pixel_list IMAGE [GEOMETRY]: the pixels of IMAGE (or of its rectangle GEOMETRY, WIDTHxHEIGHT+X+Y,
# counted from the rectangle's corner), after a first line with the size, one a line as
# "X,Y: (R,G,B)": the start of each line of ImageMagick's txt: listing, which takes ten times as long.
pixel_list() {
  convert "$1" ${2:+-crop "$2"} +repage -depth 8 ppm:- 2>/dev/null | {
    local magic width height maximum
    read -r magic && read -r width height && read -r maximum || return 0
    echo "# pixels: $width,$height"
    od -An -v -tu1 -w3 | awk -v w="$width" '{ printf "%d,%d: (%d,%d,%d)\n", i % w, int(i / w), $1, $2, $3; i++ }'
  }
}

# screen_probe --pixel NAME X Y | --rgb NAME GEOMETRY: one look at the window NAME on the screen, in
# one process (see screen_watch.cpp), for the waits that look again and again.
screen_probe() {
  "${KZ_SCREEN_WATCH:-${server%/*}/kz-screen-watch}" "$@" 2>/dev/null
}

# capture_window NAME IMAGE: the area of the window NAME on the screen into IMAGE. The screen is
# captured rather than the window, so that import never waits on the window itself; a capture that
# hangs all the same is given up (the caller tries again).
capture_window() {
  local X Y WIDTH HEIGHT SCREEN WINDOW window
  window=$(newest_window "$1")
  [ -n "$window" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  [ -n "${WIDTH:-}" ] || return 1
  timeout 15 import -silent -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2" 2>/dev/null
}

# watch_screen NAME BEFORE RECT:MIN...: looks at the window NAME again and again, from one process,
# until each rectangle (WIDTHxHEIGHT+X+Y in the window) has differed from the capture BEFORE in at
# least MIN pixels at some moment, or the step's bound has passed; prints what it saw and fails when
# a rectangle was not seen (see screen_watch.cpp). For evidence that shows only briefly; start_watch
# runs it beside the step that brings the evidence.
watch_screen() {
  local name=$1 before=$2 X Y WIDTH HEIGHT SCREEN WINDOW window
  shift 2
  local seconds=$KZ_WAIT_SECONDS
  [ $((run_deadline - SECONDS)) -lt "$seconds" ] && seconds=$((run_deadline - SECONDS))
  window=$(newest_window "$name")
  [ -n "$window" ] || { echo "no window named $name to watch"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  convert "$before" "${before%.png}.ppm" || return 1
  "${KZ_SCREEN_WATCH:-$(dirname "$server")/kz-screen-watch}" "$seconds" "$X,$Y" "${before%.png}.ppm" "$@"
}

# start_watch NAME BEFORE REPORT RECT:MIN...: watch_screen in the background (watch_pid), what it saw
# in the file REPORT; returns once the watcher looks at the screen, so that the step it watches for
# follows. Collect it with watched.
start_watch() {
  local report=$3
  watch_screen "$1" "$2" "${@:4}" > "$report" 2>&1 &
  watch_pid=$!
  watcher_looks() { grep -q "^watching" "$1" || ! process_running "$2"; }
  wait_last_seen=""
  wait_until "the watcher to look at the screen" watcher_looks "$report" "$watch_pid" && grep -q "^watching" "$report"
}

# watched PID REPORT: the watcher started by start_watch has ended having seen every rectangle; else
# its report is printed and the call fails.
watched() {
  wait "$1" && return 0
  cat "$2"
  return 1
}

# pointer_aside: the pointer to the bottom right corner of the client's window, where it stands on
# neither the world nor a window once the window has grown beyond the game area: resting on a figure
# or an item, it would open that object's help box, centred on it; on a window's part, a tooltip.
# Either would cover what a step then looks at.
pointer_aside() {
  local X Y WIDTH HEIGHT SCREEN WINDOW window
  window=$(newest_window Virelune)
  [ -n "$window" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)" || return 1
  xdotool mousemove --window "$window" $((WIDTH - 2)) $((HEIGHT - 2))
}

# Colour tests for wait_for_pixel, given red, green and blue.
is_blue() { [ "$3" -gt "$1" ] && [ "$3" -gt "$2" ]; }
is_green() { [ "$2" -gt "$1" ] && [ "$2" -gt "$3" ]; }
# A mid grey: neither the splash's green nor the black of a window not drawn yet.
is_grey() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 64 ] && [ "$1" -le 192 ]; }
is_purple() { [ "$1" -gt "$2" ] && [ "$3" -gt "$2" ]; }
# The large frame's centre (the server list's panel, the page of the boxes that ask): a light sage
# green, each channel well apart from the next (green over red over blue), light enough for the dark
# red notices drawn on the same picture.
is_sage_panel() { [ "$2" -ge 160 ] && [ "$2" -gt $(($1 + 16)) ] && [ "$1" -gt $(($3 + 16)) ]; }

# The player's status window (the layout's full form, art 10860's flat dark grey): the default layout
# puts it just below the game area, 432 x 184 from (10, 485), in the main window grown to the screen.
is_status_grey() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 40 ] && [ "$1" -le 80 ]; }

# wait_for_pixel NAME IMAGE X Y TEST [WHAT]: looks at the pixel at X, Y of the window NAME until it
# passes TEST (a function given red, green and blue), then captures the window into IMAGE, which must
# show it passing too (else the wait goes on). A wait that runs out captures IMAGE as it stands.
wait_for_pixel() {
  local name=$1 image=$2 x=$3 y=$4 test=$5 what=${6:-"$5 at ($3, $4)"}
  pixel_passes() {
    local r g b
    read -r r g b <<< "$(screen_probe --pixel "$name" "$x" "$y")"
    wait_last_seen="$r $g $b"
    [ -n "$b" ] && "$test" "$r" "$g" "$b" || return 1
    capture_window "$name" "$image" || return 1
    read -r r g b <<< "$(pixel_of "$image" "$x" "$y")"
    wait_last_seen="$r $g $b in the capture"
    [ -n "$b" ] && "$test" "$r" "$g" "$b"
  }
  wait_last_seen=""
  wait_until "$what" pixel_passes && return 0
  capture_window "$name" "$image"
  return 1
}

# region_signature NAME X Y WIDTH HEIGHT: prints a checksum of that rectangle of the window NAME, for
# wait_for_change; looks again while the screen cannot be read (the X server busy, the window being
# replaced), within the step's bound, and fails without printing when it never could.
region_signature() {
  local signature
  read_signature() { signature=$(screen_probe --rgb "$1" "${4}x${5}+${2}+${3}" | md5sum; exit "${PIPESTATUS[0]}"); }
  wait_last_seen=""
  wait_until "a look at ${4}x${5}+${2}+${3} of $1" read_signature "$@" && echo "$signature"
}
# image_signature IMAGE X Y WIDTH HEIGHT: the same checksum of a rectangle of a capture made before.
image_signature() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" -depth 8 rgb:- 2>/dev/null | md5sum
}

# wait_for_change NAME X Y WIDTH HEIGHT SIGNATURE WHAT: the rectangle of the window NAME no longer
# shows what region_signature printed as SIGNATURE before a step: the step has been drawn. Without a
# SIGNATURE (the look before the step failed) there is nothing to compare, and the wait fails.
wait_for_change() {
  [ -n "$6" ] || { echo "no look at the rectangle before the step, for $7"; return 1; }
  region_changed() {
    local now
    now=$(region_signature "$1" "$2" "$3" "$4" "$5") || return 1
    [ -n "$now" ] && [ "$now" != "$6" ]
  }
  wait_last_seen=""
  wait_until "$7" region_changed "$1" "$2" "$3" "$4" "$5" "$6"
}

# start_testserver SERVER WORK [ARGUMENT...]: starts kz-testserver on a free port pair (it refuses a
# port it cannot listen on, then another is tried), its log in WORK/server.log, and points the data
# set in WORK/data at it. Sets server_pid and port; returns 1 when no port could be had.
start_testserver() {
  local program=$1 folder=$2
  shift 2
  local attempt
  for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    "$program" "$port" "$@" > "$folder/server.log" 2>&1 &
    server_pid=$!
    wait_until "kz-testserver to listen or end" eval 'grep -q "login server on" "$folder/server.log" || ! process_running $server_pid' || return 1
    if grep -q "login server on" "$folder/server.log"; then
      printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$folder/data/login.cfg"
      return 0
    fi
    server_pid=""
  done
  return 1
}

# suppress_system_leaks WORK: leaks inside the system's X11 and D-Bus libraries are theirs, not the
# client's (the sanitizer build reports them otherwise), and they go unmentioned: the table of the
# suppressions used is not printed at the client's end.
suppress_system_leaks() {
  printf 'leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\n' > "$1/lsan.supp"
  export LSAN_OPTIONS=suppressions=$1/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}
}

# use_xvfb SCRIPT ARGUMENT...: the common start of a run. Where the system allows it, the script runs
# again (SCRIPT with its arguments) in a network of its own, whose loopback no other run shares: the
# server's random ports and the probes' fixed port 12000 are then never taken by another run, the
# machine's other users' included. Then an X server of its own (on a 1024 x 768 screen, or
# KZ_XVFB_SCREEN) on the first free display, which it names once it takes connections, ended last on
# the way out. Skips the run (77) without Xvfb, xdotool or ImageMagick. There the client opens a real
# window, whatever the caller exported for the headless tests (SDL_VIDEODRIVER=dummy), and has no
# sound card unless the run gives it one.
use_xvfb() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
    { echo "Xvfb, xdotool or import missing: skipped"; exit 77; }
  if [ -z "${KZ_E2E_OWN_NETWORK:-}" ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
    local own=(unshare -n)
    [ "$(id -u)" -eq 0 ] || own=(unshare -rn)
    "${own[@]}" true 2>/dev/null && KZ_E2E_OWN_NETWORK=1 exec "${own[@]}" bash "$@"
  fi
  if [ -n "${KZ_E2E_OWN_NETWORK:-}" ]; then
    ip link set lo up || { echo "FAIL: the run's own network has no loopback"; exit 1; }
  fi
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=${KZ_XVFB_AUDIO:-dummy}
  [ -n "${xvfb_pid:-}" ] && return 0
  xvfb_folder=$(mktemp -d)
  xvfb_named() { [ -s "$xvfb_folder/display" ] || ! process_running "$xvfb_pid"; }
  # An X server started while others start beside it can end at once (its keymap compiler failed
  # under the load, or another server took the display it chose): a new one is started then.
  # Keys do not repeat there (the longest delay an X server keeps): under load the release of a key
  # xdotool presses can come later than the usual 660 ms, and the key would be pressed again, as a
  # held one is (a second Return on the log-in's wait gives the log-in up).
  local attempt
  for attempt in 1 2 3; do
    Xvfb -displayfd 3 -screen 0 "${KZ_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -ardelay 65000 -arinterval 65000 \
      3> "$xvfb_folder/display" > "$xvfb_folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    wait_last_seen=""
    wait_until "Xvfb to name its display" xvfb_named && [ -s "$xvfb_folder/display" ] && break
    process_running "$xvfb_pid" && break  # alive but silent: the wait's bound ran out
    echo "Xvfb ended before naming its display (attempt $attempt):"; cat "$xvfb_folder/xvfb.log"
  done
  [ -s "$xvfb_folder/display" ] || { echo "FAIL: Xvfb did not start"; cat "$xvfb_folder/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n 1 "$xvfb_folder/display")"
}

# start_run KEEP: a work folder (work) with the data set and the leak suppressions; on the way out
# its captures are copied into the folder KEEP when one is given (the client, the server and the
# folder itself go as e2e_lib.sh ends every run). fail prints the server's and the client's output (and
# what fail_extra, when a run defines it, adds) and ends the run. The settings are the data set's
# own, as a new player starts with them: popup help is on, and its box opens where a pointer rests
# on an object.
start_run() {
  run_keep=${1:-}
  make_work
  server_pid=""
  kz_pid=""
  "$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
  suppress_system_leaks "$work"
}
e2e_at_exit() {
  [ -n "${run_keep:-}" ] && cp "$work"/*.png "$run_keep/" 2>/dev/null
  return 0
}
fail() {
  echo "FAIL: $*"
  echo "--- server"; cat "$work/server.log"
  declare -F fail_extra >/dev/null && fail_extra
  echo "--- kz"; cat "$work/kz.err" 2>/dev/null
  kz_err_shown=$({ wc -c < "$work/kz.err"; } 2>/dev/null || echo 0)
  exit 1
}
# After a failure: what the client wrote while the run ended it (a report at its exit, say).
e2e_after_end() {
  [ -n "${kz_err_shown:-}" ] || return 0
  [ "$({ wc -c < "$work/kz.err"; } 2>/dev/null || echo 0)" -gt "$kz_err_shown" ] || return 0
  echo "--- kz, as the run ended it"
  tail -c "+$((kz_err_shown + 1))" "$work/kz.err"
}

# kz_running: the client started by start_kz has not ended.
kz_running() { process_running "$kz_pid"; }

# stop_kz: the client asked to end by SIGTERM (SDL turns it into the window's close request) ends
# within the step's bound, with code 0.
stop_kz() {
  stop "$kz_pid" || fail "kz did not end after SIGTERM"
  kz_pid=""
  [ "$stopped_code" -eq 0 ] || fail "kz exited with $stopped_code"
}

# start_kz [ARGUMENT...]: the client on the work folder's data set (kz_pid), its main menu shown.
start_kz() {
  "$kz" -r "$work/data" "$@" > "$work/kz.out" 2> "$work/kz.err" &
  kz_pid=$!
  # A client that ends first (it could not reach the display, say) fails the run at once, with its
  # output.
  kz_window_or_end() { [ -n "$(newest_window Virelune)" ] || ! kz_running; }
  wait_last_seen=""
  wait_until "a window named \"Virelune\"" kz_window_or_end || fail "kz opened no window"
  kz_running || fail "kz ended without opening a window"
  # The splash (a flat green picture) gives way to the main menu: the log-in panel is grey.
  wait_for_pixel Virelune "$work/menu.png" 300 300 is_grey "the log-in panel after the splash" || fail "no main menu"
}

# nth N PATTERN: N, or for N "next" one more than the lines of the server's log that match PATTERN
# now (a run whose rows log in differently counts each step afresh).
nth() {
  if [ "$1" = next ]; then echo $(($(grep -cE -- "$2" "$work/server.log") + 1)); else echo "$1"; fi
}

# log_in_to_servers [N]: from the main menu, Enter logs in with the filled entries; the server list
# shows. N (default 1) counts the log-ins kz-testserver has seen in this run, the one awaited included
# ("next": one more than so far). The account is kz_account's (default "sample").
log_in_to_servers() {
  local login="account login: ${kz_account:-sample}"
  local n
  n=$(nth "${1:-1}" "$login")
  xdotool windowfocus "$(newest_window Virelune)" 2>/dev/null
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_lines "$work/server.log" "$login" "$n" || fail "no account log-in"
  wait_for_pixel Virelune "$work/servers.png" 300 200 is_sage_panel "the server list" || fail "no server list"
}

# pick_first_server [N]: on the server list, the first server is picked; the character list shows. The
# list picks while the button is held at a mouse tick, as a hand holds it: the button is released
# once the server saw the choice.
pick_first_server() {
  local relayed listed
  relayed=$(nth "${1:-1}" "relayed to the game server")
  listed=$(nth "${1:-1}" "character list sent")
  xdotool mousemove --window "$(newest_window Virelune)" 260 103 mousedown 1
  wait_for_lines "$work/server.log" "relayed to the game server" "$relayed" || { xdotool mouseup 1; fail "no server choice"; }
  xdotool mouseup 1
  wait_for_lines "$work/server.log" "character list sent" "$listed" || fail "no character list sent"
  wait_for_pixel Virelune "$work/characters.png" 214 300 is_purple "the character panel" || fail "no character list"
}

# log_in_to_characters [N]: from the main menu to the character list through the first server.
log_in_to_characters() {
  log_in_to_servers "$@"
  pick_first_server "$@"
}

# enter_world [N]: from the main menu into the world with the first character (Enter on the list).
enter_world() {
  local entered
  entered=$(nth "${1:-1}" "entered the world")
  log_in_to_characters "$@"
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_lines "$work/server.log" "entered the world" "$entered" || fail "the character did not enter the world"
}
