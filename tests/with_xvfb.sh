#!/usr/bin/env bash
# Runs a command on a bare X server of its own (no window manager), as kiosk sessions
# and the program's outside checks do.
set -euo pipefail
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (package xvfb)" >&2; exit 1; }
# The pipe that tells the server's display, and the server, go however the command
# ends; bash runs this on a terminating signal too (a timeout's).
server=""
folder=$(mktemp -d)
trap 'rm -rf "$folder"; if [[ -n $server ]]; then kill $server 2>/dev/null; wait $server 2>/dev/null; fi' EXIT
mkfifo "$folder/display"
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$folder/display" 2>/dev/null &
server=$!
read -r -t 20 display <"$folder/display" || { echo "Xvfb did not start" >&2; exit 1; }
rm -rf "$folder"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
"$@"
