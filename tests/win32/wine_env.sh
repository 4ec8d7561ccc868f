#!/usr/bin/env bash
# The display and the Wine prefix of the Wine tests, so that they also work
# when CTest runs them on their own (outside ./test, which brings both).
#   wine_env.sh setup   STATE_DIR PREFIX   start an Xvfb if DISPLAY is unset; make the prefix
#   wine_env.sh cleanup STATE_DIR PREFIX   stop what setup started
#   wine_env.sh run     STATE_DIR PREFIX COMMAND [ARGS...]
# WINEPREFIX from the environment wins over PREFIX.
set -euo pipefail
action=$1 state_dir=$2 default_prefix=$3
shift 3
export WINEPREFIX=${WINEPREFIX:-$default_prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

make_prefix() {
  # The first start of a prefix takes a while and must not be raced.
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w >/dev/null 2>&1 || true
    fi
  ) 9>"$WINEPREFIX.lock"
}

case $action in
  setup)
    mkdir -p "$state_dir"
    if [ -z "${DISPLAY:-}" ]; then
      source "$(dirname "$0")/../x_server.sh"
      start_x_server
      echo "$X_SERVER_PID" >"$state_dir/xvfb.pid"
      echo "$DISPLAY" >"$state_dir/display"
    fi
    make_prefix
    ;;
  cleanup)
    if [ -f "$state_dir/xvfb.pid" ]; then
      DISPLAY=$(cat "$state_dir/display") wineserver -k >/dev/null 2>&1 || true
      kill "$(cat "$state_dir/xvfb.pid")" >/dev/null 2>&1 || true
      rm -f "$state_dir/xvfb.pid" "$state_dir/display"
    fi
    ;;
  run)
    if [ -z "${DISPLAY:-}" ]; then
      [ -f "$state_dir/display" ] || { echo "no DISPLAY and no test display running" >&2; exit 1; }
      export DISPLAY=$(cat "$state_dir/display")
    fi
    make_prefix
    exec "$@"
    ;;
  *)
    echo "usage: wine_env.sh setup|cleanup|run STATE_DIR PREFIX [COMMAND...]" >&2
    exit 2
    ;;
esac
