#!/usr/bin/env bash
# Compares the game's window with two plain SDL2 programs, each run in a
# virtual display (Xvfb), one after the other, with each renderer the game may
# choose (software: SDL's own; gpu: OpenGL, which is Mesa's software
# rasteriser on a machine without a GPU):
#
#   empty    an SDL2 loop that clears and presents a 540x960 window
#   cjk      the same window with the Japanese font open, drawing one line
#   title    streamer-days --size 540x960 (the boot logo, then the title scene)
#   play     the same with the steady bot playing for PLAY frames (busiest screens)
#
# For each: main-thread CPU per frame (getrusage of the main thread over the
# frames after the first), the busiest second of it, the CPU of all threads per
# frame, the time from the process start to the first presented frame, the
# peak memory (largest resident set) and the longest frame; then the game's
# figures as ratios of the empty loop's.
#
#   bench/run_window_bench.sh [FRAMES [PLAY]]      (default 600 and 3600: ten seconds and a minute at 60 Hz)
set -euo pipefail
cd "$(dirname "$0")/.."
FRAMES=${1:-600}
PLAY=${2:-3600}

cmake --preset bench -G Ninja >/dev/null
cmake --build build/bench --target streamer-days bench_empty_loop bench_cjk_text >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
display() { SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

# Each program logs "first frame <ms>" and, at its end, one line "window: frames N, main-thread CPU X ms/frame
# (busiest second B), all threads A ms/frame, longest frame Y ms (work W ms), peak memory Z MB, ...".
for r in software gpu; do
    display ./build/bench/bench/bench_empty_loop "$FRAMES" "$r" 2>"$out/$r-empty.log" >/dev/null
    display ./build/bench/bench/bench_cjk_text "$FRAMES" "$r" 2>"$out/$r-cjk.log" >/dev/null
    display ./build/bench/streamer-days --renderer "$r" --size 540x960 --frames "$FRAMES" --seed 1 --lang ja \
        --data-dir "$out/$r-title" --log "$out/$r-title.log" >/dev/null
    display ./build/bench/streamer-days --renderer "$r" --size 540x960 --frames "$PLAY" --autoplay steady --seed 1 \
        --lang ja --data-dir "$out/$r-play" --log "$out/$r-play.log" >/dev/null
done

python3 - "$out" <<'PY'
import re, sys
out = sys.argv[1]
def figures(name):
    text = open(f"{out}/{name}.log", encoding="utf-8", errors="replace").read()
    m = re.search(r"main-thread CPU ([\d.]+) ms/frame \(busiest second ([\d.]+)\), all threads ([\d.]+) ms/frame, "
                  r"longest frame ([\d.]+) ms \(work ([\d.]+) ms\), peak memory ([\d.]+) MB", text)
    first = re.search(r"first frame ([\d.]+) ms", text)
    if not m or not first:
        sys.exit(f"{name}: no figures in its log:\n{text[-2000:]}")
    return {"cpu": float(m[1]), "busiest": float(m[2]), "all": float(m[3]), "longest": float(m[4]),
            "work": float(m[5]), "memory": float(m[6]), "first": float(first[1])}
rows = [("main-thread CPU per frame", "cpu", "ms"), ("its busiest second", "busiest", "ms"),
        ("all threads' CPU per frame", "all", "ms"), ("process start to first frame", "first", "ms"),
        ("peak memory", "memory", "MB"), ("longest frame", "longest", "ms"), ("longest frame's own work", "work", "ms")]
progs = ("empty", "cjk", "title", "play")
for r in ("software", "gpu"):
    runs = {p: figures(f"{r}-{p}") for p in progs}
    print(f"\nrenderer {r}")
    print(f"{'':32}" + "".join(f"{p:>10}" for p in progs) + f"{'title/empty':>13}{'play/empty':>12}")
    for label, key, unit in rows:
        v = {p: runs[p][key] for p in progs}
        ratio = lambda p: f"{v[p] / v['empty']:.2f}" if v["empty"] > 0 else "-"
        print(f"{label + ' (' + unit + ')':32}" + "".join(f"{v[p]:>10.2f}" for p in progs) +
              f"{ratio('title'):>13}{ratio('play'):>12}")
PY
