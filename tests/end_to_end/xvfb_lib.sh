# Waits for the evidence of each step of a client run under Xvfb, for the end-to-end scripts to
# source. Every wait polls until its evidence is there or its deadline passes (KZ_WAIT_SECONDS,
# default 90: generous, so that a loaded machine or the sanitizer build only makes the run slower);
# on a timeout it says what it waited for and returns 1. Nothing here sleeps a fixed time in place
# of evidence.

KZ_WAIT_SECONDS=${KZ_WAIT_SECONDS:-90}
# What the last wait saw, for the failure message.
wait_last_seen=""

# wait_until DESCRIPTION COMMAND...: runs COMMAND every 0.2 s until it succeeds.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + KZ_WAIT_SECONDS))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "timed out after ${KZ_WAIT_SECONDS} s waiting for $what${wait_last_seen:+ (last seen: $wait_last_seen)}" >&2
      return 1
    fi
    sleep 0.2
  done
}

# wait_for_line FILE PATTERN: a line matching the extended regular expression PATTERN in FILE.
wait_for_line() {
  wait_last_seen=""
  wait_until "\"$2\" in $(basename "$1")" grep -qE -- "$2" "$1"
}

# wait_for_lines FILE PATTERN COUNT: COUNT lines (or more) matching PATTERN in FILE, for a step that
# a run takes more than once.
wait_for_lines() {
  lines_reach() { [ "$(grep -cE -- "$2" "$1")" -ge "$3" ]; }
  wait_last_seen=""
  wait_until "$3 lines \"$2\" in $(basename "$1")" lines_reach "$1" "$2" "$3"
}

# newest_window NAME: prints the id of the newest mapped window whose title matches NAME. A program
# may replace its window (SDL does when a renderer needs another kind of window), so every step looks
# the window up again instead of keeping an id: a capture of the replaced window shows nothing, and
# import waits for it to be exposed while holding the X server, which stalls the program.
newest_window() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | sort -n | tail -n 1
}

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
  convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | tail -n 1 |
    sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'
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

# Colour tests for wait_for_pixel, given red, green and blue.
is_blue() { [ "$3" -gt "$1" ] && [ "$3" -gt "$2" ]; }
is_green() { [ "$2" -gt "$1" ] && [ "$2" -gt "$3" ]; }
# A mid grey: neither the splash's green nor the black of a window not drawn yet.
is_grey() { [ "$1" -eq "$2" ] && [ "$2" -eq "$3" ] && [ "$1" -ge 64 ] && [ "$1" -le 192 ]; }
is_purple() { [ "$1" -gt "$2" ] && [ "$3" -gt "$2" ]; }

# wait_for_pixel NAME IMAGE X Y TEST [WHAT]: captures the window NAME into IMAGE until the pixel at X, Y
# passes TEST (a function given red, green and blue). IMAGE keeps the last capture.
wait_for_pixel() {
  local name=$1 image=$2 x=$3 y=$4 test=$5 what=${6:-"$5 at ($3, $4)"}
  pixel_passes() {
    capture_window "$name" "$image" || return 1
    local r g b
    read -r r g b <<< "$(pixel_of "$image" "$x" "$y")"
    wait_last_seen="$r $g $b"
    [ -n "$b" ] && "$test" "$r" "$g" "$b"
  }
  wait_last_seen=""
  wait_until "$what" pixel_passes
}

# region_signature NAME X Y WIDTH HEIGHT: prints a checksum of that rectangle of the window NAME, for
# wait_for_change.
region_signature() {
  local image
  image=$(mktemp --suffix=.png)
  capture_window "$1" "$image" && convert "$image" -crop "${4}x${5}+${2}+${3}" -depth 8 rgb:- 2>/dev/null | md5sum
  rm -f "$image"
}

# wait_for_change NAME X Y WIDTH HEIGHT SIGNATURE WHAT: the rectangle of the window NAME no longer
# shows what region_signature printed as SIGNATURE before a step: the step has been drawn.
wait_for_change() {
  region_changed() {
    local now
    now=$(region_signature "$1" "$2" "$3" "$4" "$5") || return 1
    [ -n "$now" ] && [ "$now" != "$6" ]
  }
  wait_last_seen=""
  wait_until "$7" region_changed "$1" "$2" "$3" "$4" "$5" "$6"
}

# wait_for_exit PID: the process has ended (it need not be a child of this shell).
wait_for_exit() {
  process_gone() { ! kill -0 "$1" 2>/dev/null; }
  wait_last_seen=""
  wait_until "process $1 to end" process_gone "$1"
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
    wait_until "kz-testserver to listen or end" eval 'grep -q "login server on" "$folder/server.log" || ! kill -0 $server_pid 2>/dev/null' || return 1
    if grep -q "login server on" "$folder/server.log"; then
      printf 'LoginServer=127.0.0.1,%d\r\n' "$port" > "$folder/data/login.cfg"
      return 0
    fi
    server_pid=""
  done
  return 1
}

