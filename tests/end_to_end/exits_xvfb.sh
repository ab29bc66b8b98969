#!/usr/bin/env bash
# Every way kz ends, in a real window under Xvfb beside kz-testserver, each brought about as a
# player, another program or a server brings it about: a signal (SIGTERM, SIGINT, SIGQUIT, SIGHUP,
# SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU and SIGXFSZ in the world, one under a box, SIGKILL under a box),
# the window manager's close, the menu's quit, the window destroyed or
# killed by another program, the credits closed, the log-in server's refusal, a second copy (beside a
# running one, beside one still starting, beside another instance's marker or the patcher's), an
# 8-bit desktop, a missing data file, a server that never answers the log-out, and last the X server
# ended under the client. Beside them the log-in's ends that must leave the player a way to log in
# again: the error notices 0x53 2 and 6, the game server's drop after the game log-in, a full disk or
# the size limit of files at Log In; and a data folder that cannot be written. Each row holds the exit status, the error output (empty, or exactly the
# lines given: what the client says where no box can show it), the message box a refusal shows (by
# its caption), and that the client left no process and no core behind; a row in the world also
# holds the window layout saved on the way out. Each step waits for its evidence, never a fixed time.
# Skipped (77) without Xvfb, xdotool or ImageMagick. KZ_EXITS_FRAME=DIR keeps the captures there.
set -u
kz=$1
datagen=$2
server=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
use_xvfb "$0" "$@"
start_run "${KZ_EXITS_FRAME:-}"
start_testserver "$server" "$work" --still || fail "kz-testserver did not start on a free port"

lost_line="KZ: the connection to the display was lost."
# As in a desktop session: where SDL's first look at the X display fails (a fresh Xvfb under load) it
# looks for a Wayland display next, whose library complains on stderr without this folder.
mkdir -m 700 "$work/runtime" && export XDG_RUNTIME_DIR="$work/runtime"
layout="$work/data/Desktop/sample/Loopback/Loopling/desktop.kzs"

# launch ROW [VARIABLE=VALUE...]: kz on the data set (kz_pid), started in a folder of the row's own
# where a crash would leave its core, its output in that folder. With the array `wrap` set, kz is
# started through that command (which ends by running the command line it is given); with `base`
# set, on that folder.
wrap=()
launch() {
  local row=$1
  shift
  row_dir="$work/$row"
  mkdir -p "$row_dir"
  (cd "$row_dir" && ulimit -c unlimited 2>/dev/null; exec ${wrap[@]+"${wrap[@]}"} env "$@" "$kz" -r "${base:-$work/data}") \
    > "$row_dir/kz.out" 2> "$row_dir/kz.err" &
  kz_pid=$!
}
# as_account NAME: the settings log in with the account NAME from the next start on.
as_account() { sed -i "s/^AcctID=.*/AcctID=$1/" "$work/data/kz.cfg"; }
fail_extra() {
  [ -n "${row_dir:-}" ] || return 0
  echo "--- the windows on the screen"
  local window
  for window in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
    echo "$window \"$(xdotool getwindowname "$window" 2>/dev/null)\""
  done
  timeout 15 import -silent -window root "$row_dir/screen.png" 2>/dev/null && cp "$row_dir/screen.png" "$work/failed_screen.png"
  echo "--- kz of the row$([ -n "${kz_pid:-}" ] && ! kz_running && { wait "$kz_pid"; echo ", ended with $?"; })"
  cat "$row_dir/kz.err" 2>/dev/null
}

# to_menu: the client's window has come and shows the main menu after the splash.
to_menu() {
  kz_window_or_end() { [ -n "$(newest_window Virelune)" ] || ! kz_running; }
  wait_last_seen=""
  wait_until "a window named \"Virelune\"" kz_window_or_end || fail "kz opened no window"
  kz_running || fail "kz ended without opening a window"
  wait_for_pixel Virelune "$row_dir/menu.png" 300 300 is_grey "the log-in panel after the splash" || fail "no main menu"
}

