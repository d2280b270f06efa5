#!/usr/bin/env bash
# The game's speed in one go: the headless engine and the window backend's
# drawing (Google Benchmark), then the table of figures against their goals
# (bench/speed_table.py: headless runs over 50 seeds, the window against plain
# SDL2 programs with each renderer, whole windowed careers). Options pass
# through to the table, e.g. --careers 1 for a shorter run.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench -G Ninja >/dev/null
cmake --build build/bench >/dev/null
./build/bench/bench/engine_bench --benchmark_min_time=0.5
./build/bench/bench/render_bench --benchmark_min_time=0.5
exec python3 bench/speed_table.py build/bench "$@"
