# Installs the Debian packages named in the arguments that are missing.
# As root: apt-get update once, then apt-get install -y. Otherwise prints
# the exact install line and fails, so the caller stops.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
  else
    echo "irdump needs these Debian packages. Install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    return 1
  fi
}

# Packages for building and running the programs.
BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev gcc-avr avr-libc binutils-avr scdoc)
# Packages the test suite needs on top.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev python3 avra simavr libsimavr-dev libelf-dev xvfb xdotool
               imagemagick tmux libx11-dev x11-utils x11-xkb-utils
               desktop-file-utils man-db clang libclang-rt-14-dev clang-format)
# The Windows programs: cross-built with mingw-w64, tested under wine.
WINDOWS_TEST_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64)

# configure_and_build <build dir> [cmake options...]
configure_and_build() {
  local dir="$1"
  shift
  cmake -S "$ROOT" -B "$ROOT/$dir" "$@" >/dev/null
  cmake --build "$ROOT/$dir" -j "$(nproc)"
}

# configure_and_build_fuzz_targets <build dir>: the fuzz targets, built with
# clang, libFuzzer and the sanitizers (cmake/irdump_fuzz.cmake).
configure_and_build_fuzz_targets() {
  local dir="$1"
  cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_CXX_COMPILER=clang++ -DIRDUMP_FUZZ=ON \
    -DIRDUMP_WERROR=ON >/dev/null
  cmake --build "$ROOT/$dir" -j "$(nproc)" --target irdump_fuzz_targets
}
