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
  source "$(dirname "$0")/../x_server.sh"
  start_x_server
  trap stop_x_server EXIT
fi
"$@"
