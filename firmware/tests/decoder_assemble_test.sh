#!/usr/bin/env bash
# Assembles the decoder with avra against the table files of both programs
# (a typical capture, the worked example, an empty capture), for every
# target, with and without `debug`: each assembles without an error, and the
# listing's words are in the code exactly when `debug` uses them.
# Usage: decoder_assemble_test.sh <build dir>
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
firmware="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$firmware/../tests/support/avra_testing.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

write_samples "$build_dir" "$work/samples"

# code_words <chip> <clock> <debug: 0|1>: the decoder's size in words.
code_words() {
  local defines=(-D "$1" -D "F_CPU=$2")
  [ "$3" = 1 ] && defines+=(-D debug)
  if ! (cd "$work" && avra -I "$firmware" "${defines[@]}" -o decoder.hex -e decoder.eep.hex \
          -d decoder.obj "$firmware/decoder.asm" >avra.log 2>&1) ||
     ! grep -q '^Assembly complete with no errors' "$work/avra.log"; then
    avra_failed "$work/avra.log" "avra rejects the decoder for $sample ($1, $2 Hz, debug=$3)"
    return
  fi
  code_words_of "$work/avra.log"
}

failures=0
count=0
for sample in "$work"/samples/*.asm; do
  cp "$sample" "$work/IR_Dump.asm"
  items="$(grep -c '\.dw' "$sample" || true)"
  for target in "ATMEGA8 8000000" "ATMEGA328P 16000000" "ATMEGA328P 8000000"; do
    read -r chip clock <<<"$target"
    count=$((count + 1))
    plain="$(code_words "$chip" "$clock" 0)" || { failures=$((failures + 1)); continue; }
    debug="$(code_words "$chip" "$clock" 1)" || { failures=$((failures + 1)); continue; }
    # The earlier program's listing is there with or without debug; irdump's
    # only with it. debug also adds the reference code.
    case "$(basename "$sample")" in
      irdump_*) listing_words=$((debug - plain - items)) ;;
      *) listing_words=$((debug - plain)) ;;
    esac
    if [ "$listing_words" -le 0 ] || [ "$debug" -le "$plain" ]; then
      echo "FAIL: $(basename "$sample") $chip $clock: $plain words without debug, $debug with it" >&2
      failures=$((failures + 1))
    else
      echo "ok: $(basename "$sample") $chip $clock ($plain/$debug words)"
    fi
  done
done
# Both programs' files, three samples each at least, on three targets.
[ "$count" -ge 18 ] || { echo "FAIL: expected at least 18 assemblies, made $count" >&2; exit 1; }
# The folder of the sources stays as it was.
[ -z "$(find "$firmware" -maxdepth 1 \( -name '*.obj' -o -name '*.eep.hex' \))" ] || {
  echo "FAIL: avra wrote into $firmware" >&2
  exit 1
}
exit "$failures"
