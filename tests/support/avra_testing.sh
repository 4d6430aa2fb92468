# Helpers of the script tests that assemble with avra; sourced, not run.

# write_samples <build dir> <folder>: the probe's sample table files of both
# programs into <folder>; on a failure, the probe's output and an exit.
write_samples() {
  mkdir "$2"
  "$1/tests/avra_samples_probe" "$2" >"$2.log" 2>&1 || {
    cat "$2.log"
    exit 1
  }
}

# avra_failed <avra's log> <what went wrong>: says so on standard error with
# the log, and fails.
avra_failed() {
  echo "FAIL: $2" >&2
  cat "$1" >&2
  return 1
}

# code_words_of <avra's log>: the code size in words that the log reports.
code_words_of() {
  sed -n 's/^ *Code *: *\([0-9]*\) words.*/\1/p' "$1"
}
