#!/usr/bin/env bash
# `cmake --install` of a build into an empty prefix gives a program folder that works
# where it is: the program starts from there, a radar run of twelve seconds keeps its log
# in that folder's MVR/, and the testing (when the build holds the question bank) loads
# the web view's module of that folder. Run on a bare X server (tests/with_xvfb.sh), with
# a trainee's clicks and keys sent through xdotool.
#   installed_program.sh CMAKE BUILD_DIR [bank]
set -euo pipefail
cmake=$1 build=$2 bank=${3:-}
command -v xdotool >/dev/null || { echo "xdotool is not installed (package xdotool)" >&2; exit 1; }

root=$(mktemp -d)
program=""
# The program locks as installed, in the user's own folders, with a lock file named after
# its path in the test's prefix, which no program of the user's has. The test leaves those
# folders as it found them: its lock file goes, as the program's end removes it, and so
# does the user's folder under /tmp when the test made it and nothing else is in it.
locks=/tmp/orvex-$(id -u)
made_locks="" lock=""
[[ -e $locks ]] || made_locks=yes
leave_locks() {
  if [[ -n $lock ]]; then rm -f "$locks/$lock" "/run/user/$(id -u)/$lock"; fi
  if [[ -n $made_locks ]]; then rmdir "$locks" 2>/dev/null || true; fi
}
# The program goes, and the prefix and its lock with it, however the test ends; the
# program may be gone already, so a failed kill does not stop the removal.
trap 'if [[ -n $program ]]; then kill $program 2>/dev/null || true; wait $program 2>/dev/null || true; fi; leave_locks; rm -rf "$root"' EXIT
fail() {
  echo "installed_program: $*" >&2
  exit 1
}
trap 'echo "installed_program: line $LINENO failed" >&2' ERR
source "$(dirname "$0")/drive_program.sh"

"$cmake" --install "$build" --prefix "$root/prefix" >/dev/null
folder=$root/prefix/orvex
for f in orvex liborvex_webview.so; do [[ -f $folder/$f ]] || fail "$f is not installed"; done
[[ -x $folder/orvex ]] || fail "the installed orvex cannot be run"
# Its lock file's name: the executable's path as the system knows it, "/" made "_", its
# last 200 characters.
lock=$(realpath "$folder/orvex")
lock=${lock//\//_}
((${#lock} <= 200)) || lock=${lock: -200}
lock=$lock.lock
[[ ! -f $build/bin/Orvex.chm || -f $folder/Orvex.chm ]] || fail "Orvex.chm is not installed"
sets=("$folder"/EXERCISE/*.pcg)
[[ -f ${sets[0]} ]] || fail "no exercise set is installed"
[[ -d $folder/MVR && -z $(ls -A "$folder/MVR") ]] || fail "MVR/ is not installed empty"

mkdir -p "$root/home" "$root/tmp"
chmod 700 "$root/tmp"
HOME=$root/home XDG_CONFIG_HOME=$root/home/.config TMPDIR=$root/tmp XDG_RUNTIME_DIR=$root/tmp \
  "$folder/orvex" &
program=$!

start_radar_run

# The log, with its first record and that of the twelfth second.
log=$folder/MVR/IVANOV_01.mvr
records() { (($(log_records "$log") >= 2)); }
until_true 60 records || fail "no log of two records in $folder/MVR: $(ls -A "$folder/MVR")"
titled() { (($(stat -c %s "$log") > 1474 + 2 * 201 + 1)); }
until_true 30 titled || fail "the log does not hold its title behind its records"
click 970 587  # "Stand-By"
click 925 622  # "Power Off"
until_true 30 find_window '^Orvex$' 520 || fail "the start window did not come back"

if [[ $bank == bank ]]; then
  click 390 111 # "Экспресс-тестирование"
  until_true 60 find_window '^Orvex$' 800 || fail "the testing window did not come up"
  module_loaded() { grep -q " $folder/liborvex_webview.so\$" "/proc/$program/maps"; }
  until_true 60 module_loaded || fail "the testing did not load $folder/liborvex_webview.so"
  click 777 14  # the testing window's close button
  until_true 30 find_window '^Orvex$' 520 || fail "the start window did not come back"
fi
click 390 161  # "Завершение работы"
end=$((SECONDS + 30))
while kill -0 $program 2>/dev/null; do
  ((SECONDS < end)) || fail "the program did not end"
  sleep 0.1
done
status=0
wait $program || status=$?
program=""
((status == 0)) || fail "the program ended with $status"