# to_world: from the main menu into the world, as the next log-in of "sample", with no saved layout:
# the default layout's status window shows once the client is in the world.
to_world() {
  rm -f "$layout"
  enter_world next
  wait_for_pixel Virelune "$row_dir/world.png" 20 495 is_status_grey "the status window of the world" || fail "no world"
}

# box CAPTION: the message box of that caption (an extended regular expression) shows; Return on it
# is the player's OK.
box() {
  wait_for_window "$1" || fail "no box \"$1\""
  # (xdotool finds no window with the focus: nothing manages the windows here.)
  xdotool key --window "$(newest_window "$1")" Return 2>/dev/null
}

# ended ROW CODE [LINE...]: kz ends within the step's bound with CODE, its error output exactly the
# LINEs (none: empty), and nothing of it is left: no process of the client in the run (but other_kz,
# a client that runs on), no core.
ended() {
  local row=$1 code=$2
  shift 2
  wait_for_exit "$kz_pid" || fail "$row: kz did not end"
  wait "$kz_pid" 2>/dev/null
  local got=$?
  kz_pid=""
  [ "$got" -eq "$code" ] || fail "$row: kz ended with $got, not $code"
  local expected=""
  [ $# -gt 0 ] && expected=$(printf '%s\n' "$@")
  [ "$(cat "$row_dir/kz.err")" = "$expected" ] ||
    fail "$row: the error output is not $([ $# -gt 0 ] && echo "the lines: $*" || echo "empty")"
  local left
  left=$(run_processes | while read -r pid; do
    [ "$pid" != "${other_kz:-}" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = kz ] && echo "$pid"
  done)
  [ -z "$left" ] || fail "$row: a client is left: $left"
  ! ls "$row_dir"/core* >/dev/null 2>&1 || fail "$row: kz left a core"
  echo "$row: status $got$([ $# -gt 0 ] && echo ", \"$*\""): ok"
}

