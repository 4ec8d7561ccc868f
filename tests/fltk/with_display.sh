#!/usr/bin/env bash
# Runs a command on the display in DISPLAY, or on a private Xvfb when there
# is none, so the window tests also run on their own. With --private first,
# always on a private Xvfb: for a test that moves the pointer and uses the
# clipboard, which nothing else on a shared display may touch meanwhile.
set -euo pipefail
private=""
if [ "${1:-}" = --private ]; then
  private=1
  shift
fi
if [ -n "$private" ] || [ -z "${DISPLAY:-}" ]; then
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$fd_file"' EXIT
  for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fd_file")"
fi
"$@"
