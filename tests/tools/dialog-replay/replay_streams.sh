#!/usr/bin/env bash
# dialog-replay where its script or its output is not a plain file: the
# exit status and the one message for each, and never a hang.
# Usage: replay_streams.sh DIALOG_REPLAY WORKDIR [fltk]
set -u
replay=$1
work=$2
has_fltk=${3:-}
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
printf 'dump\n' >one.script
for _ in $(seq 200); do echo dump; done >many.script
mkfifo fifo.script
mkdir folder.script

failures=0
# expect STATUS MESSAGE-PATTERN COMMAND...: runs COMMAND with a time limit.
expect() {
  local status=$1 pattern=$2
  shift 2
  timeout 60 "$@" >out.txt 2>err.txt
  local got=$?
  if [ "$got" != "$status" ] || ! grep -q -e "$pattern" err.txt; then
    echo "FAILED: $* -> status $got (expected $status), stderr: $(cat err.txt)"
    failures=$((failures + 1))
  fi
}

expect 1 '^dialog-replay: cannot write standard output: ' sh -c '"$0" one.script >/dev/full' "$replay"
expect 1 '^dialog-replay: cannot write standard output: ' sh -c '"$0" one.script >&-' "$replay"
# A reader that has gone: with SIGPIPE ignored the write fails with EPIPE.
expect 1 '^dialog-replay: cannot write standard output: ' \
  bash -c 'trap "" PIPE; "$0" many.script | true; exit "${PIPESTATUS[0]}"' "$replay"
expect 2 '^dialog-replay: cannot read standard input: ' sh -c '"$0" - <&-' "$replay"
expect 2 '^dialog-replay: cannot read folder.script: ' "$replay" folder.script
expect 2 '^dialog-replay: cannot read fifo.script: ' "$replay" fifo.script
expect 2 '^dialog-replay: cannot read missing.script: ' "$replay" missing.script
# Bytes that are not printable are shown escaped, never raw.
printf '\357\273\277dump\n' >bom.script
expect 3 "^line 1: unknown action '\\\\xEF\\\\xBB\\\\xBFdump'\$" "$replay" bom.script
printf 'dump\r\r\n' >cr.script
expect 3 "^line 1: unknown action 'dump\\\\r'\$" "$replay" cr.script
# One line costs at most the line limit, however long the line is.
{ printf 'dump\nset 1019 '; head -c 2000000 /dev/zero | tr '\0' 7; printf '\ndump\n'; } >long.script
expect 3 '^line 2: longer than 1048576 bytes$' "$replay" long.script
if [ "$(wc -l <out.txt)" != 1 ]; then
  echo "FAILED: long.script printed $(wc -l <out.txt) dumps, expected 1"
  failures=$((failures + 1))
fi
if [ "$has_fltk" = fltk ]; then
  expect 2 '^dialog-replay: no display for the fltk back end (set DISPLAY)$' \
    env -u DISPLAY "$replay" --backend fltk one.script
fi
exit $((failures > 0))
