#!/usr/bin/env bash
# The Windows program is a 32-bit GUI executable that needs no DLL beyond
# those every Windows installation has.
set -euo pipefail
exe=$1
kind=$(file -b "$exe")
case $kind in
  "PE32 executable (GUI) Intel 80386"*) ;;
  *) echo "not a 32-bit GUI program: $kind" >&2; exit 1 ;;
esac
# Windows' own: the kernel, the window manager, and the C runtime that ships
# with every Windows; anything else (libstdc++, libgcc, winpthread) would
# have to travel with the program.
allowed="kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll"
status=0
while read -r dll; do
  lower=$(echo "$dll" | tr 'A-Z' 'a-z')
  case " $allowed " in
    *" $lower "*) ;;
    *) echo "needs $dll" >&2; status=1 ;;
  esac
done < <(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
exit $status
