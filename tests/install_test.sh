# cmake --install puts the four programs and the menu entry in place.
set -euo pipefail
build_dir="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
for program in irdump irdump-fixtol irsim irinfo; do
  test -x "$prefix/bin/$program" || { echo "missing $prefix/bin/$program"; exit 1; }
done
entry="$prefix/share/applications/irdump.desktop"
desktop-file-validate "$entry"
grep -qx "Exec=irdump" "$entry"
# grep reads the whole help: one that stops early would end irsim by SIGPIPE.
"$prefix/bin/irsim" --help | grep -- "--replay" >/dev/null
"$prefix/bin/irinfo" --help | grep -- "--export" >/dev/null
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
