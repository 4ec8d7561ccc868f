#!/usr/bin/env bash
# Every program answers --version with its name and the one version number.
# Usage: version.sh VERSION PROGRAM...
set -euo pipefail
version=$1
shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  got=$("$program" --version) || { echo "FAIL: $name --version exited $?" >&2; status=1; continue; }
  if [ "$got" = "$name $version" ]; then
    echo "ok: $got"
  else
    echo "FAIL: $name --version printed '$got', expected '$name $version'" >&2
    status=1
  fi
done
exit $status
