#!/usr/bin/env bash
# scripts/fuzz.sh [seconds] [target...]
# Builds the fuzz targets with clang (in build-fuzz/) and runs each for
# `seconds` (default 600), or only the named ones (for example
# line_editor_fuzz). Unlike the short runs of ./test, the inputs found are
# kept in build-fuzz/fuzz/<target>.kept/ and taken up again by the next run;
# an input that fails is written to build-fuzz/fuzz/<target>-crash-... and
# the script ends with the failing target's status. Run it again with that
# file as the only argument after the target's program to replay it:
#   build-fuzz/fuzz/line_editor_fuzz build-fuzz/fuzz/line_editor_fuzz-crash-...
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/deps.sh"
ensure_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev

seconds="${1:-600}"
shift || true
configure_and_build_fuzz_targets build-fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(find "$ROOT" -path "$ROOT/build*" -prune -o -name '*_fuzz.cpp' -print |
                         xargs -n1 basename | sed 's/\.cpp$//' | sort)
fi
for target in "${targets[@]}"; do
  kept="$ROOT/build-fuzz/fuzz/$target.kept"
  mkdir -p "$kept"
  seeds=()
  seed_folder="$(find "$ROOT" -path "$ROOT/build*" -prune -o -type d -name "${target}_seeds" -print)"
  if [ -n "$seed_folder" ]; then
    seeds=("$seed_folder")
  fi
  echo "== $target for $seconds s"
  "$ROOT/build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$ROOT/build-fuzz/fuzz/$target-" -print_final_stats=1 \
    "$kept" "${seeds[@]}" 2>&1 | grep -a -v '^#[0-9]'
done
