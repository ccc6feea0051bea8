#!/usr/bin/env bash
# A radar run ended the ways a session ends: the system's signals as a logout or a
# shutdown sends them (SIGTERM and SIGHUP at once, in either order, a SIGCONT between), a
# kill, and the X server gone with the display. Each leaves the log whole with its title;
# the signals end the program in a few seconds with status 0, and its lock goes. Run on a
# bare X server of its own (tests/with_xvfb.sh), which the last case ends.
#   session_end.sh PROGRAM EXERCISE_FOLDER
set -euo pipefail
program_file=$1 exercises=$2
command -v xdotool >/dev/null || { echo "xdotool is not installed (package xdotool)" >&2; exit 1; }
[[ -n ${ORVEX_XVFB_PID:-} ]] || { echo "session_end.sh runs under tests/with_xvfb.sh" >&2; exit 1; }

root=$(mktemp -d)
program=""
trap 'if [[ -n $program ]]; then kill -9 $program 2>/dev/null || true; wait $program 2>/dev/null || true; fi; rm -rf "$root"' EXIT
case_name=""
fail() {
  echo "session_end ($case_name): $*" >&2
  exit 1
}
trap 'echo "session_end: line $LINENO failed" >&2' ERR
source "$(dirname "$0")/drive_program.sh"

# Whole: its header's records, the end byte, "#" and a title, read back by an independent
# dBase reader too.
check_log() {
  /usr/bin/python3 - "$1" <<'PY' || fail "the log is not whole with its title"
import sys, dbfread
path = sys.argv[1]
data = open(path, "rb").read()
n = int.from_bytes(data[4:8], "little")
rows = list(dbfread.DBF(path, encoding="cp1251"))
end = 1474 + 201 * n
tail = data[end:]
ok = n >= 2 and len(rows) == n and tail[:2] == b"\x1a#" and len(tail) > 2 and b"\x1a" not in tail[1:]
print(f"{n} records, behind them {tail!r}", file=sys.stderr)
sys.exit(0 if ok else 1)
PY
}

# One run in a program folder of its own: started, two records written, then ended by the
# command given; how it ended is in status and seconds.
run_and_end() {
  case_name=$1
  local folder=$root/$case_name
  mkdir -p "$folder/MVR" "$folder/home" "$folder/tmp"
  chmod 700 "$folder/tmp"
  cp "$program_file" "$folder/orvex"
  cp -r "$exercises" "$folder/EXERCISE"
  HOME=$folder/home XDG_CONFIG_HOME=$folder/home/.config TMPDIR=$folder/tmp \
    XDG_RUNTIME_DIR=$folder/tmp "$folder/orvex" 2>"$folder/errors" &
  program=$!
  start_radar_run
  log=$folder/MVR/IVANOV_01.mvr
  records() { (($(log_records "$log") >= 2)); }
  until_true 60 records || fail "no log of two records in $folder/MVR: $(ls -A "$folder/MVR")"
  local start=$SECONDS
  eval "$2"
  status=0
  local end=$((SECONDS + 10))
  while kill -0 $program 2>/dev/null; do
    ((SECONDS < end)) || fail "the program did not end"
    sleep 0.05
  done
  wait $program || status=$?
  program=""
  seconds=$((SECONDS - start))
  check_log "$log"
  echo "$case_name: ended with status $status within $seconds s" >&2
}

for pair in "TERM HUP" "HUP TERM" "TERM CONT HUP" "INT TERM HUP"; do
  run_and_end "${pair// /-}" "for s in $pair; do kill -\$s \$program; done"
  ((status == 0)) || fail "the program ended with $status: $(cat "$root/$case_name/errors")"
  ((seconds <= 5)) || fail "the program took $seconds s to end"
  locks=$(find "$root/$case_name/tmp" -name '*.lock')
  [[ -z $locks ]] || fail "the lock file stayed: $locks"
done
run_and_end kill "kill -KILL \$program"
run_and_end display-gone "kill \$ORVEX_XVFB_PID"
