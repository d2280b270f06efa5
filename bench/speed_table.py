#!/usr/bin/env python3
"""The game's speed and memory beside the goals, measured from outside.

Every comparison is a pair of runs taken one right after the other (the
baseline program, then the game), repeated; each figure is printed as the
min / median / max of the pair ratios, never one run's. Window figures come
from the presented pictures themselves: bench/present_log.c, preloaded, notes
the moment and the CPU used at every SDL_RenderPresent. All window runs share
one virtual display started here, so a program's start is not the display's.
The whole careers play with their sound mixed as for a player (SDL's disk
driver writing to /dev/null: the dummy driver would leave the mixer closed and
its clips unloaded), so their peak memory counts what the sound holds.

  speed_table.py BUILD_DIR [--repeats N] [--play FRAMES] [--careers N]
                 [--seeds N] [--renderers software,gpu | none]

--renderers none measures the headless rows alone (no display is started).
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

GOALS = {
    "busiest": 3.0, "steady": 2.0, "gaps": 0, "memory": 2.0, "whole": 40.0, "start": 4.0,
}


class Runner:
    def __init__(self, build, work):
        self.game = os.path.join(build, "streamer-days")
        self.empty = os.path.join(build, "bench", "bench_empty_loop")
        self.cjk = os.path.join(build, "bench", "bench_cjk_text")
        self.shim = os.path.join(build, "bench", "libpresent_log.so")
        self.work = work
        self.count = 0
        self.display = None

    def start_display(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            self.display = ":" + f.readline().strip()

    def stop_display(self):
        if self.display:
            self.xvfb.terminate()
            self.xvfb.wait()

    def run(self, argv, window=False):
        """Runs one program; returns wall ms from the spawn to its end, the
        peak resident MB, and in a window the presents (ns: at, thread CPU,
        process CPU) and the spawn moment."""
        self.count += 1
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        log = os.path.join(self.work, f"presents-{self.count}")
        if window:
            env.update(DISPLAY=self.display, LD_PRELOAD=self.shim, PRESENT_LOG=log)
        devnull = os.open(os.devnull, os.O_WRONLY)
        fa = [(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)]
        spawned = time.monotonic_ns()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=fa)
        _, status, usage = os.wait4(pid, 0)
        ended = time.monotonic_ns()
        os.close(devnull)
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"{' '.join(argv)} exited with {code}")
        presents = []
        if window:
            with open(log) as f:
                presents = [tuple(int(x) for x in line.split()) for line in f]
            os.unlink(log)
            if len(presents) < 62:
                sys.exit(f"{' '.join(argv)}: only {len(presents)} pictures presented")
        return {"wall": (ended - spawned) / 1e6, "memory": usage.ru_maxrss / 1024, "presents": presents,
                "spawned": spawned}

    def data_dir(self):
        return tempfile.mkdtemp(dir=self.work)


def window_figures(r):
    p = r["presents"]
    at = [x[0] for x in p]
    cpu = [x[1] for x in p]
    allcpu = [x[2] for x in p]
    frames = len(p) - 1
    gaps = [(b - a) / 1e6 for a, b in zip(at, at[1:])]
    busiest = max((cpu[i + 60] - cpu[i]) / 60 for i in range(len(cpu) - 60)) / 1e6
    return {
        "first": (at[0] - r["spawned"]) / 1e6,
        "cpu": (cpu[-1] - cpu[0]) / frames / 1e6,
        "all": (allcpu[-1] - allcpu[0]) / frames / 1e6,
        "busiest": busiest,
        "gaps": sum(1 for g in gaps if g > 34),
        "longest": max(gaps),
        "memory": r["memory"],
        "frames": frames,
    }


def spread(values):
    v = sorted(values)
    return v[0], statistics.median(v), v[-1]


def fmt(values, unit=""):
    lo, mid, hi = spread(values)
    return f"{mid:.2f}{unit} ({lo:.2f}–{hi:.2f})"


def note(label, text):
    print(f"  {label:58} {text}")


def row(label, values, goal, unit="", meets=None):
    lo, mid, hi = spread(values)
    ok = meets(hi) if meets else hi <= goal
    print(f"  {label:58} {fmt(values, unit):28} goal ≤ {goal}{unit:3} {'met' if ok else 'NOT MET'}")


def headless(runner, seeds):
    game = runner.game
    print(f"\nheadless ({seeds} seeds, start-up run and whole run interleaved; min–max in brackets)")
    whole, start, play = [], [], []
    for seed in range(1, seeds + 1):
        s = runner.run([game, "--headless", "--frames", "1", "--seed", str(seed), "--data-dir", runner.data_dir(),
                        "--log", "/dev/null"])
        w = runner.run([game, "--headless", "--fast", "--autoplay", "steady", "--seed", str(seed), "--data-dir",
                        runner.data_dir(), "--log", "/dev/null"])
        start.append(s["wall"])
        whole.append(w["wall"])
        play.append(w["wall"] - s["wall"])
    # A save to start from: a first frame alone writes none, so a short bot run makes it.
    kept = runner.data_dir()
    runner.run([game, "--headless", "--fast", "--autoplay", "steady", "--seed", "1", "--frames", "300", "--data-dir",
                kept, "--log", "/dev/null"])
    if not os.path.exists(os.path.join(kept, "save.db")):
        sys.exit(f"no save made in {kept} by 300 frames of the steady bot")
    again = [runner.run([game, "--headless", "--frames", "1", "--data-dir", kept, "--log", "/dev/null"])["wall"]
             for _ in range(seeds)]
    version = [runner.run([game, "--version"])["wall"] for _ in range(seeds)]
    true = [runner.run([shutil.which("true")])["wall"] for _ in range(seeds)]
    row("whole --fast --autoplay steady run (ms)", whole, GOALS["whole"], " ms",
        meets=lambda _: statistics.median(whole) <= GOALS["whole"])
    note('  of it start-up: --headless --frames 1, spawn to exit (ms)', f"{fmt(start)}")
    note("  of it play: whole run less its seed's start-up (ms)", f"{fmt(play)}")
    row("process start to the first headless frame (ms)", start, GOALS["start"], " ms",
        meets=lambda _: statistics.median(start) <= GOALS["start"])
    note('  the same with its save already made (ms)', f"{fmt(again)}")
    note('  --version alone (ms)', f"{fmt(version)}")
    note('  /bin/true, the cost of a spawn here (ms)', f"{fmt(true)}")
    for what, argv in (("--version", [game, "--version"]),
                       ("--headless", [game, "--headless", "--frames", "1", "--data-dir", runner.data_dir()]),
                       ("--check-content", [game, "--check-content", "--data-dir", runner.data_dir()])):
        out = subprocess.run(argv, env=dict(os.environ, LD_DEBUG="libs"), capture_output=True, text=True).stderr
        libs = {line.split("init: ")[1].strip() for line in out.splitlines() if "calling init:" in line}
        sdl = sorted(os.path.basename(x) for x in libs if "SDL" in x)
        print(f"  {what + ': shared libraries loaded, of them SDL':58} {len(libs)}, {len(sdl)} {' '.join(sdl)}")


def window(runner, renderer, repeats, play, careers):
    game = runner.game
    print(f"\nrenderer {renderer} (540x960; {repeats} pairs; the ratio's median (min–max))")
    game_args = ["--renderer", renderer, "--size", "540x960", "--lang", "ja", "--log", "/dev/null"]
    busy, steady, allthreads, first, absolute = [], [], [], [], {"busy": [], "steady": [], "empty": []}
    for _ in range(repeats):
        e = window_figures(runner.run([runner.empty, str(play), renderer], window=True))
        g = window_figures(runner.run([game, *game_args, "--frames", str(play), "--autoplay", "steady", "--seed", "1",
                                       "--data-dir", runner.data_dir()], window=True))
        c = window_figures(runner.run([runner.cjk, "120", renderer], window=True))
        busy.append(g["busiest"] / e["cpu"])
        steady.append(g["cpu"] / e["cpu"])
        allthreads.append(g["all"] / e["all"])
        first.append(g["first"] / c["first"])
        absolute["busy"].append(g["busiest"])
        absolute["steady"].append(g["cpu"])
        absolute["empty"].append(e["cpu"])
    row("busiest 60 presented frames, main-thread CPU / empty loop mean", busy, GOALS["busiest"], "×")
    print(f"  {'  the game busiest / mean, the empty loop mean (ms/frame)':58} "
          f"{fmt(absolute['busy'])} / {fmt(absolute['steady'])} / {fmt(absolute['empty'])}")
    row(f"mean main-thread CPU, steady bot {play} frames / empty loop's", steady, GOALS["steady"], "×")
    note("  all threads' CPU, the same ratio", f"{fmt(allthreads)}×")
    note('  process start to first picture / SDL2+ttf+CJK program', f"{fmt(first)}×")
    if careers == 0:
        return
    gaps, longest, memory, held = [], [], [], []
    for _ in range(careers):
        c = runner.run([runner.cjk, "120", renderer], window=True)
        g = window_figures(runner.run([game, *game_args, "--autoplay", "steady", "--seed", "1",
                                       "--record-sound", os.devnull, "--data-dir", runner.data_dir()], window=True))
        gaps.append(g["gaps"])
        longest.append(g["longest"])
        memory.append(g["memory"] / c["memory"])
        held.append(g["memory"])
    row(f"whole career (seed 1, {careers} runs, with sound): presents over 34 ms apart", gaps, GOALS["gaps"], "",
        meets=lambda hi: hi == 0)
    note('  the longest interval between two pictures (ms)', f"{fmt(longest)}")
    row("  peak memory of the career / SDL2+ttf+CJK program's", memory, GOALS["memory"], "×")
    note("  the career's peak memory (MB)", f"{fmt(held)}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--repeats", type=int, default=5)
    ap.add_argument("--play", type=int, default=2400, help="frames of the steady bot in the paired window runs")
    ap.add_argument("--careers", type=int, default=5, help="whole windowed careers per renderer (about ten minutes each)")
    ap.add_argument("--seeds", type=int, default=50, help="headless runs; 0 leaves the headless part out")
    ap.add_argument("--renderers", default="software,gpu", help='"none": the headless rows only')
    a = ap.parse_args()
    if a.repeats < 5:
        sys.exit("at least five pairs: fewer cannot show the spread")
    with tempfile.TemporaryDirectory() as work:
        runner = Runner(a.build, work)
        if a.seeds > 0:
            headless(runner, a.seeds)
        renderers = [r for r in a.renderers.split(",") if r and r != "none"]
        if not renderers:
            return
        runner.start_display()
        try:
            for r in renderers:
                window(runner, r, a.repeats, a.play, a.careers)
        finally:
            runner.stop_display()


if __name__ == "__main__":
    main()
