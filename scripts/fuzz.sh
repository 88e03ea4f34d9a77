#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while on a copy of its corpus.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
# FUZZ_RUNS=N stops each target after N runs if that comes first. An input that takes more than
# 1 GB of memory or 20 seconds is a finding (the test run's replay of the corpora uses the same
# limits); no real input comes near either.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
for target in "${targets[@]}"; do
  work="build/fuzz/corpus-work/$target"
  mkdir -p "$work"
  echo "== $target"
  build/fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" ${FUZZ_RUNS:+-runs="$FUZZ_RUNS"} \
    -rss_limit_mb=1024 -timeout=20 -print_final_stats=1 "$work" \
    "fuzz/corpus/$target" 2>&1 | grep -E '^(stat::number_of_executed_units|#[0-9]+ +DONE|==)' || true
done
