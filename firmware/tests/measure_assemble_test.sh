#!/usr/bin/env bash
# Assembles the measuring firmware with avra for clocks and chips that it
# cannot serve: each is refused with a message that says what to give.
# Usage: measure_assemble_test.sh <build dir>
set -euo pipefail
firmware="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$firmware/../tests/support/avra_testing.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# refused <message> <avra's defines...>: avra fails with the message.
refused() {
  local message="$1"
  shift
  if (cd "$work" && avra -I "$firmware" "$@" -o measure.hex -e measure.eep.hex -d measure.obj \
        "$firmware/measure.asm" >avra.log 2>&1); then
    avra_failed "$work/avra.log" "avra assembled with $*"
    return
  fi
  grep -q "Error *: $message" "$work/avra.log" ||
    avra_failed "$work/avra.log" "avra refused $* without saying: $message"
}

failures=0
for clock in 1000000 12000000 20000000 16000001; do
  for chip in ATMEGA8 ATMEGA328P; do
    refused "F_CPU must be 8000000 or 16000000" -D "$chip" -D "F_CPU=$clock" ||
      failures=$((failures + 1))
  done
done
refused "Give the clock: -D F_CPU=8000000 or -D F_CPU=16000000" -D ATMEGA328P ||
  failures=$((failures + 1))
refused "Choose the chip: -D ATMEGA8 or -D ATMEGA328P" -D F_CPU=16000000 ||
  failures=$((failures + 1))
[ "$failures" = 0 ] && echo "ok: every clock but 8 and 16 MHz, and a missing chip, refused"
exit "$failures"
