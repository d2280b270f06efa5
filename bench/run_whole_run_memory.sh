#!/usr/bin/env bash
# The peak memory of a whole windowed run: the steady bot plays one career
# (seed 1, 90 days at the game's own pace, about ten minutes) in a virtual
# display; prints the window's figures from its log (the peak memory there is
# the largest resident set the kernel saw).
#
#   bench/run_whole_run_memory.sh [RENDERER]      (auto, gpu or software; default auto)
set -euo pipefail
cd "$(dirname "$0")/.."
RENDERER=${1:-auto}
cmake --preset bench -G Ninja >/dev/null
cmake --build build/bench --target streamer-days >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/streamer-days --renderer "$RENDERER" --size 540x960 --autoplay steady --seed 1 --lang ja \
    --data-dir "$out/data" --log "$out/log" >/dev/null
grep -h "renderer \|autoplay steady run\|^window:" "$out/log"
