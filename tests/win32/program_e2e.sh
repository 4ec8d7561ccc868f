#!/usr/bin/env bash
# The Windows program as a person meets it, under Wine on the test display:
# the missing-file message and its OK, the window on the sample tables, Esc
# in the Note field, Alt+X, the focus after Base Class. Keeps a picture of
# the open window.
# Usage: program_e2e.sh WIN32_BIN_DIR TABLES_DIR ARTIFACTS_DIR
set -euo pipefail
bin=$1 tables=$2 artifacts=$3
exe="$bin/varnoth.exe"
checks="$bin/win32-checks.exe"
work=$(mktemp -d)
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$exe" ] || fail "$exe is not built"

# The X window of the top-level Wine window with this exact title.
find_window() {
  local title=$1 id
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits for the program to end by itself; its exit status goes to $status.
# (Not in a subshell: only this shell can wait for its own child.)
wait_for_end() {
  for _ in $(seq 300); do
    if ! kill -0 "$program_pid" 2>/dev/null; then
      status=0
      wait "$program_pid" || status=$?
      program_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

start_in() {
  (cd "$1" && exec wine "$exe") &
  program_pid=$!
}

press() {
  xdotool windowfocus --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"
  sleep 0.3
  xdotool key "$2"
}

# 1. No tables: the message, then the program ends with 0 after OK.
mkdir "$work/empty"
start_in "$work/empty"
box=$(find_window ERROR) || fail "no \"ERROR\" box with no tables"
text=$(cd "$work/empty" && wine "$checks" box-text ERROR | tr -d '\r')
[ "$text" = "MISSING A FILE!!" ] || fail "the box says \"$text\""
press "$box" Return
wait_for_end || fail "the program did not end after OK"
[ "$status" = 0 ] || fail "exit status $status after the missing-file box"
echo "missing tables: box shown, exit status 0"

# 2. The sample tables: the window opens.
mkdir "$work/tables"
cp "$tables/classxp.txt" "$tables/cvalue.txt" "$work/tables/"
start_in "$work/tables"
window=$(find_window VARNOTH) || fail "no \"VARNOTH\" window on the sample tables"
sleep 1.5  # let it paint before the picture is taken
mkdir -p "$artifacts"
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$artifacts/win32-window.png"
echo "window shown; picture in $artifacts/win32-window.png"

# 3. Esc and Enter with the focus in the Note field leave the window open.
# The dialog's own view of itself, read through Wine: "gone", or "open" and
# a line "control ID X Y ENABLED" (centre in window pixels) per control.
dialog_state() { (cd "$work" && wine "$checks" dialog-state VARNOTH) | tr -d '\r'; }
control_at() { dialog_state | awk -v id="$1" '$1 == "control" && $2 == id { print $3, $4 }'; }
read -r note_x note_y < <(control_at 1037)
read -r base_x base_y < <(control_at 1036)
xdotool mousemove --window "$window" "$note_x" "$note_y" click 1
sleep 0.3
xdotool key Escape
xdotool key Return
# The dialog's one thread takes the input in order: once the click on Base
# Class that follows has disabled it, Esc and Enter were handled before it.
xdotool mousemove --window "$window" "$base_x" "$base_y" click 1
handled=""
for _ in $(seq 100); do
  state=$(dialog_state)
  [ "$(echo "$state" | head -n1)" = gone ] && fail "Esc or Enter in the Note field closed the window"
  if echo "$state" | grep -q '^control 1036 .* 0$'; then handled=1; break; fi
  sleep 0.1
done
[ -n "$handled" ] || fail "the click on Base Class after Esc and Enter was never handled"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended after Esc and Enter in the Note field"
echo "Esc and Enter in the Note field: window stays"

# 4. Alt+X presses Exit; the program ends with 0.
press "$window" alt+x
wait_for_end || fail "Alt+X did not end the program"
[ "$status" = 0 ] || fail "exit status $status after Alt+X"
echo "Alt+X: exit status 0"

# 5. The keyboard goes on after a button disables itself: Space on Base
# Class moves the focus to the next tab stop, the first multiplier field,
# and Tab goes on from there.
start_in "$work/tables"
window=$(find_window VARNOTH) || fail "no \"VARNOTH\" window the second time"
sleep 1
focus_now() { dialog_state | awk '$1 == "focus" { print $2 }'; }
press "$window" Tab
for _ in $(seq 20); do
  [ "$(focus_now)" = 1036 ] && break
  xdotool key Tab
  sleep 0.2
done
[ "$(focus_now)" = 1036 ] || fail "Tab never reached Base Class"
xdotool key space
sleep 0.5
focus=$(focus_now)
[ "$focus" = 1038 ] || fail "after Space on Base Class the focus is on $focus, not on 1038"
xdotool key Tab
sleep 0.3
focus=$(focus_now)
[ "$focus" = 1039 ] || fail "Tab after Base Class went to $focus, not to 1039"
echo "Space on Base Class, then Tab: focus on 1038, then 1039"
press "$window" alt+x
wait_for_end || fail "Alt+X did not end the second run"
