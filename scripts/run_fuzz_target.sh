#!/usr/bin/env bash
# run_fuzz_target.sh <fuzz program> <corpus folder> <seconds> [seed folder]
# Runs one fuzz program for a bounded time from a fixed random seed. The
# corpus folder is made anew for every run, so that two runs of the same
# build try the same inputs in the same order; the seed folder is only read.
# An input that fails is kept beside the corpus folder, named crash-...
set -euo pipefail
program="$1"
corpus="$2"
seconds="$3"
seeds="${4:-}"
rm -rf "$corpus"
mkdir -p "$corpus"
folders=("$corpus")
if [ -n "$seeds" ]; then
  folders+=("$seeds")
fi
exec "$program" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="${corpus%.corpus}-" -print_final_stats=1 "${folders[@]}"
