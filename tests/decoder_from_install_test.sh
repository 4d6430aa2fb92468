# The decoder as the README builds it from the installed firmware folder: a
# copy of decoder.asm beside the user's IR_Dump.asm assembles for each chip,
# avra's messages name that IR_Dump.asm by its own name, not the installed
# folder's, and avra says nothing of the chip definitions' #pragma lines.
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
log="$work/project/avra.log"
for target in "ATMEGA328P 16000000" "ATMEGA8 8000000"; do
  read -r chip clock <<<"$target"
  rm -f "$work/project/decoder.hex"
  (cd "$work/project" &&
     avra -I "$firmware" -D "$chip" -D "F_CPU=$clock" -D debug decoder.asm >avra.log 2>&1) ||
    avra_failed "$log" "the README's decoder build fails for $chip"
  grep -q '^Assembly complete with no errors' "$log" ||
    avra_failed "$log" "the README's decoder build reports errors for $chip"
  test -s "$work/project/decoder.hex" || avra_failed "$log" "no decoder.hex for $chip"
  grep -q '^IR_Dump.asm(1) : Warning : Value 256 is out of range' "$log" ||
    avra_failed "$log" "the warning does not name IR_Dump.asm as it is"
  if grep -q "$firmware/IR_Dump.asm" "$log"; then
    avra_failed "$log" "a message names the installed folder's IR_Dump.asm"
  fi
  if grep -q 'PRAGMA' "$log"; then avra_failed "$log" "avra tells of #pragma lines for $chip"; fi
  echo "ok: $chip decoder.hex from the installed folder, quiet, warnings naming IR_Dump.asm"
done
