#!/usr/bin/env bash
# The desktop program as a person uses it, on an X display: open it on the
# sample tables, choose a class, start, pick a level, type a statpoint, and
# read back what the window shows through the clipboard; again with the
# keyboard (the focus after Base Class) and the wheel in a dropped list; a
# dropped list holding an empty entry; then
# open it in an empty folder and meet the message box. Screenshots go to the artifacts
# folder. Usage: end_to_end.sh VARNOTH TABLES_DIR ARTIFACTS_DIR [DIALOG_REPLAY]
set -euo pipefail
varnoth=$1
tables=$2
artifacts=$3
replay=${4:-}
mkdir -p "$artifacts"
work=$(mktemp -d)
app_pid=""
main_shell=$BASHPID
cleanup() {
  # Command substitutions run this trap too; only the script itself cleans up.
  [ "$BASHPID" = "$main_shell" ] || return 0
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits for a visible window with exactly this name; prints its id.
find_window() {
  local name=$1 id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Dialog units to pixels, from the frame's size: 360 x 276 units.
read_units() {
  local geometry
  geometry=$(xwininfo -id "$wid")
  win_x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
  win_y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
  win_w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  win_h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  base_x=$((win_w / 90))
  base_y=$(((win_h * 8 + 138) / 276))
}
px() { echo $((($1 * base_x + 2) / 4)); }
py() { echo $((($1 * base_y + 4) / 8)); }

# Clicks the point (x, y) in dialog units inside the window.
click_at() {
  xdotool mousemove --window "$wid" "$(px "$1")" "$(py "$2")" click 1
  sleep 0.3
}

# Clicks into the field at (x, y) dialog units, selects all, copies, and
# prints what the clipboard holds.
read_field() {
  printf '' | xclip -selection clipboard >/dev/null 2>&1
  click_at "$1" "$2"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null || true
}

expect_field() {
  local what=$1 x=$2 y=$3 want=$4 got
  got=$(read_field "$x" "$y")
  [ "$got" = "$want" ] || fail "$what shows '$got', expected '$want'"
  echo "ok: $what shows '$got'"
}

# --- With the sample tables ------------------------------------------------
cp "$tables/classxp.txt" "$tables/cvalue.txt" "$work/"
(cd "$work" && exec "$varnoth") &
app_pid=$!
wid=$(find_window VARNOTH) || fail "the VARNOTH window did not open"
sleep 0.5
read_units
echo "window at $win_x,$win_y size ${win_w}x$win_h, base units $base_x x $base_y"
[ "$win_x,$win_y" = "$(px 70),$(py 30)" ] || fail "window at $win_x,$win_y, expected $(px 70),$(py 30)"
[ "$win_h" = "$(py 276)" ] || fail "window height $win_h, expected $(py 276)"
hints=$(xprop -id "$wid" WM_NORMAL_HINTS)
grep -q "minimum size: $win_w by $win_h" <<<"$hints" || fail "no fixed minimum size: $hints"
grep -q "maximum size: $win_w by $win_h" <<<"$hints" || fail "no fixed maximum size: $hints"
# The window manager's functions: all but resize (2) and maximize (16).
motif=$(xprop -id "$wid" _MOTIF_WM_HINTS)
grep -q "= 0x1, 0x13," <<<"$motif" || fail "the window offers resize or maximize: $motif"
import -window "$wid" "$artifacts/fltk-window.png"

# Before Start, the stat fields are blank and the class values are shown.
expect_field "Level" 48 37 ""
mult_hp=$(read_field 25 258)
[ -n "$mult_hp" ] || fail "the HP multiplier field is blank at opening"

click_at 276 16    # Base Class
click_at 308 14    # Start
expect_field "Level after Start" 48 37 "1"

# Lvl Change to: drop the list with its arrow, go down to 10, take it.
click_at 201 43
xdotool key --clearmodifiers Down Down Down Down Down Down Down Down Down Down Return
sleep 0.5
expect_field "Preview Level" 126 38 "10"

# Type a statpoint over the HPP field's text, as a person does.
click_at 58 150
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "500000"
sleep 0.5
expect_field "HPP" 58 150 "500000"
shown_hp=$(read_field 47 53)
shown_prev_hp=$(read_field 124 51)
shown_prev_hpp=$(read_field 141 150)
echo "HP $shown_hp, preview HP $shown_prev_hp, preview HPP $shown_prev_hpp"
[ -n "$shown_prev_hp" ] && [ "$shown_prev_hp" != "0" ] || fail "no preview shown"

# The same steps on the in-memory dialog give the same HP row (it depends on
# the HPP alone, not on the other drawn statpoints).
if [ -n "$replay" ]; then
  dump=$(cd "$work" && printf 'click 1036\nclick 1017\npick 1027 10\nset 1003 500000\ndump\n' |
    "$replay" --seed 1 -)
  for pair in "1008:$shown_hp" "1013:$shown_prev_hp" "1025:$shown_prev_hpp"; do
    id=${pair%%:*}
    want=$(grep -o "\"$id\": *\"[^\"]*\"" <<<"$dump" | sed 's/.*: *"\(.*\)"/\1/')
    [ "$want" = "${pair#*:}" ] || fail "field $id shows '${pair#*:}', the in-memory dialog '$want'"
  done
  echo "ok: the HP row matches the in-memory dialog"
fi

# A letter typed into a digits-only field is refused, and does not go on
# to press Exit (whose shortcut is x).
click_at 58 150
xdotool key --clearmodifiers End
xdotool type --delay 50 "x"
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "typing x into HPP ended the program"
expect_field "HPP after a typed letter" 58 150 "500000"

# Enter and Esc leave the window open, in a field and in the Note field.
xdotool key --clearmodifiers Return Escape
click_at 260 150
xdotool key --clearmodifiers Escape Return
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "Enter or Esc closed the window"
[ -n "$(xdotool search --onlyvisible --name '^VARNOTH$' 2>/dev/null)" ] ||
  fail "the window is gone after Enter and Esc"
click_at 60 150    # leave the focus in a field, away from the buttons
import -window "$wid" "$artifacts/fltk-preview.png"

# Alt+X presses Exit; the program returns 0.
xdotool key --clearmodifiers alt+x
status=0
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "Alt+X did not end the program"
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "the program returned $status"
echo "ok: Alt+X ended the program with 0"

# --- The keyboard after a button disables itself ---------------------------
# Tab from the Class/Character list (Gender, Exit: Start is disabled) to Base
# Class, Space, then Tab: the focus goes on from the next tab stop, the first
# multiplier field, to the second. A digit typed there shows where it is.
(cd "$work" && exec "$varnoth") &
app_pid=$!
wid=$(find_window VARNOTH) || fail "the VARNOTH window did not open the second time"
sleep 0.5
mult_mp=$(read_field 48 258)
click_at 100 13    # the Class/Character list's edit part
xdotool key --clearmodifiers Tab Tab Tab space
sleep 0.3
xdotool key --clearmodifiers Tab 7
sleep 0.3
expect_field "HP multiplier after Space on Base Class, Tab and 7" 25 258 "$mult_hp"
expect_field "MP multiplier after Space on Base Class, Tab and 7" 48 258 "7"
[ "$mult_mp" != 7 ] || fail "the MP multiplier showed 7 before"

# The dropped list scrolls three rows a notch of the wheel: after Start it
# drops with "0" on top; one notch down puts "3" in the first row.
click_at 308 14    # Start
click_at 201 43    # Lvl Change to's arrow
xdotool click 5
sleep 0.3
xdotool mousemove --window "$wid" "$(px 190)" $(($(py 49) + 9)) click 1
sleep 0.5
expect_field "Preview Level after a wheel notch and a click on the first row" 126 38 "3"
xdotool key --clearmodifiers alt+x
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "Alt+X did not end the second run"
wait "$app_pid" || true
app_pid=""

# --- An emptied class text -------------------------------------------------
# Ctrl+A and BackSpace in the Class/Character list, then Base Class: the
# list gets an empty entry, which its dropped list must show without reading
# past it (a sanitized build stops the program if it does).
(cd "$work" && exec "$varnoth") &
app_pid=$!
wid=$(find_window VARNOTH) || fail "the VARNOTH window did not open the third time"
sleep 0.5
click_at 100 13    # the Class/Character list's edit part
xdotool key --clearmodifiers ctrl+a BackSpace
click_at 276 16    # Base Class
click_at 183 13    # the Class/Character list's arrow
sleep 0.5
kill -0 "$app_pid" 2>/dev/null || fail "dropping the list with an empty entry ended the program"
import -window root "$artifacts/fltk-empty-entry.png"
xdotool key --clearmodifiers Escape
sleep 0.3
kill -0 "$app_pid" 2>/dev/null || fail "closing the list with an empty entry ended the program"
echo "ok: the list with an empty entry drops and closes"
xdotool key --clearmodifiers alt+x
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "Alt+X did not end the third run"
wait "$app_pid" || fail "the third run returned $?"
app_pid=""

# --- In an empty folder ----------------------------------------------------
empty="$work/empty"
mkdir "$empty"
(cd "$empty" && exec "$varnoth" 2>"$work/empty-stderr") &
app_pid=$!
box=$(find_window ERROR) || fail "no ERROR message box"
sleep 0.3
import -window "$box" "$artifacts/fltk-message.png"
xdotool search --onlyvisible --name '^VARNOTH$' >/dev/null 2>&1 && fail "the dialog showed behind the box"
# The box's one button sits at its lower right corner.
box_geometry=$(xwininfo -id "$box")
box_w=$(awk '/Width:/ {print $2}' <<<"$box_geometry")
box_h=$(awk '/Height:/ {print $2}' <<<"$box_geometry")
xdotool mousemove --window "$box" $((box_w - 55)) $((box_h - 21)) click 1
timeout 10 tail --pid="$app_pid" -f /dev/null || fail "the program did not end after OK"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" = 0 ] || fail "the program returned $status after the message"
echo "ok: the message box came, and after OK the program ended with 0"
for file in classxp.txt cvalue.txt; do
  grep -qF "cannot open $file in $empty: No such file or directory" "$work/empty-stderr" ||
    fail "standard error does not say that $file is missing in $empty:"$'\n'"$(cat "$work/empty-stderr")"
done
echo "ok: standard error named both missing files and the folder"
