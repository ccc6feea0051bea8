# The trainee's hands on the whole program, for the scripts that drive it on a bare X
# server (tests/with_xvfb.sh) with xdotool. Sourced; the script sets program to the
# program's process and defines fail.

# Waits for a condition (a command) for at most the given seconds, while the program runs.
until_true() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    if ! kill -0 $program 2>/dev/null; then
      local status=0
      wait $program || status=$?
      program=""
      fail "the program ended, with status $status"
    fi
    sleep 0.1
  done
}
# A visible window of the given title (and width), its place in left and top.
find_window() {
  local w
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [[ -z ${2:-} || $WIDTH == "$2" ]]; then
      left=$X top=$Y
      return 0
    fi
  done
  return 1
}
# A click at a point of the window found last.
click() { xdotool mousemove --sync $((left + $1)) $((top + $2)) click "${3:-1}"; }

# From the start window to a radar run of the trainee IVANOV: the first exercise of the
# second set, the name typed, then "Pulse".
start_radar_run() {
  until_true 60 find_window '^Orvex$' 520 || fail "the start window did not come up"
  click 390 36   # "Имитатор радара"
  until_true 30 find_window '^Выбор упражнения Orvex$' || fail "the exercise selection did not come up"
  click 200 80 5 # the next set, with the wheel on the set list
  click 100 133  # the first exercise of its list
  click 200 432  # the name field
  xdotool type --delay 20 IVANOV
  click 372 432  # go
  until_true 30 find_window '^Orvex$' 1024 || fail "the radar window did not come up"
  click 880 587  # "Pulse"
}

# The record count in the header of a log, 0 while it is not there.
log_records() { [[ -f $1 ]] && od -An -tu4 -j4 -N4 "$1" | tr -d ' ' || echo 0; }