# suppress_system_leaks WORK: leaks inside the system's X11 and D-Bus libraries are theirs, not the
# client's (the sanitizer build reports them otherwise).
suppress_system_leaks() {
  printf 'leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libSDL2\n' > "$1/lsan.supp"
  export LSAN_OPTIONS=suppressions=$1/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
}

# use_xvfb SCRIPT ARGUMENT...: the common start of a run (on a 1024 x 768 screen, or KZ_XVFB_SCREEN). Skips the run (77) without Xvfb, xdotool or
# ImageMagick; runs SCRIPT again on a display of its own; there the client opens a real window,
# whatever the caller exported for the headless tests (SDL_VIDEODRIVER=dummy), and has no sound card
# unless the run gives it one.
use_xvfb() {
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null ||
    { echo "xvfb-run, xdotool or import missing: skipped"; exit 77; }
  if [ -z "${KZ_XVFB_DISPLAY_UP:-}" ]; then
    KZ_XVFB_DISPLAY_UP=1 exec xvfb-run -a -s "-screen 0 ${KZ_XVFB_SCREEN:-1024x768x24}" "$@"
  fi
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=${KZ_XVFB_AUDIO:-dummy}
}

# start_run KEEP: a work folder (work) with the data set and the leak suppressions; on exit the client
# and the server are ended and the folder removed, its captures first copied into the folder KEEP
# when one is given. fail prints the server's and the client's output (and what fail_extra, when a
# run defines it, adds) and ends the run. The data set's popup help is switched off: a popup opened
# by a resting pointer would cover whatever the run looks at or clicks next. A run about popup help
# sets popup_help=on before start_run.
start_run() {
  run_keep=${1:-}
  work=$(mktemp -d)
  server_pid=""
  kz_pid=""
  trap end_run EXIT
  "$datagen" "$work/data" >/dev/null || { echo "data set not written"; exit 1; }
  sed -i "s/^PopupHelpEnabled=.*/PopupHelpEnabled=${popup_help:-off}/" "$work/data/kz.cfg"
  suppress_system_leaks "$work"
}
end_run() {
  [ -n "$run_keep" ] && cp "$work"/*.png "$run_keep/" 2>/dev/null
  [ -n "$kz_pid" ] && kill -KILL "$kz_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
fail() {
  echo "FAIL: $*"
  echo "--- server"; cat "$work/server.log"
  declare -F fail_extra >/dev/null && fail_extra
  echo "--- kz"; cat "$work/kz.err" 2>/dev/null
  exit 1
}

# kz_running: the client started by start_kz has not ended (an ended child not yet waited for is a
# zombie, which kill -0 still finds).
kz_running() {
  local state
  state=$(ps -o stat= -p "$kz_pid" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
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

# log_in_to_servers [N]: from the main menu, Enter logs in with the filled entries; the server list
# shows. N (default 1) counts the log-ins kz-testserver has seen in this run, the one awaited included.
log_in_to_servers() {
  local n=${1:-1}
  xdotool windowfocus "$(newest_window Virelune)" 2>/dev/null
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_lines "$work/server.log" "account login: sample" "$n" || fail "no account log-in"
  wait_for_pixel Virelune "$work/servers.png" 300 200 is_green "the server list" || fail "no server list"
}

# pick_first_server [N]: on the server list, the first server is picked; the character list shows. The
# list picks while the button is held at a mouse tick, as a hand holds it: the button is released
# once the server saw the choice.
pick_first_server() {
  local n=${1:-1}
  xdotool mousemove --window "$(newest_window Virelune)" 260 103 mousedown 1
  wait_for_lines "$work/server.log" "relayed to the game server" "$n" || { xdotool mouseup 1; fail "no server choice"; }
  xdotool mouseup 1
  wait_for_lines "$work/server.log" "character list sent" "$n" || fail "no character list sent"
  wait_for_pixel Virelune "$work/characters.png" 214 300 is_purple "the character panel" || fail "no character list"
}

# log_in_to_characters [N]: from the main menu to the character list through the first server.
log_in_to_characters() {
  log_in_to_servers "$@"
  pick_first_server "$@"
}

# enter_world [N]: from the main menu into the world with the first character (Enter on the list).
enter_world() {
  log_in_to_characters "$@"
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_lines "$work/server.log" "entered the world" "${1:-1}" || fail "the character did not enter the world"
}
