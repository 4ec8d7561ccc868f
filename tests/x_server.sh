# A private X server for the window tests; sourced by ./test and by the
# tests' display wrappers.
#   start_x_server   starts Xvfb on a display number it picks itself, waits
#                    until it answers, exports DISPLAY; X_SERVER_PID is its id
#   stop_x_server    stops the server start_x_server started
# Started with -noreset: a server resets whenever its last client leaves,
# and a reset drops every connection not yet through its handshake, so a
# program that starts just as a short-lived client (xdotool, xprop) ends is
# refused with "Can't open display". The tests start such clients all the
# time, one after another, beside the program they watch.
start_x_server() {
  local fd_file log
  fd_file=$(mktemp)
  log=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$fd_file" >"$log" 2>&1 &
  X_SERVER_PID=$!
  # The number is written once the server accepts connections. A loaded
  # machine may take long; a server that died will never write it.
  local waited=0
  while [ ! -s "$fd_file" ]; do
    if ! kill -0 "$X_SERVER_PID" 2>/dev/null || [ "$waited" -ge 600 ]; then
      echo "Xvfb did not start:" >&2
      cat "$log" >&2
      kill "$X_SERVER_PID" 2>/dev/null || true
      rm -f "$fd_file" "$log"
      return 1
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  export DISPLAY=":$(head -n1 "$fd_file")"
  rm -f "$fd_file" "$log"
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "Xvfb on $DISPLAY does not answer" >&2
    stop_x_server
    return 1
  fi
}

stop_x_server() {
  if [ -n "${X_SERVER_PID:-}" ]; then
    kill "$X_SERVER_PID" 2>/dev/null || true
    X_SERVER_PID=""
  fi
}