# The rows: how kz is ended, then what it must have done. The X server's end comes last.
row_sigterm() { launch sigterm; to_menu; kill -TERM "$kz_pid"; ended sigterm 0; }
row_sigint() { launch sigint; to_menu; kill -INT "$kz_pid"; ended sigint 0; }
# Ctrl+\ in the terminal (SIGQUIT): the same clean end, and no core.
row_sigquit() { launch sigquit; to_menu; kill -QUIT "$kz_pid"; ended sigquit 0; }
row_close() { launch close; to_menu; screen_probe --close Virelune || fail "no close sent"; ended close 0; }
row_quit_button() {
  launch quit_button
  to_menu
  # The main menu's quit button at (555, 4): pressed and released on it.
  xdotool mousemove --window "$(newest_window Virelune)" 590 15 click 1
  ended quit_button 0
}
# xdotool's windowclose destroys the window (XDestroyWindow) from its own connection: the client
# closes as at the window manager's close.
row_destroyed() { launch destroyed; to_menu; xdotool windowclose "$(newest_window Virelune)"; ended destroyed 0; }
# xdotool's windowkill (as xkill) has the X server close the client's connection (XKillClient).
row_killed() { launch killed; to_menu; xdotool windowkill "$(newest_window Virelune)"; ended killed 1 "$lost_line"; }
row_credits_closed() {
  launch credits_closed
  to_menu
  local before
  before=$(region_signature Virelune 0 0 640 480)
  # The main menu's credits button at (14, 330), then the window's close while they roll.
  xdotool mousemove --window "$(newest_window Virelune)" 30 340 click 1
  wait_for_change Virelune 0 0 640 480 "$before" "the credits" || fail "the credits did not show"
  screen_probe --close Virelune || fail "no close sent"
  ended credits_closed 1
}
row_denied() {
  as_account denied
  launch denied
  to_menu
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_line "$work/server.log" "account denied" || fail "the denied account did not reach the server"
  box "^Access Denied!$"
  ended denied 0
  as_account sample
}
# A signal while a box waits for its OK ends kz as the OK would, within the step's bound, and the box
# goes with it: SIGTERM under the refusal "Access Denied!", SIGINT under a fatal report.
row_signal_under_box() {
  as_account denied
  launch term_under_box
  to_menu
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_window "^Access Denied!$" || fail "no box \"Access Denied!\""
  kill -TERM "$kz_pid"
  ended term_under_box 0
  as_account sample
  box_gone "^Access Denied!$"
  mv "$work/data/fonts.mul" "$work/fonts.mul.away"
  launch int_under_box
  wait_for_window "^fatal: $" || fail "no box \"fatal: \""
  kill -INT "$kz_pid"
  ended int_under_box 1
  mv "$work/fonts.mul.away" "$work/data/fonts.mul"
  box_gone "^fatal: $"
}
# A client killed while a box waits for its OK (SIGKILL, as the out-of-memory killer ends it): the box's
# own process, a copy of the client, ends with it, so that within 5 s nothing of kz is left, neither
# the box nor the dead client's window is on the screen, and the next start reaches the main menu
# (the copy kept the client's markers: the next start was refused as a second copy).
row_kill_under_box() {
  as_account denied
  launch kill_under_box
  to_menu
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_window "^Access Denied!$" || fail "no box \"Access Denied!\""
  kill -KILL "$kz_pid"
  ended kill_under_box 137
  as_account sample
  nothing_in_folder() { [ -z "$(processes_in "$1")" ]; }
  if ! KZ_WAIT_SECONDS=5 wait_until "nothing of kz left" nothing_in_folder "$row_dir"; then
    local left
    left=$(processes_in "$row_dir")
    # No longer below this run, they are ended here.
    # shellcheck disable=SC2086
    end_processes $left
    fail "kill_under_box: left after 5 s: $left"
  fi
  box_gone "^Access Denied!$"
  box_gone "^Virelune$"
  launch kill_under_box_again
  to_menu
  kill -TERM "$kz_pid"
  ended kill_under_box_again 0
}
# processes_in FOLDER: the processes still running whose working folder is FOLDER: the client started
# there and any copy of it, wherever its parent has gone.
processes_in() {
  local link pid
  for link in /proc/[0-9]*/cwd; do
    [ "$(readlink "$link" 2>/dev/null)" = "$1" ] || continue
    pid=${link#/proc/}
    pid=${pid%/cwd}
    process_running "$pid" && echo "$pid"
  done
}
# box_gone CAPTION: no window of that caption is left on the screen.
box_gone() {
  no_box() { [ -z "$(newest_window "$1")" ]; }
  wait_until "the box \"$1\" to go" no_box "$1" || fail "the box \"$1\" stayed"
}

# The log-in road's large box that tells, not one that waits for the server (which shows no button):
# its OK button at (305, 350) of the menu's window, beside the button's word.
is_told() { [ "$1" -ge 140 ] && [ "$1" -le 156 ] && [ "$2" -ge 247 ] && [ "$3" -ge 230 ] && [ "$3" -le 246 ]; }
# log_in_again ACCOUNT N: Return on the box that tells brings the log-in panel back, where Return logs
# in again: the server's Nth log-in of ACCOUNT.
log_in_again() {
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_pixel Virelune "$row_dir/again.png" 300 300 is_grey "the log-in panel again" || fail "no log-in panel after the box"
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_lines "$work/server.log" "account login: $1" "$2" || fail "no log-in again"
}
# The login server's error notice 0x53 at the account step, of codes 2 and 6: its box, then the log-in
# panel again.
row_error_notices() {
  local code
  for code in 2 6; do
    as_account "notice$code"
    launch "notice$code"
    to_menu
    xdotool key --window "$(newest_window Virelune)" Return
    wait_for_lines "$work/server.log" "error notice $code sent" 1 || fail "notice$code: no notice sent"
    wait_for_pixel Virelune "$row_dir/told.png" 305 350 is_told "the notice's box" || fail "notice$code: no box"
    log_in_again "notice$code" 2
    kill -TERM "$kz_pid"
    ended "notice$code" 0
  done
  as_account sample
}
# The game server drops the connection right after the game log-in: "Connection lost" ends the wait
# for it, and its OK leads back to the log-in panel.
row_game_login_dropped() {
  as_account dropped
  launch game_login_dropped
  to_menu
  xdotool key --window "$(newest_window Virelune)" Return
  wait_for_pixel Virelune "$row_dir/servers.png" 300 200 is_sage_panel "the server list" || fail "no server list"
  xdotool mousemove --window "$(newest_window Virelune)" 260 103 mousedown 1
  wait_for_line "$work/server.log" "game login dropped" || { xdotool mouseup 1; fail "no game log-in"; }
  xdotool mouseup 1
  wait_for_pixel Virelune "$row_dir/told.png" 305 350 is_told "the box \"Connection lost\"" || fail "the wait went on"
  log_in_again dropped 2
  kill -TERM "$kz_pid"
  ended game_login_dropped 0
  as_account sample
}
# own_mounts: the command that gives kz a mount namespace of its own (gone with kz) in the array own,
# or nothing where the system allows none.
own_mounts() {
  own=(unshare -m)
  [ "$(id -u)" -eq 0 ] || own=(unshare -rm)
  command -v unshare >/dev/null && "${own[@]}" true 2>/dev/null
}
# A full disk at Log In: kz on a small memory disk of its own, mounted in a mount namespace of its
# own (gone with kz), the data set's files linked in, its settings copied and the rest filled up.
# Log In rewrites kz.cfg: the file stays whole and the log-in goes on to the server list.
row_full_disk() {
  local own
  own_mounts || { echo "full_disk: skipped (no mount namespace here)"; return 0; }
  local disk="$work/full_disk/disk"
  mkdir -p "$disk"
  # shellcheck disable=SC2016
  wrap=("${own[@]}" sh -c 'mount -t tmpfs -o size=256k tmpfs "$0" && for f in "$1"/*; do ln -s "$f" "$0/"; done &&
    rm "$0/kz.cfg" "$0/login.cfg" && cp "$1/kz.cfg" "$1/login.cfg" "$0/" &&
    { dd if=/dev/zero of="$0/filler" bs=4k 2>/dev/null; true; } && shift && exec "$@"' "$disk" "$work/data")
  base=$disk launch full_disk
  wrap=()
  to_menu
  local seen
  seen=$(cat "/proc/$kz_pid/root$disk/kz.cfg") || fail "full_disk: kz.cfg not on its disk"
  log_in_to_servers next
  [ "$(cat "/proc/$kz_pid/root$disk/kz.cfg")" = "$seen" ] || fail "full_disk: kz.cfg changed"
  kill -TERM "$kz_pid"
  ended full_disk 0
}
# A write past the size limit of files (ulimit -f, here half of kz.cfg's size) takes a full disk's way:
# kz.cfg, which the first start and Log In rewrite, stays whole, and the log-in goes on to the server
# list.
row_file_size_limit() {
  command -v prlimit >/dev/null || { echo "file_size_limit: skipped (no prlimit here)"; return 0; }
  local seen
  seen=$(cat "$work/data/kz.cfg")
  wrap=(prlimit --fsize=$(($(stat -c %s "$work/data/kz.cfg") / 2)))
  launch file_size_limit
  wrap=()
  to_menu
  log_in_to_servers next
  [ "$(cat "$work/data/kz.cfg")" = "$seen" ] || fail "file_size_limit: kz.cfg changed"
  kill -TERM "$kz_pid"
  ended file_size_limit 0
  [ "$(cat "$work/data/kz.cfg")" = "$seen" ] || fail "file_size_limit: kz.cfg changed at the end"
}
# A data folder that cannot be written (a new data set, mounted read-only in a mount namespace of kz's
# own) is not taken for another copy: the box "ERROR" names the folder and why, and kz ends as a
# failure. Headless, the box's text is the error output.
row_read_only_folder() {
  local own folder="$work/read_only_data"
  own_mounts || { echo "read_only_folder: skipped (no mount namespace here)"; return 0; }
  "$datagen" "$folder" >/dev/null || fail "read_only_folder: data set not written"
  # shellcheck disable=SC2016
  wrap=("${own[@]}" sh -c 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@"' "$folder")
  base=$folder launch read_only_folder
  box "^ERROR$"
  ended read_only_folder 1
  base=$folder launch read_only_folder_told SDL_VIDEODRIVER=dummy
  wrap=()
  ended read_only_folder_told 1 "[box] ERROR: KZ cannot write to its folder \"$folder\": Read-only file system." "" \
    "KZ keeps its settings in that folder and must be able to write there."
}
row_second_copy() {
  launch second_copy_first
  to_menu
  other_kz=$kz_pid
  launch second_copy
  # The box has no caption: the newest untitled window, there once the second copy shows it.
  untitled_box() { [ -n "$(screen_probe --untitled)" ] || ! kz_running; }
  wait_until "the second copy's box" untitled_box && kz_running || fail "the second copy showed no box"
  xdotool key --window "$(screen_probe --untitled)" Return 2>/dev/null
  ended second_copy 0
  kz_pid=$other_kz
  other_kz=""
  row_dir="$work/second_copy_first"
  kill -TERM "$kz_pid"
  ended second_copy_first 0
}
# held_marker NAME ROW CODE [CAPTION]: kz started while another program holds the marker NAME (as a
# client or the patcher holds it) ends with CODE, after Return on the box CAPTION where there is one.
held_marker() {
  local holder
  exec {holder}> "$work/data/.$1.lock"
  flock -s "$holder" || fail "the marker $1 could not be held"
  launch "$2"
  [ -z "${4:-}" ] || box "$4"
  ended "$2" "$3"
  exec {holder}>&-
}
# A copy started while another is still starting (it holds the report marker and has no window yet)
# ends as a failure, with no box.
row_second_copy_starting() { held_marker report second_copy_starting 1; }
# Another instance's marker held, or the patcher's: the box "ERROR" says which, and the copy ends.
row_instance_held() { held_marker KzClientApp instance_held 1 "^ERROR$"; }
row_patcher_running() { held_marker KzPatchApp patcher_running 1 "^ERROR$"; }
row_colour_depth() { launch colour_depth KZ_DESKTOP_BPP=8; box "^Error: Color Mode$"; ended colour_depth 1; }
row_fatal() {
  mv "$work/data/fonts.mul" "$work/fonts.mul.away"
  launch fatal
  box "^fatal: $"
  ended fatal 1
  mv "$work/fonts.mul.away" "$work/data/fonts.mul"
}
# In the world the close quits through the log-out sequence, which saves the window layout.
row_close_world() {
  launch close_world
  to_menu
  to_world
  screen_probe --close Virelune || fail "no close sent"
  ended close_world 0
  [ -s "$layout" ] || fail "close_world: no layout saved"
}
# The terminal that started kz closing (SIGHUP) in the world ends it as the window's close does: the
# layout saved.
row_sighup_world() {
  launch sighup_world
  to_menu
  to_world
  kill -HUP "$kz_pid"
  ended sighup_world 0
  [ -s "$layout" ] || fail "sighup_world: no layout saved"
}
# signal_in_world ROW SIGNAL: in the world, a signal that would end a program where it stands (another
# program's SIGUSR1 or SIGUSR2, an alarm, a processor-time limit reached) ends kz as the window's close
# does: status 0, the layout saved, no core.
signal_in_world() {
  launch "$1"
  to_menu
  to_world
  kill -"$2" "$kz_pid"
  ended "$1" 0
  [ -s "$layout" ] || fail "$1: no layout saved"
}
row_sigusr1_world() { signal_in_world sigusr1_world USR1; }
row_sigusr2_world() { signal_in_world sigusr2_world USR2; }
row_sigalrm_world() { signal_in_world sigalrm_world ALRM; }
row_sigxcpu_world() { signal_in_world sigxcpu_world XCPU; }
# SIGXFSZ, which the kernel sends with a write past the size limit of files, ends nothing: the write's
# failure takes the full disk's way (the row file_size_limit). The SIGTERM after it ends kz as ever.
row_sigxfsz_world() {
  launch sigxfsz_world
  to_menu
  to_world
  kill -XFSZ "$kz_pid"
  kill -TERM "$kz_pid"
  ended sigxfsz_world 0
  [ -s "$layout" ] || fail "sigxfsz_world: no layout saved"
}
# In the world with the settings kept on a server that never answers the log-out request, ended by
# a signal and by the window manager's close: each asks the server (0xD1) after sending it the
# settings, the layout among them (0xD0 slot 9), and kz ends once the server has had its time.
row_unanswered_world() {
  as_account unanswered
  local way sent
  for way in term close; do
    launch "unanswered_$way"
    to_menu
    rm -f "$work/data/Desktop/common/desktop.kzs"
    sent=$(grep -c "log-out left unanswered" "$work/server.log")
    kz_account=unanswered enter_world next
    wait_for_pixel Virelune "$row_dir/world.png" 20 495 is_status_grey "the status window of the world" || fail "no world"
    if [ "$way" = term ]; then kill -TERM "$kz_pid"; else screen_probe --close Virelune || fail "no close sent"; fi
    wait_for_lines "$work/server.log" "log-out left unanswered" $((sent + 1)) || fail "unanswered_$way: no log-out request"
    ended "unanswered_$way" 0
    [ -s "$work/data/Desktop/common/desktop.kzs" ] || fail "unanswered_$way: no layout saved"
    awk '/log-out left unanswered/ { n++ } n == '"$sent"' && /received 0xD0 stored settings slot 9, [1-9]/ { found = 1 }
      END { exit !found }' "$work/server.log" || fail "unanswered_$way: the layout did not go to the server"
  done
  as_account sample
}
# A display lost in the world saves what the window's destruction saves, the layout.
row_killed_world() {
  launch killed_world
  to_menu
  to_world
  xdotool windowkill "$(newest_window Virelune)"
  ended killed_world 1 "$lost_line"
  [ -s "$layout" ] || fail "killed_world: no layout saved"
}
row_x_server_ended() {
  launch x_server_ended
  to_menu
  end_processes "$xvfb_pid"
  ended x_server_ended 1 "$lost_line"
}

# KZ_EXITS_ROWS="ROW..." runs those rows alone (in the table's order); KZ_EXITS_PART=K/N runs the
# K-th of N parts of the table (every N-th row from the K-th), so that N runs side by side share it.
rows=(sigterm sigint sigquit close quit_button destroyed killed credits_closed denied signal_under_box
  kill_under_box error_notices game_login_dropped full_disk file_size_limit second_copy second_copy_starting
  instance_held patcher_running read_only_folder colour_depth fatal close_world sighup_world sigusr1_world
  sigusr2_world sigalrm_world sigxcpu_world sigxfsz_world unanswered_world killed_world x_server_ended)
part=${KZ_EXITS_PART:-1/1}
[[ $part =~ ^([0-9]+)/([0-9]+)$ ]] && part_k=${BASH_REMATCH[1]} part_n=${BASH_REMATCH[2]} && [ "$part_k" -ge 1 ] &&
  [ "$part_k" -le "$part_n" ] || fail "KZ_EXITS_PART is not K/N with 1 <= K <= N: $part"
for requested in ${KZ_EXITS_ROWS:-}; do
  [[ " ${rows[*]} " == *" $requested "* ]] || fail "no row \"$requested\" (the rows: ${rows[*]})"
done
for i in "${!rows[@]}"; do
  row=${rows[$i]}
  [ $((i % part_n + 1)) -eq "$part_k" ] || continue
  [ -z "${KZ_EXITS_ROWS:-}" ] || [[ " $KZ_EXITS_ROWS " == *" $row "* ]] || continue
  "row_$row"
done
echo "every way out$([ "$part" = 1/1 ] || echo " of part $part"): ok"
