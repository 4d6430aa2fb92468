# cmake --install puts the programs, their manual pages, the menu entry with
# its icon and the README with its picture in place.
set -euo pipefail
build_dir="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
while read -r program; do
  test -x "$prefix/bin/$program" || { echo "missing $prefix/bin/$program"; exit 1; }
  # Installed programs carry no debug information, whatever the build type.
  if readelf -S "$prefix/bin/$program" | grep -q '\.debug_'; then
    echo "$prefix/bin/$program has debug information"
    exit 1
  fi
  # man finds each program's page in the prefix, as after the README's install.
  page="$(MANPATH="$prefix/share/man" MANWIDTH=80 man "$program" 2>&1)"
  grep -q "^NAME" <<<"$page" || { echo "man $program: $page"; exit 1; }
  grep -q "^       $program - " <<<"$page" || { echo "man $program names another: $page"; exit 1; }
done <"$build_dir/programs.txt"
for program in irdump irdump-fixtol irsim irinfo; do
  grep -qx "$program" "$build_dir/programs.txt" || { echo "$program is not built"; exit 1; }
done
entry="$prefix/share/applications/irdump.desktop"
desktop-file-validate "$entry"
grep -qx "Exec=irdump" "$entry"
# The entry's icon, where the desktop looks for it by name.
grep -qx "Icon=irdump" "$entry"
cmp "$prefix/share/icons/hicolor/256x256/apps/irdump.png" "$(dirname "$0")/../packaging/irdump.png"
# The README's pictures, at the paths its links name.
for picture in irdump-window.png irinfo-plot.svg; do
  cmp "$prefix/share/doc/irdump/docs/$picture" "$(dirname "$0")/../docs/$picture"
done
echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
