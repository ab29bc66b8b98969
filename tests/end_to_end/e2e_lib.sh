# The ground every end-to-end run stands on, for the scripts to source (xvfb_lib.sh sources it too):
# waits that poll for their evidence within a bound, and the run's processes and folder, ended and
# removed on every way out.
#
# Two bounds hold each wait: the step's (KZ_WAIT_SECONDS, default 90: generous, so that a loaded
# machine or the sanitizer build only makes the run slower) and the whole run's (KZ_RUN_SECONDS,
# default 1740, under ctest's time-out of these runs: the sanitizer build's longest run took 500 s on
# eight cores with some 50 processes wanting them, and more than 840 s with eight more), so that a run
# that cannot finish still says what it waited for and cleans up after itself rather than being
# killed from outside. On a time-out a wait
# says what it waited for and what it saw last, and returns 1. Nothing here sleeps a fixed time in
# place of evidence.
#
# On the way out (the script's end, a failure, or SIGTERM, SIGINT or SIGHUP) every process the run
# started is ended: the client, the server, background watchers and whatever they started, found by
# parent id below the script; the X server last. Then the run's folder goes (see make_work).

KZ_WAIT_SECONDS=${KZ_WAIT_SECONDS:-90}
KZ_RUN_SECONDS=${KZ_RUN_SECONDS:-1740}
run_deadline=$((SECONDS + KZ_RUN_SECONDS))
# What the last wait saw, for the failure message.
wait_last_seen=""

# own_processes SCRIPT ARGUMENT...: where the system allows it, the script runs again (SCRIPT with its
# arguments) in a process namespace of its own, with its own /proc: a client that looks for others of
# its kind among the machine's processes (and ends them) then sees this run's only, never another
# run's beside it. Everything in it ends with the script.
own_processes() {
  [ -n "${KZ_E2E_OWN_PROCESSES:-}" ] || ! command -v unshare >/dev/null && return 0
  local own=(unshare --pid --fork --mount-proc --kill-child)
  [ "$(id -u)" -eq 0 ] || own=(unshare -r --pid --fork --mount-proc --kill-child)
  "${own[@]}" true 2>/dev/null && KZ_E2E_OWN_PROCESSES=1 exec "${own[@]}" bash "$@"
}

# wait_until DESCRIPTION COMMAND...: runs COMMAND every 0.2 s until it succeeds.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + KZ_WAIT_SECONDS)) bound="after ${KZ_WAIT_SECONDS} s"
  if [ "$run_deadline" -lt "$deadline" ]; then
    deadline=$run_deadline
    bound="at the end of the run's ${KZ_RUN_SECONDS} s"
  fi
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "timed out $bound waiting for $what${wait_last_seen:+ (last seen: $wait_last_seen)}" >&2
      return 1
    fi
    pause 0.2
  done
}

# pause SECONDS: waits that long without starting a process (a sleep started five times a second in
# every wait was a good part of a run's CPU): a read with a time-out on a pipe that never has data.
exec {pause_fd}<> <(:)
pause() { read -r -t "$1" -u "$pause_fd" _ || true; }

# wait_for_line FILE PATTERN: a line matching the extended regular expression PATTERN in FILE.
wait_for_line() {
  wait_last_seen=""
  wait_until "\"$2\" in $(basename "$1")" grep -qE -- "$2" "$1"
}

# wait_for_lines FILE PATTERN COUNT: COUNT lines (or more) matching PATTERN in FILE, for a step that
# a run takes more than once.
wait_for_lines() {
  lines_reach() { [ "$(grep -cE -- "$2" "$1" 2>/dev/null)" -ge "$3" ]; }
  wait_last_seen=""
  wait_until "$3 lines \"$2\" in $(basename "$1")" lines_reach "$1" "$2" "$3"
}

# process_running PID: the process exists and has not ended (an ended child that the shell has not
# collected yet is a zombie, which kill -0 still finds).
process_running() {
  local stat
  { read -r stat < "/proc/$1/stat"; } 2>/dev/null || return 1
  # The state is the field after the name in parentheses (which may hold spaces).
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# wait_for_exit PID: the process has ended (it need not be a child of this shell).
wait_for_exit() {
  process_gone() { ! process_running "$1"; }
  wait_last_seen=""
  wait_until "process $1 to end" process_gone "$1"
}

# stop PID: SIGTERM, then the process's end within the step's bound; for a child of this shell its
# exit code is left in stopped_code. Returns 1 when the process did not end.
stop() {
  kill -TERM "$1" 2>/dev/null
  wait_for_exit "$1" || return 1
  wait "$1" 2>/dev/null
  stopped_code=$?
}

# run_to_end COMMAND...: runs COMMAND (the call's redirections and variables go with it) and waits,
# within the step's bound, for it to end; its exit code is left in stopped_code. Returns 1 when it did
# not end (it is then ended on the way out).
run_to_end() {
  "$@" &
  local pid=$!
  wait_for_exit "$pid" || return 1
  wait "$pid"
  stopped_code=$?
}

# make_work: a fresh folder for the run (work), removed on the way out.
make_work() {
  work=$(mktemp -d)
}

# run_processes: every process below this script, children first, but the X server of use_xvfb and
# the ps that lists them.
run_processes() {
  local lister=$BASHPID
  ps -e -o pid=,ppid= | awk -v root=$$ -v skip="$lister" -v keep="${xvfb_pid:-}" '
    { parent[$1] = $2 }
    END {
      for (p in parent) {
        q = p
        while (q != root && q != skip && q in parent && q > 1) q = parent[q]
        if (q == root && p != root && p != keep) print p
      }
    }'
}

# end_processes [PID...]: SIGTERM to the processes, then SIGKILL to those still there after 10 s.
end_processes() {
  [ $# -gt 0 ] || return 0
  kill -TERM "$@" 2>/dev/null
  local deadline=$((SECONDS + 10)) pid left
  while :; do
    left=()
    for pid in "$@"; do process_running "$pid" && left+=("$pid"); done
    [ ${#left[@]} -gt 0 ] && [ "$SECONDS" -lt "$deadline" ] || break
    pause 0.1
  done
  [ ${#left[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null
  return 0
}

# e2e_at_exit: what the run does on its way out before its processes end (a script may define it, as
# start_run does to keep captures); e2e_after_end, what it does once they have ended (the X server
# still up).
e2e_exit() {
  trap - EXIT
  declare -F e2e_at_exit >/dev/null && e2e_at_exit
  # shellcheck disable=SC2046
  end_processes $(run_processes)
  declare -F e2e_after_end >/dev/null && e2e_after_end
  [ -n "${xvfb_pid:-}" ] && end_processes "$xvfb_pid"
  [ -n "${xvfb_folder:-}" ] && rm -rf "$xvfb_folder"
  [ -n "${work:-}" ] && rm -rf "$work"
}
trap e2e_exit EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
