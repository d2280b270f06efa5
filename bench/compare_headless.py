#!/usr/bin/env python3
"""Two builds of the game side by side, headless: each seed is run by the old
program and then by the new one (then the other way round on the next seed, so
neither always goes first), each run with a fresh save folder, over several
repeats. Prints each program's median run (wall time, and the CPU time it used,
which a busy machine disturbs less) and the new / old ratio of every repeat's
mean as min / median / max.

  compare_headless.py OLD NEW [--seeds N] [--repeats N] [--start]

--start times `--headless --frames 1` (spawn to exit, a fresh save) instead of
the whole `--headless --fast --autoplay steady` career.
"""
import argparse
import os
import statistics
import sys
import tempfile
import time


def run(argv):
    devnull = os.open(os.devnull, os.O_WRONLY)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    began = time.monotonic_ns()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                                            (os.POSIX_SPAWN_DUP2, devnull, 2)])
    _, status, usage = os.wait4(pid, 0)
    took = (time.monotonic_ns() - began) / 1e6
    os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return took, (usage.ru_utime + usage.ru_stime) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--repeats", type=int, default=5)
    ap.add_argument("--start", action="store_true", help="time --headless --frames 1 instead of a career")
    a = ap.parse_args()
    if a.repeats < 5:
        sys.exit("at least five repeats: fewer cannot show the spread")
    what = ["--headless", "--frames", "1"] if a.start else ["--headless", "--fast", "--autoplay", "steady"]
    runs = {a.old: [], a.new: []}
    cpu = {a.old: [], a.new: []}
    ratios, cpuRatios = [], []
    with tempfile.TemporaryDirectory() as work:
        n = 0
        for _ in range(a.repeats):
            sums = {a.old: 0.0, a.new: 0.0}
            cpuSums = {a.old: 0.0, a.new: 0.0}
            for seed in range(1, a.seeds + 1):
                order = (a.old, a.new) if (seed + n) % 2 else (a.new, a.old)
                for program in order:
                    n += 1
                    folder = os.path.join(work, str(n))
                    took, used = run([program, *what, "--seed", str(seed), "--data-dir", folder, "--log", os.devnull])
                    sums[program] += took
                    cpuSums[program] += used
                    runs[program].append(took)
                    cpu[program].append(used)
            ratios.append(sums[a.new] / sums[a.old])
            cpuRatios.append(cpuSums[a.new] / cpuSums[a.old])
    for label, program in (("old", a.old), ("new", a.new)):
        v, c = sorted(runs[program]), sorted(cpu[program])
        print(f"{label} {program}: median run {statistics.median(v):.2f} ms (min {v[0]:.2f}, max {v[-1]:.2f}), "
              f"CPU {statistics.median(c):.2f} ms (min {c[0]:.2f}, max {c[-1]:.2f})")
    for what, values in (("wall", ratios), ("CPU", cpuRatios)):
        r = sorted(values)
        print(f"new / old {what}, mean of each repeat's {a.seeds} seeds ({a.repeats} repeats): "
              f"min {r[0]:.3f} median {statistics.median(r):.3f} max {r[-1]:.3f}")


if __name__ == "__main__":
    main()
