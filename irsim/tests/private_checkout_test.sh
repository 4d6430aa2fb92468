#!/usr/bin/env bash
# The port-reading test passes from a checkout and a build that only their
# owner may enter, as a clone inside a private folder is: as root the test
# runs its part as the user nobody, who cannot reach such a folder.
# Usage: private_checkout_test.sh <build dir>
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
tests="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
support="$(cd "$tests/../../tests/support" && pwd)"
private="$(mktemp -d)"  # mode 0700
trap 'rm -rf "$private"' EXIT
mkdir -p "$private/checkout/irsim/tests" "$private/checkout/tests/support" "$private/build"
cp "$tests"/*.py "$private/checkout/irsim/tests/"
cp -r "$support/irdump_testing" "$private/checkout/tests/support/"
cp "$build_dir/irsim" "$private/build/"
if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the test runs as this user, who can enter the private folder"
fi
cd "$private/build"
PYTHONPATH="$private/checkout/tests/support" \
  python3 "$private/checkout/irsim/tests/port_read_test.py" "$private/build"
