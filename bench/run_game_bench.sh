#!/usr/bin/env bash
# The game's speed, measured side by side in one go: the headless engine and the
# tables (Google Benchmark), whole --fast runs (median over 50 seeds), and the
# window against plain SDL2 programs (run_window_bench.sh), and the peak memory
# of a whole windowed run (run_whole_run_memory.sh, about ten minutes).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench -G Ninja >/dev/null
cmake --build build/bench >/dev/null
./build/bench/bench/engine_bench --benchmark_min_time=0.5
game=./build/bench/streamer-days
times=()
for seed in $(seq 1 50); do
  dir=$(mktemp -d)
  start=$(date +%s.%N)
  "$game" --headless --fast --autoplay steady --seed "$seed" --data-dir "$dir" --log /dev/null
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc)")
  rm -rf "$dir"
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "fast whole run (steady, 50 seeds): median %.3f s, min %.3f s, max %.3f s\n", a[int((NR+1)/2)], a[1], a[NR]}'
bench/run_window_bench.sh 600 3600
bench/run_whole_run_memory.sh auto
