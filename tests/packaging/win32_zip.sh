#!/usr/bin/env bash
# The Windows zip as a user gets it: made from the Windows tree, unzipped
# into a fresh folder, and its varnoth.exe started there (as a double-click
# starts it) under Wine: the window opens on the sample tables beside it,
# and Alt+X ends it with 0.
# Usage: win32_zip.sh WIN32_BUILD_DIR VERSION TABLES_DIR   (under wine_env.sh run)
set -euo pipefail
build=$1 version=$2 tables=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/package_test.sh"

make_package ZIP "$build"
top="varnoth-$version-win32"
zip="$work/out/$top.zip"
[ -f "$zip" ] || fail "no $top.zip; cpack made: $(ls "$work/out")"

want="$top/README.txt
$top/beastlvl.txt
$top/classxp.txt
$top/cvalue.txt
$top/varnoth.exe"
got=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
[ "$got" = "$want" ] || fail "the zip holds:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
mkdir "$work/fresh"
unzip -q "$zip" -d "$work/fresh"
folder="$work/fresh/$top"
exe="$folder/varnoth.exe"

size=$(stat -c %s "$exe")
echo "varnoth.exe: $size bytes"
[ "$size" -le 409600 ] || fail "varnoth.exe is $size bytes, more than 400 KB"
"$here/../win32/program_binary.sh" "$exe"
for file in beastlvl.txt classxp.txt cvalue.txt; do
  cmp -s "$tables/$file" "$folder/$file" || fail "$file differs from the sample"
done
grep -q "VARNOTH $version" "$folder/README.txt" || fail "README.txt does not name the version"
echo "ok: the zip holds a small static varnoth.exe, the sample tables and README.txt"

(cd "$folder" && exec wine "$exe") &
program_pid=$!
window=$(wait_for_window 600 "the unzipped varnoth.exe")
echo "ok: the unzipped varnoth.exe opened its window"
xdotool windowfocus --sync "$window" >/dev/null 2>&1 || xdotool windowfocus "$window"
sleep 0.3
xdotool key alt+x
for _ in $(seq 300); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "Alt+X did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || fail "exit status $status after Alt+X"
echo "ok: Alt+X ended it with 0"
