#!/usr/bin/env bash
# Runs a command on a bare X server of its own (no window manager), as kiosk sessions
# and the program's outside checks do.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (package xvfb)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is not installed (package xdotool)" >&2; exit 1; }
# The folder of the pipe that tells the server's display, and the server, go however the
# command ends; bash runs this on a terminating signal too (a timeout's).
server=""
folder=$(mktemp -d)
stop_server() {
  if [[ -n $server ]]; then kill $server 2>/dev/null || true; wait $server 2>/dev/null || true; fi
  server=""
}
trap 'stop_server; rm -rf "$folder"' EXIT
# Servers of other tests start and end beside this one, and a server that has named its
# display can still lose it to one of them and end: the display is used only once it
# answers, and a server that does not is replaced, three times at most. A server that
# resets when its last client goes drops a client still setting up its connection: a
# program starting while the check's or a test's xdotool call ends would fail with "could
# not connect to display". The server serves one command only, so it never resets.
display=""
for attempt in 1 2 3; do
  rm -f "$folder/display"
  mkfifo "$folder/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp \
    3>"$folder/display" 2>"$folder/server.log" &
  server=$!
  if read -r -t 20 display <"$folder/display" &&
    DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
    break
  fi
  echo "Xvfb (try $attempt) gave no display that answers${display:+ (:$display)}:" >&2
  grep -v -e 'server already running' -e 'SocketCreateListener() failed' "$folder/server.log" >&2 || true
  stop_server
  display=""
done
[[ -n $display ]] || { echo "Xvfb did not start" >&2; exit 1; }
# The server, for a command that ends it as a session end takes the display away.
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb ORVEX_XVFB_PID=$server
status=0
"$@" || status=$?
# A failure says what became of the server, which the command cannot tell.
if ((status != 0)); then
  kill -0 $server 2>/dev/null && echo "Xvfb :$display still runs" >&2 || echo "Xvfb :$display has ended" >&2
  grep -v -e 'server already running' -e 'SocketCreateListener() failed' "$folder/server.log" >&2 || true
fi
exit $status
