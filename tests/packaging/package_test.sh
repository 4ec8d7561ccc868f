# shellcheck shell=bash
# What the package tests share; sourced after `set -euo pipefail`.
#   $work            a scratch folder, removed at the end
#   $program_pid     the program started from the package, ended at the end
#   fail MESSAGE     ends the test as failed
#   make_package GENERATOR BUILD_DIR   cpack's package of the tree, in $work/out
#   wait_for_window TENTHS WHAT        the id of the program's VARNOTH window
work=$(mktemp -d)
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

make_package() {
  cpack -G "$1" --config "$2/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack could not make the $1 package"; }
}

# Waits up to TENTHS tenths of a second for $program_pid's window; WHAT names
# the program in the failure.
wait_for_window() {
  local window=""
  for _ in $(seq "$1"); do
    window=$(xdotool search --onlyvisible --name '^VARNOTH$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "$2 ended before its window showed"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no VARNOTH window from $2"
  echo "$window"
}
