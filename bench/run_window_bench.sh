#!/usr/bin/env bash
# Compares the game's window with two plain SDL2 programs, each run for the
# same number of frames in a virtual display (Xvfb), one after the other:
#
#   empty    an SDL2 loop that clears and presents a 540x960 window
#   cjk      the same window with the Japanese font open, drawing one line
#   game     streamer-days --size 540x960 (the boot logo, then the title scene)
#
# For each: main-thread CPU per frame (getrusage of the main thread over the
# frames after the first, divided by their count), the time from the process
# start to the first presented frame, the peak memory (largest resident set)
# and the longest frame; then the game's figures as ratios of each baseline's.
#
#   bench/run_window_bench.sh [FRAMES]      (default 600, ten seconds at 60 Hz)
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES=${1:-600}

cmake --preset bench -G Ninja >/dev/null
cmake --build build/bench --target streamer-days bench_empty_loop bench_cjk_text >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
display() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

# Each program prints "first frame <ms>" and, at its end, one line
# "window: frames N, main-thread CPU X ms/frame, longest frame Y ms (work W ms), peak memory Z MB, ...".
display ./build/bench/bench/bench_empty_loop "$FRAMES" 2>"$out/empty.log" >/dev/null
display ./build/bench/bench/bench_cjk_text "$FRAMES" 2>"$out/cjk.log" >/dev/null
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} display ./build/bench/streamer-days --size 540x960 --frames "$FRAMES" \
    --seed 1 --lang ja --data-dir "$out/data" 2>"$out/game.log" >/dev/null

python3 - "$out" <<'PY'
import re, sys
out = sys.argv[1]
def figures(name):
    text = open(f"{out}/{name}.log", encoding="utf-8", errors="replace").read()
    m = re.search(r"main-thread CPU ([\d.]+) ms/frame, longest frame ([\d.]+) ms \(work ([\d.]+) ms\), "
                  r"peak memory ([\d.]+) MB", text)
    first = re.search(r"first frame ([\d.]+) ms", text)
    if not m or not first:
        sys.exit(f"{name}: no figures in its log:\n{text[-2000:]}")
    return {"cpu": float(m[1]), "first": float(first[1]), "memory": float(m[4]),
            "longest": float(m[2]), "work": float(m[3])}
runs = {n: figures(n) for n in ("empty", "cjk", "game")}
rows = [("main-thread CPU per frame", "cpu", "ms"), ("process start to first frame", "first", "ms"),
        ("peak memory", "memory", "MB"), ("longest frame", "longest", "ms"),
        ("longest frame's own work", "work", "ms")]
print(f"{'':32}{'empty':>10}{'cjk':>10}{'game':>10}{'game/empty':>12}{'game/cjk':>10}")
for label, key, unit in rows:
    v = {n: runs[n][key] for n in runs}
    ratio = lambda b: f"{v['game'] / v[b]:.2f}" if v[b] > 0 else "-"
    print(f"{label + ' (' + unit + ')':32}{v['empty']:>10.2f}{v['cjk']:>10.2f}{v['game']:>10.2f}"
          f"{ratio('empty'):>12}{ratio('cjk'):>10}")
PY
