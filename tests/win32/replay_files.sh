#!/usr/bin/env bash
# The Windows dialog-replay where its script, its output or a table is no
# plain file: a reserved device name, a directory, a full device, a FIFO.
# Run under wine_env.sh: replay_files.sh WIN32_BIN TABLES WORKDIR
set -u
replay="$1/dialog-replay.exe"
tables=$2
work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
cp "$tables/classxp.txt" "$tables/cvalue.txt" .
printf 'dump\n' >one.script
for _ in $(seq 200); do echo dump; done >many.script
mkdir folder.script

failures=0
expect() {
  local status=$1 pattern=$2
  shift 2
  timeout 120 "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" != "$status" ] || ! grep -q -e "$pattern" err.txt out.txt; then
    echo "FAILED: $* -> status $got (expected $status): $(cat err.txt) $(head -c 300 out.txt)"
    failures=$((failures + 1))
    return 1
  fi
}

# NUL names the null device wherever it stands: no script to play.
expect 2 'cannot read nul.script: ' wine "$replay" nul.script
expect 2 'cannot read folder.script: ' wine "$replay" folder.script
# A file that cannot grow (a full disk, without touching a device).
expect 1 'cannot write standard output: ' \
  bash -c 'trap "" XFSZ; ulimit -f 1; wine "$0" many.script >big.out' "$replay"
# A table that is a link to an endless device, or a FIFO nobody writes:
# a missing file, at once.
for kind in zero fifo; do
  mkdir "$kind" && cp cvalue.txt one.script "$kind/"
  if [ "$kind" = zero ]; then ln -s /dev/zero "$kind/classxp.txt"; else mkfifo "$kind/classxp.txt"; fi
  (cd "$kind" && expect 0 '"text":"MISSING A FILE!!"' wine "$replay" one.script) || failures=$((failures + 1))
done
exit $((failures > 0))
