#!/usr/bin/env bash
# Assembles the table files of both programs with avra, included in a small
# host source, with and without the symbol `debug`, and checks that the
# listing block is assembled exactly when it should be.
# Usage: avra_assemble_test.sh <build dir>
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/avra_testing.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

write_samples "$build_dir" "$work/samples"

# host_source <program> <define debug: 0|1>
host_source() {
  echo ".device ATmega8"
  [ "$2" = 1 ] && echo ".equ debug = 1"
  cat <<'ASM'
.cseg
.org 0
	rjmp start
.include "IR_Dump.asm"
start:
	ldi r30, low(IR_Tab * 2)
	ldi r31, high(IR_Tab * 2)
	ldi r16, IR_Low_size
	ldi r17, IR_High_size
ASM
  [ "$1" = irdump ] && printf '\tldi r18, low(Toleranz)\n'
  cat <<'ASM'
.ifdef debug
	ldi r28, low(Ir_Werte * 2)
.endif
	rjmp start
ASM
}

# code_words <program> <debug>: assembles and prints the code size in words.
code_words() {
  host_source "$1" "$2" >"$work/host.asm"
  if ! (cd "$work" && avra host.asm >avra.log 2>&1); then
    avra_failed "$work/avra.log" "avra rejects $sample (debug=$2)"
    return
  fi
  # A table line that ends in 256 is kept so; avra masks it to 0 and says so.
  local expected_log='Assembly complete with no errors\.'
  if grep -q ' 256,0' "$sample"; then
    expected_log='Assembly complete with no errors (1 warnings)\.'
    if ! grep -q 'Warning : Value 256 is out of range (-128 <= k <= 255). Will be masked' \
      "$work/avra.log"; then
      avra_failed "$work/avra.log" "avra does not mask the 256 of $sample (debug=$2)"
      return
    fi
  elif grep -qE '(Error|Warning) +:' "$work/avra.log"; then
    avra_failed "$work/avra.log" "avra complains about $sample (debug=$2)"
    return
  fi
  if grep -qE 'Error +:' "$work/avra.log" || ! grep -qx "$expected_log" "$work/avra.log"; then
    avra_failed "$work/avra.log" "avra complains about $sample (debug=$2)"
    return
  fi
  code_words_of "$work/avra.log"
}

failures=0
count=0
for sample in "$work"/samples/*.asm; do
  count=$((count + 1))
  name="$(basename "$sample" .asm)"
  program="${name%%_*}"
  cp "$sample" "$work/IR_Dump.asm"
  items="$(grep -c '\.dw' "$sample" || true)"
  plain="$(code_words "$program" 0)" || { failures=$((failures + 1)); continue; }
  debug="$(code_words "$program" 1)" || { failures=$((failures + 1)); continue; }
  # With debug the listing words and the one ldi of the host are added; the
  # earlier program has no conditional block, so its listing is always there.
  if [ "$program" = irdump ]; then
    expected=$((plain + items + 1))
  else
    expected=$((plain + 1))
  fi
  if [ "$debug" != "$expected" ]; then
    echo "FAIL: $name: $plain words without debug, $debug with it, expected $expected" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name ($items listing words, $plain/$debug code words)"
  fi
done

if [ "$count" -ne 8 ]; then
  echo "FAIL: expected 8 sample files, found $count" >&2
  exit 1
fi
exit "$failures"
