#!/usr/bin/env bash
# ./run on a machine without a display: it says so, names the page with its
# address and varnoth-cli, and the varnoth-cli example it prints runs as
# printed, from the checkout and from elsewhere. ./run is played in a copy of
# the checkout whose build steps are stubs, around the real varnoth-cli.
# Usage: run_without_display.sh SOURCE_DIR VARNOTH_CLI
set -euo pipefail
source_dir=$1 cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

checkout="$work/checkout"
mkdir -p "$checkout/cmake" "$checkout/build/bin" "$work/stubs"
cp "$source_dir/run" "$checkout/run"
ln -s "$source_dir/tables" "$checkout/tables"
ln -s "$cli" "$checkout/build/bin/varnoth-cli"
printf 'ensure_packages() { :; }\nRUN_PACKAGES=()\n' >"$checkout/cmake/ensure_packages.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/stubs/cmake"
chmod +x "$work/stubs/cmake"

for from in "$checkout" /; do
  status=0
  said=$(cd "$from" && env -u DISPLAY PATH="$work/stubs:$PATH" "$checkout/run" 2>&1) || status=$?
  [ "$status" = 1 ] || fail "from $from, ./run without a display returned $status"
  for words in "The window needs a display" "run web" "http://127.0.0.1:PORT/" "varnoth-cli"; do
    grep -qF "$words" <<<"$said" || fail "from $from, ./run did not say '$words':"$'\n'"$said"
  done
  example=$(grep -m1 "varnoth-cli stats " <<<"$said" | sed 's/^ *//')
  [ -n "$example" ] || fail "from $from, ./run gave no varnoth-cli example:"$'\n'"$said"
  answer=$(cd "$from" && eval "$example") || fail "from $from, the example '$example' failed"
  grep -q "HP" <<<"$answer" || fail "from $from, the example answered:"$'\n'"$answer"
  echo "ok: from $from, ./run points to the page and to varnoth-cli, whose example runs: $example"
done
