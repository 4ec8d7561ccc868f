#!/usr/bin/env bash
# The Debian package as a user installs it: made from the build tree, its
# files and declared dependencies checked, then unpacked and its programs run
# from there, the window started as the menu starts it (in the tables' folder).
# Usage: deb_package.sh BUILD_DIR VERSION TABLES_DIR   (on an X display)
set -euo pipefail
build=$1 version=$2 tables=$3
source "$(dirname "$0")/package_test.sh"

make_package DEB "$build"
deb="$work/out/varnoth_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/out")"

# Exactly these files, nothing of the build or the tests.
want="./usr/bin/varnoth
./usr/bin/varnoth-cli
./usr/share/applications/varnoth.desktop
./usr/share/doc/varnoth/changelog.gz
./usr/share/doc/varnoth/copyright
./usr/share/icons/hicolor/32x32/apps/varnoth.png
./usr/share/man/man1/varnoth-cli.1.gz
./usr/share/man/man1/varnoth.1.gz
./usr/share/varnoth/tables/beastlvl.txt
./usr/share/varnoth/tables/classxp.txt
./usr/share/varnoth/tables/cvalue.txt"
got=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$got" = "$want" ] || fail "the package holds:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
echo "ok: the package holds the two programs, the tables, the menu entry, the icon and the documentation"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = varnoth ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
echo "Depends: $depends"
depends_on() { tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }
depends_on fonts-dejavu-core || fail "no font among the dependencies"

# Debian's own checks of a package: every error and warning counts.
findings=$(lintian --fail-on error,warning "$deb" 2>&1) ||
  fail "lintian found faults in the package:"$'\n'"$findings"
echo "ok: lintian finds no error and no warning"

dpkg-deb -x "$deb" "$work/root"
root="$work/root"
doc="$root/usr/share/doc/varnoth"
# lintian does not hold the changelog to the version being packaged.
zcat "$doc/changelog.gz" | head -n1 | grep -q "^varnoth ($version) " ||
  fail "the changelog's latest entry is not $version: $(zcat "$doc/changelog.gz" | head -n1)"
# The manual page lists every command that varnoth-cli --help lists.
page=$(zcat "$root/usr/share/man/man1/varnoth-cli.1.gz")
commands=$("$root/usr/bin/varnoth-cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "varnoth-cli --help lists no commands"
for command in $commands; do
  grep -qx ".B $command" <<<"$page" || fail "the manual page of varnoth-cli lacks the command $command"
done
echo "ok: the changelog is of $version, and the manual page has every command: "$commands
# Each library a program links directly comes from a package it depends on.
for program in "$root/usr/bin/varnoth" "$root/usr/bin/varnoth-cli"; do
  while read -r library; do
    owner=$(dpkg -S "*/$library" 2>/dev/null | grep "x86_64-linux-gnu/$library\$" | head -n1 |
      cut -d: -f1 || true)
    [ -n "$owner" ] || fail "$(basename "$program") needs $library, which no installed package holds"
    depends_on "$owner" || fail "$(basename "$program") needs $library from $owner, not a dependency"
  done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
echo "ok: every library the programs link comes with a declared dependency"

for file in beastlvl.txt classxp.txt cvalue.txt; do
  cmp -s "$tables/$file" "$root/usr/share/varnoth/tables/$file" || fail "$file differs from the sample"
done
desktop="$root/usr/share/applications/varnoth.desktop"
for line in "Type=Application" "Name=VARNOTH" "Exec=varnoth" "Icon=varnoth" \
  "Path=/usr/share/varnoth/tables" "Terminal=false" "StartupWMClass=varnoth"; do
  grep -qx "$line" "$desktop" || fail "the menu entry lacks '$line'"
done
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
file -b "$root/usr/share/icons/hicolor/32x32/apps/varnoth.png" | grep -q "^PNG image data, 32 x 32" ||
  fail "the icon is not a 32 x 32 PNG"
echo "ok: the menu entry starts varnoth in the installed tables' folder, with its icon"

# The unpacked programs run.
for program in varnoth varnoth-cli; do
  [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] ||
    fail "$program --version is not '$program $version'"
done
stats=$("$root/usr/bin/varnoth-cli" stats --statpoints 500000,240000,81920,65536,98304 \
  --class 4B --format csv --tables "$root/usr/share/varnoth/tables")
grep -qx "HP,500000,110,33" <<<"$stats" || fail "varnoth-cli stats on the installed tables gave: $stats"
echo "ok: the unpacked varnoth-cli reads the installed tables"

# Started as the menu starts it: in the tables' folder given by Path.
(cd "$root/usr/share/varnoth/tables" && exec "$root/usr/bin/varnoth") &
program_pid=$!
wid=$(wait_for_window 300 "the unpacked varnoth")
# The class the menu entry names, and the program's own 32 x 32 icon.
xprop -id "$wid" WM_CLASS | grep -q '"varnoth"' || fail "window class: $(xprop -id "$wid" WM_CLASS)"
xprop -id "$wid" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the window has no 32 x 32 icon"
echo "ok: the window opened on the installed tables, class varnoth, with its icon"
# With no window manager the keys go to the window under the pointer.
xdotool mousemove --window "$wid" 5 5
sleep 0.3
xdotool key --clearmodifiers alt+x
timeout 10 tail --pid="$program_pid" -f /dev/null || fail "Alt+X did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" = 0 ] || fail "the program returned $status"
echo "ok: Alt+X ended it with 0"
