# The decoder as the README builds it from the installed firmware folder: a
# copy of decoder.asm beside the user's IR_Dump.asm assembles, and avra's
# messages name that IR_Dump.asm by its own name, not the installed folder's.
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/tests/support/avra_testing.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v avra >/dev/null || { echo "avra is not installed"; exit 1; }

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
firmware="$work/prefix/share/irdump/firmware"
write_samples "$build_dir" "$work/samples"
mkdir "$work/project"
# Every token short: the table line ends in 256, which avra warns about.
cp "$work/samples/irdump_short_tokens.asm" "$work/project/IR_Dump.asm"
cp "$firmware/decoder.asm" "$work/project/"
(cd "$work/project" &&
   avra -I "$firmware" -D ATMEGA328P -D F_CPU=16000000 -D debug decoder.asm >avra.log 2>&1) ||
  avra_failed "$work/project/avra.log" "the README's decoder build fails"
grep -q '^Assembly complete with no errors' "$work/project/avra.log" ||
  avra_failed "$work/project/avra.log" "the README's decoder build reports errors"
test -s "$work/project/decoder.hex" || avra_failed "$work/project/avra.log" "no decoder.hex"
grep -q '^IR_Dump.asm(1) : Warning : Value 256 is out of range' "$work/project/avra.log" ||
  avra_failed "$work/project/avra.log" "the warning does not name IR_Dump.asm as it is"
if grep -q "$firmware/IR_Dump.asm" "$work/project/avra.log"; then
  avra_failed "$work/project/avra.log" "a message names the installed folder's IR_Dump.asm"
fi
echo "ok: decoder.hex from the installed folder, warnings naming IR_Dump.asm"
