# Installs the Debian packages named, and only those missing. Sourced by
# ./run and ./test; safe to run again and again.
ensure_packages() {
  local missing=() pkg
  local need_i386=0
  for pkg in "$@"; do
    case "$pkg" in *:i386) need_i386=1 ;; esac
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  if [ "$need_i386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  echo "Installing: ${missing[*]}"
  # Recommended packages too: Wine under Xvfb was tested with them.
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

# What building and running the programs (window, varnoth-cli, dialog-replay) needs.
RUN_PACKAGES=(cmake make g++ libfltk1.3-dev nlohmann-json3-dev libcli11-dev fonts-dejavu-core)
# What building everything and running every test needs on top.
TEST_PACKAGES=("${RUN_PACKAGES[@]}" libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev libpugixml-dev dpkg-dev lintian unzip
  g++-mingw-w64-i686 mingw-w64-tools binutils-mingw-w64-i686 file
  wine wine32:i386 xvfb xauth xdotool x11-utils xclip imagemagick librsvg2-bin
  emscripten binaryen nodejs terser chromium chromium-driver python3-selenium)
