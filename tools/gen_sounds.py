#!/usr/bin/env python3
"""Synthesise every sound clip of Streamer Days.

Uses the Python 3 standard library only (no numpy).  Encoding and the final
level check need two command-line tools: `oggenc` (vorbis-tools) and `sox`.

    python3 tools/gen_sounds.py            # build all clips
    python3 tools/gen_sounds.py day talk   # build only some of them

Every clip is written to content/sound/<id>.ogg (mono, 44100 Hz, Ogg Vorbis
quality 3).  All synthesis is deterministic: each clip seeds its own random
generator and gets a fixed Ogg stream serial, so re-running the script gives
byte-identical files.

Level targets: music sits at about -20 dBFS RMS, effects at about -14 dBFS RMS,
and no decoded sample goes above -1 dBFS.  Looping tracks are rendered as whole
bars at a fixed tempo; notes, echoes and reverb tails that run past the end of
the loop are wrapped around onto its start, so the loop point is seamless.

No clip starts with a step (a click out of silence), nor does a clip played once
end with one: those fade in over 2 ms after 3 ms of silence and fade out over
5 ms; a loop, which must not dip at its seam, begins at a zero crossing near its
start instead, the first one that still starts near zero once encoded.
"""

import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib
from concurrent.futures import ProcessPoolExecutor

SR = 44100
HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.normpath(os.path.join(HERE, "..", "content", "sound"))

MUSIC_RMS_DB = -20.0
EFFECT_RMS_DB = -14.0
CEILING_DB = -1.6          # limiter ceiling before encoding
MAX_PEAK_DB = -1.0         # hard requirement on the decoded file
LEAD = 0.003               # seconds of silence before a clip played once (the codec rings ahead of a sound)
FADE_IN = 0.002
FADE_OUT = 0.005
MAX_EDGE = 0.01            # largest first decoded sample, and last of a clip played once (full scale 1)
VORBIS_QUALITY = 3

# --------------------------------------------------------------------------
# Wavetables
# --------------------------------------------------------------------------

TS = 4096                  # table size (power of two)
MASK = TS - 1
TWO_PI = 2.0 * math.pi
SINE = [math.sin(TWO_PI * i / TS) for i in range(TS)]
RAD2IDX = TS / TWO_PI      # phase modulation in radians -> table index

# Harmonic recipes: shape -> (function n -> amplitude, highest harmonic).
SHAPES = {
    "sine": (lambda n: 1.0 if n == 1 else 0.0, 1),
    "tri": (lambda n: ((-1) ** ((n - 1) // 2)) / (n * n) if n % 2 else 0.0, 15),
    "square": (lambda n: 1.0 / n if n % 2 else 0.0, 25),
    "pulse25": (lambda n: math.sin(math.pi * n * 0.25) / n, 24),
    "pulse12": (lambda n: math.sin(math.pi * n * 0.125) / n, 24),
    "saw": (lambda n: 1.0 / n, 24),
    "warmsaw": (lambda n: 1.0 / (n ** 1.5), 10),
    "soft": (lambda n: {1: 1.0, 2: 0.35, 3: 0.15, 4: 0.07, 5: 0.03}.get(n, 0.0), 5),
    "flute": (lambda n: {1: 1.0, 2: 0.18, 3: 0.07, 4: 0.02}.get(n, 0.0), 4),
    "organ": (lambda n: {1: 1.0, 2: 0.5, 3: 0.3, 4: 0.2, 6: 0.1, 8: 0.06}.get(n, 0.0), 8),
    "reed": (lambda n: 1.0 / n if n % 2 else 0.45 / n, 12),
}
_TABLES = {}


def table(shape, freq):
    """A band-limited single-cycle table for `shape` played at `freq`."""
    fn, top = SHAPES[shape]
    nh = max(1, min(top, int(15000.0 / max(freq, 1.0))))
    key = (shape, nh)
    tab = _TABLES.get(key)
    if tab is None:
        amps = [(n, fn(n)) for n in range(1, nh + 1)]
        amps = [(n, a) for n, a in amps if a]
        tab = [0.0] * TS
        for n, a in amps:
            for i in range(TS):
                tab[i] += a * SINE[(i * n) & MASK]
        peak = max(abs(v) for v in tab) or 1.0
        tab = [v / peak for v in tab]
        _TABLES[key] = tab
    return tab


# --------------------------------------------------------------------------
# Notes and chords
# --------------------------------------------------------------------------

_NOTE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
_SEMI = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    m = _NOTE.match(name)
    if not m:
        raise ValueError("bad note name %r" % name)
    letter, acc, octave = m.groups()
    n = _SEMI[letter.upper()] + (1 if acc == "#" else -1 if acc == "b" else 0)
    return 12 * (int(octave) + 1) + n


def hz(m):
    if isinstance(m, str):
        m = midi(m)
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


_CHORD = re.compile(r"^([A-G][#b]?)(.*)$")
QUALITY = {
    "": [0, 4, 7], "m": [0, 3, 7], "7": [0, 4, 7, 10], "maj7": [0, 4, 7, 11],
    "m7": [0, 3, 7, 10], "sus4": [0, 5, 7], "sus2": [0, 2, 7], "add9": [0, 4, 7, 14],
    "6": [0, 4, 7, 9],
}


def chord(sym):
    """Chord symbol -> (root pitch class 0..11, intervals)."""
    m = _CHORD.match(sym)
    if not m:
        raise ValueError("bad chord %r" % sym)
    root = midi(m.group(1) + "4") - 60
    return root, QUALITY[m.group(2)]


def voicing(sym, low, count=None):
    """Chord tones as MIDI numbers stacked upward from the first root >= low."""
    root, ivs = chord(sym)
    base = low + ((root - low) % 12)
    notes = [base + i for i in ivs]
    if count:
        while len(notes) < count:
            notes.append(notes[len(notes) - len(ivs)] + 12)
        notes = notes[:count]
    return notes


def bass_root(sym, low=36):
    root, _ = chord(sym)
    return low + ((root - low) % 12)


def parse_line(text):
    """'E5:2 G5:1 -:1' -> [(offset, length, midi-or-None), ...] in steps."""
    out, pos = [], 0
    for tok in text.split():
        name, _, length = tok.partition(":")
        length = float(length) if length else 1.0
        out.append((pos, length, None if name in ("-", "r") else midi(name)))
        pos += length
    return out, pos


# --------------------------------------------------------------------------
# Sound sources (each returns a list of float samples)
# --------------------------------------------------------------------------

def voice(f, dur, shape="sine", amp=0.3, a=0.005, d=0.3, s=0.7, r=0.08,
          vib=0.0, vib_rate=5.5, vib_delay=0.15, glide_to=None, glide_time=0.1,
          phase=0.0):
    """A wavetable note with an attack/decay/sustain/release envelope.

    vib is the vibrato depth in cents; glide_to bends the pitch exponentially
    to a target frequency over glide_time seconds.
    """
    tab = table(shape, max(f, glide_to or 0.0))
    n_on = max(1, int(dur * SR))
    n_r = max(1, int(r * SR))
    n = n_on + n_r
    out = [0.0] * n
    inc = f * TS / SR
    kd = math.exp(-1.0 / (d * SR)) if d > 0 else 0.0
    na = max(1, int(a * SR))
    vd = int(vib_delay * SR)
    vinc = vib_rate * TS / SR
    vdepth = 2.0 ** (vib / 1200.0) - 1.0
    vramp = 1.0 / (0.25 * SR)
    if glide_to:
        g_n = max(1, int(glide_time * SR))
        kg = (glide_to / f) ** (1.0 / g_n)
    else:
        g_n, kg = 0, 1.0
    ph = phase * TS
    vph = 0.0
    dec = 1.0
    held = 0.0
    for i in range(n):
        if i < n_on:
            dec *= kd
            lvl = s + (1.0 - s) * dec
            if i < na:
                lvl *= i / na
            held = lvl
        else:
            lvl = held * (n - i) / n_r
        step = inc
        if vdepth and i > vd:
            vph += vinc
            depth = vdepth * min(1.0, (i - vd) * vramp)
            step = inc * (1.0 + depth * SINE[int(vph) & MASK])
        if i < g_n:
            inc *= kg
        ph += step
        out[i] = amp * lvl * tab[int(ph) & MASK]
    return out


def fm(f, dur, ratio=1.0, index=2.0, idecay=0.3, ifloor=0.0, amp=0.3,
       a=0.002, d=0.5, s=0.0, r=0.1, detune=0.0):
    """Two-operator FM note (bells, electric piano, marimba, steel drum)."""
    n_on = max(1, int(dur * SR))
    n_r = max(1, int(r * SR))
    n = n_on + n_r
    out = [0.0] * n
    cinc = f * TS / SR
    minc = (f * ratio + detune) * TS / SR
    kd = math.exp(-1.0 / (d * SR)) if d > 0 else 0.0
    ki = math.exp(-1.0 / (idecay * SR)) if idecay > 0 else 0.0
    na = max(1, int(a * SR))
    idx_scale = index * RAD2IDX
    pc = pm = 0.0
    dec = ienv = 1.0
    held = 0.0
    for i in range(n):
        if i < n_on:
            dec *= kd
            lvl = s + (1.0 - s) * dec
            if i < na:
                lvl *= i / na
            held = lvl
        else:
            lvl = held * (n - i) / n_r
        ienv *= ki
        mod = SINE[int(pm) & MASK] * idx_scale * (ifloor + (1.0 - ifloor) * ienv)
        out[i] = amp * lvl * SINE[int(pc + mod) & MASK]
        pc += cinc
        pm += minc
    return out


def pluck(f, dur, amp=0.3, bright=0.6, decay=0.996, rng=None):
    """Karplus-Strong plucked string (tuned with a fractional delay)."""
    rng = rng or random.Random(1)
    n = int(dur * SR)
    delay = SR / f
    m = int(delay - 1.0)
    frac = delay - 1.0 - m
    c0, c1, c2 = (1.0 - frac) * 0.5, 0.5, frac * 0.5
    size = m + 3
    buf = [0.0] * size
    prev = 0.0
    for i in range(size):           # excitation: low-passed noise burst
        prev = prev + bright * (rng.uniform(-1.0, 1.0) - prev)
        buf[i] = prev
    mean = sum(buf) / size
    buf = [v - mean for v in buf]
    out = [0.0] * n
    w = 0
    for i in range(n):
        y0 = buf[(w - m) % size]
        y1 = buf[(w - m - 1) % size]
        y2 = buf[(w - m - 2) % size]
        y = decay * (c0 * y0 + c1 * y1 + c2 * y2)
        w = (w + 1) % size
        buf[w] = y
        out[i] = y
    fade = min(n, int(0.01 * SR))
    for i in range(fade):
        out[n - 1 - i] *= i / fade
    peak = max(abs(v) for v in out) or 1.0
    k = amp / peak
    return [v * k for v in out]


def noise(n, rng):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


def svf(x, cutoff, q=0.7, mode="lp"):
    """Chamberlin state-variable filter; cutoff may be a number or a function
    of the sample index (for sweeps).  Keep cutoff below about 6 kHz."""
    lp = bp = 0.0
    damp = 1.0 / q
    out = [0.0] * len(x)
    const = not callable(cutoff)
    fk = 2.0 * math.sin(math.pi * min(cutoff, 6000.0) / SR) if const else 0.0
    for i, v in enumerate(x):
        if not const:
            fk = 2.0 * math.sin(math.pi * min(cutoff(i), 6000.0) / SR)
        hp = v - lp - damp * bp
        bp += fk * hp
        lp += fk * bp
        out[i] = lp if mode == "lp" else bp if mode == "bp" else hp
    return out


def onepole_lp(x, cutoff, circular=False):
    k = 1.0 - math.exp(-TWO_PI * cutoff / SR)
    y = 0.0
    if circular:                     # settle the state on a first pass
        for v in x:
            y += k * (v - y)
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += k * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff, circular=False):
    low = onepole_lp(x, cutoff, circular)
    return [a - b for a, b in zip(x, low)]


def decay_env(n, tau, attack=0.0):
    k = math.exp(-1.0 / (tau * SR))
    na = int(attack * SR)
    e, out = 1.0, [0.0] * n
    for i in range(n):
        out[i] = e * (i / na if i < na else 1.0)
        e *= k
    return out


# ---- drums ---------------------------------------------------------------

def kick(amp=0.8, f0=130.0, f1=45.0, tau=0.13, length=0.35):
    n = int(length * SR)
    out = [0.0] * n
    ph = 0.0
    kf = math.exp(-1.0 / (0.035 * SR))
    ka = math.exp(-1.0 / (tau * SR))
    e, sweep = 1.0, 1.0
    for i in range(n):
        f = f1 + (f0 - f1) * sweep
        sweep *= kf
        ph += f * TS / SR
        out[i] = amp * e * SINE[int(ph) & MASK] * min(1.0, i / 40.0)
        e *= ka
    fade(out, 0.0, 0.02)
    return out


def snare(rng, amp=0.5, tau=0.06, tone=190.0, length=0.22):
    n = int(length * SR)
    nz = highpass(svf(noise(n, rng), 5000.0, 0.8), 900.0)
    env = decay_env(n, tau)
    tenv = decay_env(n, 0.035)
    out = [0.0] * n
    for i in range(n):
        out[i] = amp * (0.8 * nz[i] * env[i] + 0.5 * tenv[i] * SINE[int(i * tone * TS / SR) & MASK])
    fade(out, 0.0, 0.02)
    return out


def hat(rng, amp=0.25, tau=0.018, length=0.08):
    n = int(length * SR)
    nz = noise(n + 2, rng)
    env = decay_env(n, tau)
    out = [amp * 0.5 * (nz[i + 2] - 2.0 * nz[i + 1] + nz[i]) * env[i] for i in range(n)]
    fade(out, 0.0, 0.01)
    return out


def clap(rng, amp=0.45):
    n = int(0.2 * SR)
    nz = svf(noise(n, rng), 1400.0, 1.5, "bp")
    out = [0.0] * n
    for t0, tau in ((0.0, 0.006), (0.011, 0.006), (0.022, 0.05)):
        start = int(t0 * SR)
        k = math.exp(-1.0 / (tau * SR))
        e = 1.0
        for i in range(start, n):
            out[i] += amp * 1.6 * nz[i] * e
            e *= k
    fade(out, 0.0, 0.02)
    return out


def tom(f, amp=0.5, tau=0.16):
    return voice(f, 0.02, "sine", amp, a=0.001, d=tau, s=0.0, r=0.35, glide_to=f * 0.7, glide_time=0.3)


def shaker(rng, amp=0.12, length=0.09):
    n = int(length * SR)
    nz = highpass(noise(n, rng), 4000.0)
    env = decay_env(n, 0.025, attack=0.012)
    out = [amp * v * e for v, e in zip(nz, env)]
    fade(out, 0.0, 0.01)
    return out


def crash(rng, amp=0.22, length=1.6):
    n = int(length * SR)
    nz = noise(n + 1, rng)
    env = decay_env(n, 0.5)
    out = [amp * (nz[i + 1] - nz[i]) * env[i] for i in range(n)]
    fade(out, 0.0, 0.2)
    return out


def woodblock(f=900.0, amp=0.35):
    return fm(f, 0.06, ratio=1.48, index=1.2, idecay=0.02, amp=amp, d=0.03, r=0.02)


# --------------------------------------------------------------------------
# Mixing helpers
# --------------------------------------------------------------------------

def fade(x, t_in, t_out):
    n = len(x)
    ni = min(n, int(t_in * SR))
    no = min(n, int(t_out * SR))
    for i in range(ni):
        x[i] *= i / ni
    for i in range(no):
        x[n - 1 - i] *= i / no
    return x


class Track:
    """A mono mix buffer; in loop mode anything written past the end wraps."""

    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * SR))
        self.x = [0.0] * self.n
        self.loop = loop

    def add(self, start, samples, gain=1.0):
        x, n = self.x, self.n
        if isinstance(start, float):
            start = int(round(start * SR))
        if self.loop:
            for i, v in enumerate(samples):
                x[(start + i) % n] += v * gain
        else:
            end = min(n, start + len(samples))
            for i in range(max(0, start), end):
                x[i] += samples[i - start] * gain


def reverb(x, wet=0.25, room=0.8, damp=0.3, circular=False):
    """Small Schroeder/Freeverb-style mono reverb.  In circular mode the
    signal runs through twice so the tail of the loop lands on its start."""
    combs = [1116, 1188, 1277, 1356, 1422, 1491]
    aps = [556, 441, 341]
    src = x + x if circular else x
    n = len(src)
    acc = [0.0] * n
    for dly in combs:
        buf = [0.0] * dly
        j, filt = 0, 0.0
        for i in range(n):
            o = buf[j]
            filt = o * (1.0 - damp) + filt * damp
            buf[j] = src[i] * 0.015 + filt * room
            acc[i] += o
            j += 1
            if j == dly:
                j = 0
    for dly in aps:
        buf = [0.0] * dly
        j = 0
        for i in range(n):
            b = buf[j]
            v = acc[i]
            buf[j] = v + b * 0.5
            acc[i] = b - v
            j += 1
            if j == dly:
                j = 0
    if circular:
        acc = acc[len(x):]
    return [d + wet * 3.0 * w for d, w in zip(x, acc)]


# --------------------------------------------------------------------------
# A small step sequencer for the music
# --------------------------------------------------------------------------

class Song:
    def __init__(self, bpm, bars, loop=False, tail=0.0, spb=2, beats=4, swing=0.0):
        self.beat = 60.0 / bpm
        self.step = self.beat / spb
        self.spb = spb
        self.bar_steps = spb * beats
        self.bars = bars
        self.swing = swing
        self.loop = loop
        self.seconds = bars * self.bar_steps * self.step + (0.0 if loop else tail)
        self.buses = {}

    def bus(self, name):
        if name not in self.buses:
            self.buses[name] = Track(self.seconds, self.loop)
        return self.buses[name]

    def t(self, step):
        """Time in seconds of a (possibly fractional) step, with swing applied
        to the off-beat steps."""
        whole = math.floor(step + 1e-9)
        sec = step * self.step
        if self.swing and whole % 2 == 1 and abs(step - whole) < 1e-9:
            sec += self.swing * self.step
        return sec

    def put(self, bus, step, samples, gain=1.0):
        self.bus(bus).add(int(round(self.t(step) * SR)), samples, gain)

    def melody(self, bus, bars, first_bar, render, unit=1.0):
        """Play one text line per bar; render(midi, seconds, step) -> samples."""
        for b, text in enumerate(bars):
            notes, total = parse_line(text)
            if abs(total * unit - self.bar_steps) > 1e-6:
                raise ValueError("bar %d (%s) lasts %g steps" % (first_bar + b, text, total * unit))
            base = (first_bar + b) * self.bar_steps
            for off, length, m in notes:
                if m is None:
                    continue
                step = base + off * unit
                self.put(bus, step, render(m, length * unit * self.step, step))

    def chords_per_bar(self, progression):
        """['C', 'Am F', ...] -> [(first_step, steps, symbol), ...]"""
        out = []
        for b, text in enumerate(progression):
            syms = text.split()
            span = self.bar_steps / len(syms)
            for k, sym in enumerate(syms):
                out.append((b * self.bar_steps + k * span, span, sym))
        return out

    def render(self, post=None):
        total = [0.0] * int(round(self.seconds * SR))
        for name, track in self.buses.items():
            x = track.x
            if post and name in post:
                x = post[name](x)
            for i, v in enumerate(x):
                total[i] += v
        return total


# --------------------------------------------------------------------------
# Music
# --------------------------------------------------------------------------

def ep(m, sec, amp=0.12):
    """Soft electric piano."""
    f = hz(m)
    return fm(f, sec, ratio=1.0, index=1.3, idecay=0.25, ifloor=0.15, amp=amp,
              a=0.003, d=0.9, s=0.25, r=0.25, detune=0.4)


def bell(m, sec, amp=0.1):
    f = hz(m)
    return fm(f, sec, ratio=3.5, index=2.2, idecay=0.25, amp=amp, a=0.001, d=0.45, s=0.0, r=0.3)


def marimba(m, sec, amp=0.2):
    f = hz(m)
    return fm(f, min(sec, 0.4), ratio=4.0, index=1.6, idecay=0.02, amp=amp,
              a=0.001, d=0.18, s=0.0, r=0.05)


def pad(m, sec, amp=0.05, shape="soft", a=0.5, r=0.8):
    f = hz(m)
    out = None
    for cents, ph in ((-7.0, 0.0), (0.0, 0.33), (7.0, 0.67)):
        v = voice(f * 2 ** (cents / 1200.0), sec, shape, amp, a=a, d=1.0, s=0.8, r=r, phase=ph)
        out = v if out is None else [p + q for p, q in zip(out, v)]
    return out


def main_theme():
    """Title/menu loop: lo-fi chiptune pop in C, 120 bpm, 36 bars (72 s): the tune,
    a second section that answers it from F, then the tune again with its sparkle."""
    rng = random.Random(11)
    s = Song(120, 36, loop=True, spb=2, swing=0.12)
    prog_a = ["C", "G", "Am", "F", "C", "G", "Am", "F", "F", "G", "Em Am", "Dm G"]
    lead_a = [
        "G5:1 E5:1 G5:2 C6:2 B5:1 A5:1", "G5:3 D5:1 -:2 B4:1 D5:1",
        "E5:1 C5:1 E5:2 A5:2 G5:1 E5:1", "F5:3 E5:1 D5:2 C5:1 D5:1",
        "G5:1 E5:1 G5:2 C6:2 D6:1 E6:1", "D6:3 B5:1 -:2 G5:1 B5:1",
        "C6:1 A5:1 E5:2 A5:2 B5:1 C6:1", "A5:2 F5:2 G5:3 -:1",
        "A5:2 C6:2 A5:1 G5:1 F5:2", "G5:1 A5:1 B5:2 D6:3 -:1",
        "E6:2 D6:1 C6:1 B5:1 C6:1 A5:2", "F5:2 E5:1 D5:1 G5:2 B4:1 D5:1",
    ]
    prog_b = ["F", "G", "Em", "Am", "Dm", "G", "C", "Am", "F", "G", "Am F", "Dm G"]
    lead_b = [
        "A5:2 G5:1 F5:1 E5:2 C5:2", "D5:2 E5:1 F5:1 G5:3 -:1",
        "B4:1 C5:1 D5:1 E5:1 G5:2 E5:2", "A5:4 -:2 C5:1 E5:1",
        "F5:2 A5:2 D6:2 C6:1 A5:1", "B5:3 G5:1 D5:2 -:2",
        "E5:1 G5:1 C6:2 B5:1 A5:1 G5:2", "A5:3 E5:1 C5:2 E5:2",
        "F5:1 G5:1 A5:2 C6:2 A5:2", "G5:1 A5:1 B5:2 D6:2 B5:2",
        "C6:2 E5:2 A5:2 C6:2", "D6:2 C6:1 B5:1 G5:3 -:1",
    ]
    # (first bar, chords, tune, first chord of the chip sparkle)
    for first, prog, lead, sparkle in ((0, prog_a, lead_a, 4), (12, prog_b, lead_b, 8), (24, prog_a, lead_a, 0)):
        chords = [(step + first * s.bar_steps, span, sym) for step, span, sym in s.chords_per_bar(prog)]
        for step, span, sym in chords:
            # bass: triangle, root / octave / fifth
            root = bass_root(sym, 36)
            fifth = root + 7
            if span >= 8:
                pat = [(0, 3, root), (3, 1, root), (4, 2, fifth), (6, 1, root + 12), (7, 1, fifth)]
            else:
                pat = [(0, 2, root), (2, 1, root + 12), (3, 1, fifth)]
            for off, ln, m in pat:
                s.put("bass", step + off, voice(hz(m), ln * s.step * 0.85, "tri", 0.3,
                                                a=0.004, d=0.25, s=0.6, r=0.05))
            # electric piano chords, syncopated
            notes = voicing(sym, 55, 4)
            hits = [(0, 3), (3, 5)] if span >= 8 else [(0, 2), (2, 2)]
            for off, ln in hits:
                for k, m in enumerate(notes):
                    s.put("keys", step + off + k * 0.03, ep(m, ln * s.step, 0.065))
        for step, span, sym in chords[sparkle:]:
            notes = voicing(sym, 72, 4)
            order = [0, 1, 2, 3, 2, 1, 0, 1]
            for k in range(int(span * 2)):
                m = notes[order[k % len(order)]]
                s.put("arp", step + k * 0.5, voice(hz(m), 0.05, "pulse12", 0.11, a=0.002, d=0.05, s=0.0, r=0.03))
        s.melody("lead", lead, first, lambda m, sec, st: voice(hz(m), sec * 0.9, "pulse25", 0.28,
                                                               a=0.008, d=0.2, s=0.6, r=0.07, vib=14, vib_delay=0.18))
    # drums
    k_s, sn_s = kick(0.62), snare(rng, 0.3)
    hats = [hat(rng, 0.12) for _ in range(4)]
    for bar in range(s.bars):
        b = bar * 8
        for st in (0, 5):
            s.put("drums", b + st, k_s)
        for st in (2, 6):
            s.put("drums", b + st, sn_s)
        for st in range(8):
            s.put("drums", b + st, hats[st % 4], 1.0 if st % 2 else 0.6)
        if bar % 12 == 11:
            s.put("drums", b + 7, sn_s, 0.6)
            s.put("drums", b + 7.5, sn_s, 0.8)
    mix = s.render(post={
        "lead": lambda x: reverb(x, 0.2, circular=True),
        "keys": lambda x: reverb(x, 0.3, circular=True),
    })
    # lo-fi warmth: roll the top end off a little
    return onepole_lp(mix, 7000.0, circular=True)


def stream_theme():
    """TV show / stream loop: upbeat news-show in D, 140 bpm, 48 bars (82 s): the
    headline tune, a second section that turns to the relative minor, the tune again."""
    rng = random.Random(22)
    s = Song(140, 48, loop=True, spb=4)
    prog_a = ["D", "Bm", "G", "A", "D", "F#m", "G", "A",
              "Bm", "G", "D", "A", "G", "A", "D", "A"]
    lead_a = [
        "D5:1 -:1 D5:1 F#5:1 A5:3 -:1", "B5:2 A5:1 F#5:1 D5:2 F#5:2",
        "G5:3 B5:1 D6:2 B5:2", "A5:3 G5:1 F#5:2 E5:2",
        "D5:1 -:1 D5:1 F#5:1 A5:3 -:1", "C#6:2 A5:1 F#5:1 C#5:2 F#5:2",
        "B5:2 A5:2 G5:2 B5:2", "A5:6 -:2",
        "F#5:2 B5:2 D6:2 B5:2", "G5:2 B5:2 D6:3 -:1",
        "A5:2 F#5:2 D6:2 A5:2", "E5:2 A5:2 C#6:3 -:1",
        "D6:2 B5:1 G5:1 D6:2 B5:2", "C#6:2 A5:1 E5:1 C#6:2 A5:2",
        "D6:3 A5:1 F#5:2 D5:2", "E5:2 F#5:2 G5:2 A5:2",
    ]
    prog_b = ["G", "A", "F#m", "Bm", "G", "A", "D", "D",
              "Em", "F#m", "G", "A", "Bm", "G", "E", "A"]
    lead_b = [
        "B5:2 A5:2 G5:2 F#5:2", "E5:2 F#5:1 G5:1 A5:4",
        "F#5:3 E5:1 C#5:2 A4:2", "B4:4 D5:2 F#5:2",
        "G5:2 B5:2 D6:3 -:1", "C#6:2 A5:2 E5:2 C#6:2",
        "D6:4 A5:2 F#5:2", "D5:6 -:2",
        "E5:2 G5:2 B5:2 G5:2", "F#5:2 A5:2 C#6:3 -:1",
        "B5:2 G5:2 D5:2 G5:2", "A5:2 E5:2 C#5:2 E5:2",
        "F#5:2 D5:2 B4:2 D5:2", "G5:2 B5:2 D6:2 B5:2",
        "G#5:2 B5:2 E6:3 -:1", "C#6:2 A5:2 E5:2 G5:2",
    ]

    def lead_note(m, sec, st):
        a = bell(m, sec, 0.1)
        b = voice(hz(m), sec, "reed", 0.1, a=0.01, d=0.15, s=0.55, r=0.3, vib=10, vib_delay=0.2)
        if len(b) < len(a):
            b += [0.0] * (len(a) - len(b))
        return [p + q for p, q in zip(b, a + [0.0] * (len(b) - len(a)))]

    for first, prog, lead in ((0, prog_a, lead_a), (16, prog_b, lead_b), (32, prog_a, lead_a)):
        for k_bar, sym in enumerate(prog):
            bar = first + k_bar
            b = bar * 16
            root = bass_root(sym, 38)
            for k, m in enumerate([root, root, root + 12, root, root, root, root + 12, root]):
                s.put("bass", b + 2 * k, voice(hz(m), s.step * 1.4, "warmsaw", 0.26,
                                               a=0.003, d=0.12, s=0.4, r=0.04))
            notes = voicing(sym, 62, 3)
            stabs = [(0, 3), (6, 2)] if bar % 4 != 3 else [(0, 3), (6, 2), (10, 2), (12, 3)]
            for off, ln in stabs:
                for m in notes:
                    s.put("stabs", b + off, voice(hz(m), ln * s.step, "saw", 0.09,
                                                  a=0.006, d=0.08, s=0.45, r=0.06))
            tick = voicing(sym, 74, 3)
            for k in range(16):
                m = tick[[0, 1, 2, 1][k % 4]]
                s.put("ticker", b + k, voice(hz(m), 0.03, "pulse25", 0.065 if k % 2 else 0.09,
                                             a=0.001, d=0.04, s=0.0, r=0.02))
        s.melody("lead", lead, first, lead_note, unit=2)
    k_s, sn_s, cl_s = kick(0.6, tau=0.11), snare(rng, 0.22), clap(rng, 0.28)
    hats = [hat(rng, 0.09) for _ in range(4)]
    ohat = hat(rng, 0.08, tau=0.09, length=0.2)
    crash_s = crash(rng, 0.12)
    for bar in range(s.bars):
        b = bar * 16
        for st in (0, 4, 8, 12):
            s.put("drums", b + st, k_s)
        for st in (4, 12):
            s.put("drums", b + st, sn_s)
            s.put("drums", b + st, cl_s)
        for st in range(16):
            if st % 4 == 2:
                s.put("drums", b + st, ohat)
            else:
                s.put("drums", b + st, hats[st % 4], 0.8 if st % 2 else 1.0)
        if bar % 16 in (0, 8):
            s.put("drums", b, crash_s)
        if bar % 16 == 15:
            for k, f in enumerate((220.0, 180.0, 150.0, 120.0)):
                s.put("drums", b + 12 + k, tom(f, 0.35))
    return s.render(post={"lead": lambda x: reverb(x, 0.18, circular=True),
                          "stabs": lambda x: reverb(x, 0.15, circular=True)})


def epilogue_theme():
    """Ending dialogue loop: warm and emotional, 76 bpm, 24 bars (76 s), no drums: the
    theme, a second section that lingers in A minor, the theme again."""
    rng = random.Random(33)
    s = Song(76, 24, loop=True, spb=2)
    prog_a = ["F", "G", "Em", "Am", "Dm", "G", "C", "C7"]
    lead_a = [
        "C6:3 A5:1 G5:2 F5:2", "B5:3 A5:1 G5:4",
        "G5:3 E5:1 D5:2 E5:2", "E5:6 -:2",
        "F5:3 E5:1 D5:2 A5:2", "G5:3 F5:1 D5:2 B4:2",
        "C5:2 E5:2 G5:2 C6:2", "Bb5:4 A5:2 G5:2",
    ]
    prog_b = ["Am", "Em", "F", "C", "Dm", "Em", "F", "G"]
    lead_b = [
        "E5:3 C5:1 A4:2 C5:2", "B4:3 G4:1 E5:4",
        "F5:3 E5:1 C5:2 A4:2", "G4:6 -:2",
        "A4:2 D5:2 F5:2 A5:2", "G5:3 E5:1 B4:2 E5:2",
        "A5:3 G5:1 F5:2 C5:2", "D5:4 B4:2 G4:2",
    ]
    for first, prog, lead in ((0, prog_a, lead_a), (8, prog_b, lead_b), (16, prog_a, lead_a)):
        for k_bar, sym in enumerate(prog):
            b = (first + k_bar) * 8
            for m in voicing(sym, 53, 4):
                s.put("pad", b, pad(m, s.step * 8, 0.022, "soft", a=0.7, r=1.2))
            root = bass_root(sym, 36)
            s.put("bass", b, voice(hz(root), s.step * 5.5, "soft", 0.28, a=0.02, d=1.5, s=0.5, r=0.4))
            s.put("bass", b + 6, voice(hz(root + 7), s.step * 1.8, "soft", 0.2, a=0.02, d=0.6, s=0.5, r=0.2))
            notes = voicing(sym, 60, 4) + [voicing(sym, 72, 1)[0]]
            order = [0, 1, 2, 4, 3, 2, 1, 2]
            for k in range(8):
                m = notes[order[k]]
                s.put("keys", b + k, ep(m, s.step * 1.6, 0.055 if k % 2 else 0.07))
            s.put("shaker", b + 2, shaker(rng, 0.18))
            s.put("shaker", b + 6, shaker(rng, 0.18))
        s.melody("lead", lead, first, lambda m, sec, st: voice(hz(m), sec * 0.95, "flute", 0.11,
                                                               a=0.07, d=0.6, s=0.75, r=0.3, vib=12, vib_delay=0.25))
    return s.render(post={"lead": lambda x: reverb(x, 0.35, room=0.84, circular=True),
                          "keys": lambda x: reverb(x, 0.3, room=0.84, circular=True),
                          "pad": lambda x: reverb(x, 0.25, circular=True)})


def ending_theme():
    """Credits: warm and celebratory, G major, 112 bpm, 16 bars + final chord."""
    rng = random.Random(44)
    s = Song(112, 17, loop=False, tail=1.6, spb=2)
    prog = ["G", "C", "G", "D", "Em", "C", "G", "D", "Em", "C",
            "Am", "D", "Bm Em", "C D", "C", "D", "G"]
    for step, span, sym in s.chords_per_bar(prog):
        bar = int(step // 8)
        final = bar == 16
        length = (8 + 14) * s.step if final else span * s.step
        for m in voicing(sym, 55, 4):
            s.put("pad", step, pad(m, length, 0.018, "soft", a=0.4, r=1.0 if not final else 1.8))
        if bar >= 2:
            root = bass_root(sym, 38)
            if final:
                s.put("bass", step, voice(hz(root), 3.0, "tri", 0.32, a=0.01, d=1.0, s=0.3, r=1.2))
            elif span >= 8:
                for off, ln, m in [(0, 2, root), (2, 1, root), (3, 1, root + 12), (4, 2, root + 7), (6, 2, root + 12)]:
                    s.put("bass", step + off, voice(hz(m), ln * s.step * 0.85, "tri", 0.32, a=0.004, d=0.3, s=0.6, r=0.05))
            else:
                for off, ln, m in [(0, 2, root), (2, 2, root + 7)]:
                    s.put("bass", step + off, voice(hz(m), ln * s.step * 0.85, "tri", 0.32, a=0.004, d=0.3, s=0.6, r=0.05))
        notes = voicing(sym, 60, 4)
        if final:
            for k, m in enumerate(notes + [notes[0] + 12, notes[1] + 12]):
                s.put("keys", step + k * 0.25, bell(m, 2.0, 0.06))
            s.put("keys", step, ep(notes[0], 3.0, 0.06))
        else:
            order = [0, 1, 2, 3, 2, 1, 2, 3]
            for k in range(int(span)):
                s.put("keys", step + k, ep(notes[order[k]], s.step * 1.5, 0.05 if k % 2 else 0.062))
        if bar >= 10 and not final:
            hi = voicing(sym, 76, 3)
            for k in range(int(span) * 2):
                s.put("arp", step + k * 0.5, voice(hz(hi[k % 3]), 0.05, "pulse12", 0.09, a=0.002, d=0.05, s=0.0, r=0.03))
    for bar in range(2):   # intro bells
        for k, m in enumerate(voicing(prog[bar], 67, 4)):
            s.put("keys", bar * 8 + k * 2, bell(m, 0.8, 0.06))
    lead = [
        "D5:2 G5:2 B5:3 A5:1", "A5:4 F#5:2 D5:2", "G5:2 B5:2 E6:3 D6:1", "C6:2 B5:2 A5:2 G5:2",
        "D5:2 G5:2 B5:3 A5:1", "A5:2 D6:2 F#5:2 A5:2", "B5:3 C6:1 B5:2 G5:2", "A5:2 G5:2 E5:2 D5:2",
        "C6:3 B5:1 A5:2 E5:2", "F#5:2 A5:2 D6:4", "D6:2 B5:2 E6:2 B5:2", "C6:2 A5:2 D6:2 F#5:2",
        "E6:3 D6:1 C6:2 E6:2", "D6:2 C6:1 B5:1 A5:2 F#5:2", "G5:8",
    ]

    def lead_note(m, sec, st):
        if st >= 16 * 8:
            sec = 2.6
        a = voice(hz(m), sec * 0.95, "pulse25", 0.24, a=0.01, d=0.3, s=0.6, r=0.12, vib=12, vib_delay=0.2)
        if st >= 6 * 8:      # second time round: double with bells an octave up
            b = bell(m + 12, sec, 0.06)
            a = [p + (b[i] if i < len(b) else 0.0) for i, p in enumerate(a)]
        return a

    s.melody("lead", lead, 2, lead_note)
    k_s, sn_s = kick(0.6), snare(rng, 0.26)
    hats = [hat(rng, 0.1) for _ in range(4)]
    crash_s = crash(rng, 0.14, 2.4)
    for bar in range(2, 16):
        b = bar * 8
        for st in (0, 4) if bar < 6 else (0, 3, 4):
            s.put("drums", b + st, k_s)
        if bar >= 6:
            for st in (2, 6):
                s.put("drums", b + st, sn_s)
        for st in range(8):
            s.put("drums", b + st, hats[st % 4], 1.0 if st % 2 == 0 else 0.6)
        if bar in (2, 6, 10):
            s.put("drums", b, crash_s)
        if bar == 15:
            for k, f in enumerate((200.0, 170.0, 140.0, 115.0)):
                s.put("drums", b + 4 + k, tom(f, 0.35))
    s.put("drums", 16 * 8, crash_s, 1.3)
    s.put("drums", 16 * 8, kick(0.7))
    out = s.render(post={"lead": lambda x: reverb(x, 0.22),
                         "keys": lambda x: reverb(x, 0.28),
                         "pad": lambda x: reverb(x, 0.25)})
    return fade(out, 0.0, 1.2)


def news_cue():
    """Studying: light, curious marimba line over a ticking clock (~5 s)."""
    s = Song(116, 2, loop=False, tail=1.2, spb=2)
    line = ["F5:1 A5:1 C6:1 A5:1 F5:1 A5:1 C6:1 D6:1", "D6:1 Bb5:1 F5:1 Bb5:1 C6:1 G5:1 E5:1 G5:1"]
    s.melody("lead", line, 0, lambda m, sec, st: marimba(m, sec, 0.22))
    for step, sym in ((0, "F"), (4, "F"), (8, "Bb"), (12, "C")):
        root = bass_root(sym, 41)
        s.put("bass", step, voice(hz(root), s.step * 0.5, "tri", 0.3, a=0.003, d=0.08, s=0.0, r=0.05))
        s.put("bass", step + 2, voice(hz(root + 7), s.step * 0.5, "tri", 0.24, a=0.003, d=0.08, s=0.0, r=0.05))
        for m in voicing(sym, 60, 3):
            s.put("keys", step + 1, ep(m, s.step * 0.8, 0.045))
            s.put("keys", step + 3, ep(m, s.step * 0.8, 0.045))
    for k in range(16):
        s.put("tick", k, woodblock(1400.0 if k % 2 else 1050.0, 0.12))
    # final chord
    for k, m in enumerate([midi("F4"), midi("A4"), midi("C5"), midi("F5")]):
        s.put("keys", 16 + k * 0.15, bell(m + 12, 1.0, 0.05))
        s.put("keys", 16, ep(m, 1.0, 0.06))
    s.put("bass", 16, voice(hz("F2"), 0.9, "tri", 0.3, a=0.005, d=0.5, s=0.3, r=0.3))
    return fade(s.render(post={"lead": lambda x: reverb(x, 0.2), "keys": lambda x: reverb(x, 0.2)}), 0.0, 0.4)


def rest_cue():
    """Holiday: relaxed ukulele strums and steel drum (~5.5 s)."""
    rng = random.Random(55)
    s = Song(100, 2, loop=False, tail=0.8, spb=2)
    chords = [(0, "C"), (4, "Am"), (8, "F"), (12, "G"), (14, "C")]
    for idx, (step, sym) in enumerate(chords):
        span = (chords[idx + 1][0] if idx + 1 < len(chords) else 18) - step
        strums = [0, 1.5, 3] if span == 4 else [0, 1] if idx < len(chords) - 1 else [0]
        for st in strums:
            if st >= span:
                continue
            notes = voicing(sym, 60, 4)
            up = st % 1 != 0
            order = notes[::-1] if up else notes
            for k, m in enumerate(order):
                ring = 2.0 if idx == len(chords) - 1 else span * s.step
                s.put("uke", step + st + k * 0.04, pluck(hz(m), ring, 0.15 if up else 0.2, bright=0.5, decay=0.995, rng=rng))
        root = bass_root(sym, 36)
        s.put("bass", step, voice(hz(root), s.step * min(span, 3) * 0.8, "soft", 0.26, a=0.01, d=0.4, s=0.5, r=0.2))
    line = ["E5:2 G5:1 A5:1 C6:2 A5:2", "A5:1 F5:1 A5:1 C6:1 B5:1 D6:1 C6:2"]

    def steel(m, sec, st):
        if st >= 14:
            sec = 1.6
        return fm(hz(m), sec, ratio=2.0, index=1.0, idecay=0.12, ifloor=0.2, amp=0.16, a=0.002, d=0.35, s=0.15, r=0.3)

    s.melody("lead", line, 0, steel)
    for k in range(14):
        s.put("shaker", k, shaker(rng, 0.22 if k % 2 else 0.14))
    return fade(s.render(post={"lead": lambda x: reverb(x, 0.25), "uke": lambda x: reverb(x, 0.15)}), 0.0, 0.5)


def shop_cue():
    """Shopping: bouncy oom-pah with a staccato chip melody (~5 s)."""
    rng = random.Random(66)
    s = Song(150, 3, loop=False, tail=0.5, spb=2)
    chords = [(0, 8, "G"), (8, 4, "C"), (12, 4, "D"), (16, 4, "G")]
    for step, span, sym in chords:
        root = bass_root(sym, 36)
        for k in range(0, span, 2):
            m = root if k % 4 == 0 else root + 7
            s.put("bass", step + k, voice(hz(m), s.step * 0.7, "tri", 0.33, a=0.003, d=0.1, s=0.4, r=0.04))
            for n in voicing(sym, 60, 3):
                s.put("keys", step + k + 1, marimba(n, s.step * 0.5, 0.07))
    line = ["D5:1 G5:1 B5:1 G5:1 A5:1 B5:1 D6:2", "E6:1 D6:1 C6:1 E6:1 D6:1 C6:1 B5:1 A5:1",
            "G5:1 B5:1 D6:1 B5:1 G6:2 -:2"]
    s.melody("lead", line, 0, lambda m, sec, st: voice(hz(m), min(sec, 0.4) * 0.6 if st < 20 else 0.35, "pulse25", 0.25,
                                                       a=0.003, d=0.08, s=0.4, r=0.05 if st < 20 else 0.3))
    cl_s, hats = clap(rng, 0.25), [hat(rng, 0.1) for _ in range(4)]
    for bar in range(3):
        b = bar * 8
        if bar < 2:
            for st in (2, 6):
                s.put("drums", b + st, cl_s)
        for st in range(8 if bar < 2 else 4):
            s.put("drums", b + st, hats[st % 4], 1.0 if st % 2 else 0.5)
    s.put("drums", 0, kick(0.5))
    s.put("drums", 20, kick(0.55))
    # final stinger: G chord stab with a bell
    for m in voicing("G", 55, 4):
        s.put("keys", 20, marimba(m, 0.4, 0.1))
        s.put("keys", 20, bell(m + 12, 0.5, 0.03))
    s.put("bass", 20, voice(hz("G2"), 0.2, "tri", 0.35, a=0.003, d=0.2, s=0.3, r=0.15))
    return fade(s.render(post={"lead": lambda x: reverb(x, 0.12)}), 0.0, 0.2)


def gameover_cue():
    """Game over: slow, gentle music-box line over F - E - Am (~4 s)."""
    t = Track(4.2)
    q = 60.0 / 70.0
    for start, sym, ln in ((0.0, "F", 1.5), (1.5 * q, "E", 1.5), (3 * q, "Am", 1.75)):
        for m in voicing(sym, 52, 4):
            t.add(start * 1.0, pad(m, ln * q if sym != "Am" else 1.0, 0.03, "soft", a=0.25, r=0.9 if sym != "Am" else 1.4))
        t.add(start, voice(hz(bass_root(sym, 36)), ln * q * 0.9, "soft", 0.2, a=0.05, d=1.0, s=0.5, r=0.5))
    notes = [("E5", 0.0, 0.5), ("D5", 0.5, 0.5), ("C5", 1.0, 1.0), ("B4", 2.0, 0.5),
             ("G#4", 2.5, 0.5), ("A4", 3.0, 1.75)]
    for name, beat, ln in notes:
        m = midi(name)
        t.add(beat * q, fm(hz(m), ln * q, ratio=3.0, index=1.1, idecay=0.3, amp=0.14, a=0.002, d=0.8, s=0.1, r=0.5))
        t.add(beat * q, fm(hz(m + 12), ln * q, ratio=3.5, index=0.8, idecay=0.2, amp=0.03, a=0.002, d=0.4, s=0.0, r=0.3))
    return fade(reverb(t.x, 0.3, room=0.82), 0.0, 0.6)


# --------------------------------------------------------------------------
# Effects
# --------------------------------------------------------------------------

def mixdown(seconds, parts):
    t = Track(seconds)
    for start, samples, *gain in parts:
        t.add(float(start), samples, gain[0] if gain else 1.0)
    return t.x


def logo_fx():
    """Studio jingle: rising bell triad, shimmering chord and a soft whoosh."""
    rng = random.Random(77)
    parts = []
    for k, name in enumerate(("G4", "C5", "E5", "G5")):
        parts.append((k * 0.09, bell(midi(name), 0.3, 0.2)))
        parts.append((k * 0.09, voice(hz(name), 0.12, "pulse25", 0.07, a=0.002, d=0.06, s=0.2, r=0.05)))
    for name in ("C5", "E5", "G5", "C6"):
        parts.append((0.36, fm(hz(name), 0.7, ratio=1.0, index=1.5, idecay=0.3, ifloor=0.1,
                               amp=0.11, a=0.01, d=0.6, s=0.35, r=0.4)))
        parts.append((0.36, voice(hz(name) * 2, 0.6, "sine", 0.03, a=0.05, d=0.5, s=0.3, r=0.4, vib=15, vib_delay=0.05)))
    parts.append((0.36, voice(hz("C3"), 0.5, "soft", 0.25, a=0.01, d=0.4, s=0.3, r=0.4)))
    n = int(0.45 * SR)
    sw = svf(noise(n, rng), lambda i: 500.0 + 3500.0 * i / n, 2.0, "bp")
    env = [math.sin(math.pi * i / n) ** 2 for i in range(n)]
    parts.append((0.0, [0.08 * a * b for a, b in zip(sw, env)]))
    out = mixdown(1.5, parts)
    return fade(reverb(out, 0.2), 0.0, 0.25)


def button_fx():
    """Crisp UI click."""
    rng = random.Random(88)
    click = voice(2400.0, 0.004, "sine", 0.6, a=0.0005, d=0.012, s=0.0, r=0.02, glide_to=1300.0, glide_time=0.02)
    tick = [v * e for v, e in zip(highpass(noise(int(0.006 * SR), rng), 3000.0), decay_env(int(0.006 * SR), 0.0015))]
    body = voice(950.0, 0.006, "tri", 0.45, a=0.0008, d=0.02, s=0.0, r=0.035, glide_to=700.0, glide_time=0.03)
    return fade(mixdown(0.06, [(0.0, click), (0.0, tick, 0.5), (0.0005, body)]), 0.0, 0.01)


def monitor_fx():
    """TV switching on: static crackle, rising zap and a fading mains hum."""
    rng = random.Random(99)
    n = int(0.7 * SR)
    nz = noise(n, rng)
    stat = highpass(nz, 1500.0)
    senv = decay_env(n, 0.07, attack=0.004)
    static = [0.25 * v * e for v, e in zip(stat, senv)]
    zap = voice(180.0, 0.12, "saw", 0.22, a=0.003, d=0.1, s=0.3, r=0.08, glide_to=2200.0, glide_time=0.16)
    hum = voice(100.0, 0.45, "warmsaw", 0.2, a=0.04, d=0.2, s=0.6, r=0.2)
    hum = svf(hum, 900.0, 0.7)
    whine = voice(7800.0, 0.5, "sine", 0.02, a=0.05, d=0.3, s=0.5, r=0.15)
    thump = voice(70.0, 0.05, "sine", 0.4, a=0.002, d=0.08, s=0.0, r=0.1, glide_to=45.0, glide_time=0.1)
    out = mixdown(0.7, [(0.0, static), (0.0, thump), (0.02, zap), (0.06, hum), (0.1, whine)])
    return fade(out, 0.0, 0.08)


def on_fx():
    """Bright ding as the presenter appears."""
    parts = [(0.0, fm(hz("E6"), 0.5, ratio=2.0, index=1.2, idecay=0.08, ifloor=0.1, amp=0.35, a=0.001, d=0.35, s=0.0, r=0.1)),
             (0.0, fm(hz("B6"), 0.45, ratio=3.5, index=0.6, idecay=0.06, amp=0.1, a=0.001, d=0.2, s=0.0, r=0.1)),
             (0.0, voice(hz("E5"), 0.4, "sine", 0.15, a=0.002, d=0.25, s=0.0, r=0.1))]
    return fade(mixdown(0.55, parts), 0.0, 0.05)


def talk_fx():
    """Soft blip used once per letter while someone speaks."""
    n = int(0.045 * SR)
    out = []
    for i in range(n):
        w = math.sin(math.pi * i / n) ** 2
        t = i / SR
        v = math.sin(TWO_PI * 620.0 * t) + 0.25 * math.sin(TWO_PI * 1240.0 * t) + 0.08 * math.sin(TWO_PI * 1860.0 * t)
        out.append(0.4 * w * v)
    return out


def brass(m, sec, amp=0.12, a=0.02, r=0.15, vib=10):
    """A bright, slightly filtered brass-like note."""
    raw = voice(hz(m), sec, "saw", amp, a=a, d=0.2, s=0.75, r=r, vib=vib, vib_delay=0.12)
    cut = lambda i: 900.0 + 3500.0 * min(1.0, i / (0.04 * SR)) * (0.7 + 0.3 * math.exp(-i / (0.2 * SR)))
    return svf(raw, cut, 0.9)


def day_fx():
    """New-day fanfare: ta-ta-taaa in brass with a cymbal swell."""
    rng = random.Random(111)
    parts = []
    for k, (t0, notes, ln) in enumerate(((0.0, ("G4", "C5"), 0.1), (0.13, ("G4", "C5"), 0.1),
                                          (0.26, ("C5", "E5", "G5", "C6"), 0.5))):
        for name in notes:
            parts.append((t0, brass(midi(name), ln, 0.11, a=0.012, r=0.25 if k == 2 else 0.05)))
    parts.append((0.26, voice(hz("C3"), 0.45, "tri", 0.3, a=0.005, d=0.3, s=0.4, r=0.25)))
    parts.append((0.26, crash(rng, 0.045, 0.74)))
    parts.append((0.26, kick(0.4)))
    return fade(reverb(mixdown(1.0, parts), 0.15), 0.0, 0.15)


def success_fx():
    """Happy rising arpeggio."""
    parts = []
    names = ("C5", "E5", "G5", "C6", "E6")
    for k, name in enumerate(names):
        last = k == len(names) - 1
        parts.append((k * 0.075, marimba(midi(name), 0.3, 0.2)))
        parts.append((k * 0.075, voice(hz(name), 0.35 if last else 0.07, "square", 0.08, a=0.002, d=0.1, s=0.5,
                                       r=0.25 if last else 0.03, vib=20 if last else 0, vib_delay=0.05)))
    parts.append((0.3, bell(midi("C7"), 0.4, 0.06)))
    return fade(reverb(mixdown(0.9, parts), 0.15), 0.0, 0.1)


def fault_fx():
    """Comic descending 'wah wah-waaah' on a muted trombone."""
    def wah(f0, f1, sec, opens, vib=0.0):
        raw = voice(f0, sec, "saw", 0.5, a=0.02, d=0.3, s=0.8, r=0.06, vib=vib, vib_rate=6.0,
                    vib_delay=0.12, glide_to=f1, glide_time=sec)
        n = len(raw)

        def cut(i):
            p = i / n
            wobble = 0.5 - 0.5 * math.cos(TWO_PI * opens * p)
            return 350.0 + 1500.0 * wobble * (1.0 - 0.5 * p)
        return svf(raw, cut, 3.0, "bp")
    parts = [(0.0, wah(hz("G3"), hz("G3") * 0.97, 0.17, 1.0)),
             (0.25, wah(hz("F#3"), hz("F#3") * 0.97, 0.17, 1.0)),
             (0.5, wah(hz("F3"), hz("C#3"), 0.38, 2.0, vib=40))]
    return fade(mixdown(0.95, parts), 0.0, 0.05)


def up_fx():
    """Short sparkle for an ability gain."""
    rng = random.Random(123)
    parts = []
    for k, name in enumerate(("C6", "E6", "G6", "C7", "E7")):
        parts.append((k * 0.035, fm(hz(name), 0.04, ratio=2.0, index=0.7, idecay=0.05, amp=0.16, a=0.001, d=0.1, s=0.0, r=0.12)))
    n = int(0.3 * SR)
    sh = highpass(noise(n, rng), 6000.0)
    env = [math.sin(math.pi * i / n) * math.exp(-3.0 * i / n) for i in range(n)]
    parts.append((0.02, [0.1 * a * b for a, b in zip(sh, env)]))
    return fade(mixdown(0.38, parts), 0.0, 0.05)


def get_fx():
    """Item obtained: quick chip run into a held, sparkling major chord."""
    parts = []
    for k, name in enumerate(("G5", "A5", "B5", "D6")):
        parts.append((k * 0.07, voice(hz(name), 0.06, "pulse25", 0.13, a=0.002, d=0.05, s=0.6, r=0.02)))
        parts.append((k * 0.07, bell(midi(name), 0.1, 0.06)))
    for name in ("G5", "B5", "D6", "G6"):
        parts.append((0.3, voice(hz(name), 0.45, "pulse25", 0.07, a=0.004, d=0.2, s=0.6, r=0.35, vib=18, vib_delay=0.08)))
        parts.append((0.3, bell(midi(name), 0.6, 0.06)))
    parts.append((0.3, voice(hz("G3"), 0.4, "tri", 0.25, a=0.004, d=0.3, s=0.4, r=0.3)))
    for k, name in enumerate(("D7", "G7", "B7")):
        parts.append((0.45 + k * 0.08, fm(hz(name), 0.05, ratio=2.0, index=0.5, idecay=0.05, amp=0.05, d=0.1, s=0.0, r=0.1)))
    return fade(reverb(mixdown(1.15, parts), 0.15), 0.0, 0.15)


# id -> (renderer, kind, loops)
CLIPS = {
    "logo": (logo_fx, "effect", False),
    "main": (main_theme, "music", True),
    "button": (button_fx, "effect", False),
    "monitor": (monitor_fx, "effect", False),
    "on": (on_fx, "effect", False),
    "stream": (stream_theme, "music", True),
    "talk": (talk_fx, "effect", False),
    "day": (day_fx, "effect", False),
    "success": (success_fx, "effect", False),
    "fault": (fault_fx, "effect", False),
    "up": (up_fx, "effect", False),
    "news": (news_cue, "music", False),
    "rest": (rest_cue, "music", False),
    "shop": (shop_cue, "music", False),
    "epilogue": (epilogue_theme, "music", True),
    "ending": (ending_theme, "music", False),
    "gameover": (gameover_cue, "music", False),
    "get": (get_fx, "effect", False),
}


# --------------------------------------------------------------------------
# Mastering, encoding and checking
# --------------------------------------------------------------------------

def db(v):
    return 20.0 * math.log10(max(v, 1e-12))


def rms(x):
    return math.sqrt(sum(v * v for v in x) / max(1, len(x)))


def limit(x, ceiling, circular=False):
    """Look-ahead peak limiter working on 64-sample blocks."""
    B, W = 64, 3
    n = len(x)
    nb = (n + B - 1) // B
    gains = []
    for b in range(nb):
        p = max(abs(v) for v in x[b * B:(b + 1) * B])
        gains.append(min(1.0, ceiling / p) if p > 0 else 1.0)
    spread = []
    for b in range(nb):
        lo = b - W
        hi = b + W + 1
        if circular:
            spread.append(min(gains[i % nb] for i in range(lo, hi)))
        else:
            spread.append(min(gains[max(0, lo):min(nb, hi)]))
    # smooth the recovery (about 60 ms) so gain changes do not buzz
    rel = 1.0 - math.exp(-B / (0.06 * SR))
    for _ in range(2 if circular else 1):
        g = spread[-1] if circular else 1.0
        for b in range(nb):
            g = min(spread[b], g + (1.0 - g) * rel)
            spread[b] = g
    out = [0.0] * n
    for i in range(n):
        b = i // B
        fpos = (i - b * B) / B
        g0 = spread[b]
        g1 = spread[(b + 1) % nb] if circular else spread[min(b + 1, nb - 1)]
        v = x[i] * (g0 + (g1 - g0) * fpos)
        if v > ceiling:
            v = ceiling
        elif v < -ceiling:
            v = -ceiling
        out[i] = v
    return out


def master(x, kind, loop):
    """Remove DC, bring the clip to its loudness target and cap its peak."""
    x = highpass(x, 15.0, circular=loop)
    if loop:
        mean = sum(x) / len(x)
        x = [v - mean for v in x]
    target = 10 ** ((MUSIC_RMS_DB if kind == "music" else EFFECT_RMS_DB) / 20.0)
    ceiling = 10 ** (CEILING_DB / 20.0)
    r = rms(x)
    if r <= 0:
        raise RuntimeError("silent clip")
    gain = target / r
    out = x
    for _ in range(8):
        y = [v * gain for v in x]
        peak = max(abs(v) for v in y)
        if peak > ceiling * 4.0:            # never squash more than 12 dB
            gain *= ceiling * 4.0 / peak
            y = [v * gain for v in x]
        out = limit(y, ceiling, loop) if max(abs(v) for v in y) > ceiling else y
        got = rms(out)
        if abs(db(got) - db(target)) < 0.25:
            break
        gain *= target / got
    return out


def loop_starts(x):
    """Where a loop may begin: the zero crossings of its first 10 ms, gentlest first."""
    found = []
    for i in range(1, min(len(x), int(0.01 * SR))):
        if (x[i - 1] <= 0.0) != (x[i] <= 0.0):
            found.append((abs(x[i]) + abs(x[i - 1]), i))
    return [i for _, i in sorted(found)] or [0]


def fade_edges(x):
    """A clip played once: a little silence, then a 2 ms fade in; a 5 ms fade out."""
    x = [0.0] * int(LEAD * SR) + list(x)
    n = len(x)
    lead = int(LEAD * SR)
    ni, no = min(n, int(FADE_IN * SR)), min(n, int(FADE_OUT * SR))
    for i in range(ni):
        x[lead + i] *= 0.5 - 0.5 * math.cos(math.pi * i / ni)
    for i in range(no):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / no)
    return x


def decoded_edges(path):
    """The first and last decoded samples of a file, full scale 1."""
    res = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True)
    pcm = res.stdout
    first = struct.unpack("<h", pcm[:2])[0] / 32768.0
    last = struct.unpack("<h", pcm[-2:])[0] / 32768.0
    return first, last


def write_wav(path, x, rng):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        frames = bytearray()
        for v in x:
            d = (rng.random() - rng.random()) * 0.5       # TPDF dither, 1 LSB
            s = int(round(v * 32767.0 + d))
            s = 32767 if s > 32767 else -32768 if s < -32768 else s
            frames += struct.pack("<h", s)
        w.writeframes(bytes(frames))


def sox_stat(path):
    res = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True)
    vals = {}
    for line in res.stderr.splitlines():
        key, _, val = line.partition(":")
        try:
            vals[key.strip()] = float(val.strip())
        except ValueError:
            pass
    return vals


def encode(name, x, tmpdir):
    out_path = os.path.join(OUT_DIR, name + ".ogg")
    wav_path = os.path.join(tmpdir, name + ".wav")
    scale = 1.0
    for _ in range(4):
        write_wav(wav_path, [v * scale for v in x], random.Random(7))
        # a fixed stream serial keeps re-runs byte-identical
        serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)
        subprocess.run(["oggenc", "-Q", "-q", str(VORBIS_QUALITY), "-s", serial,
                        "-o", out_path, wav_path], check=True)
        st = sox_stat(out_path)
        peak = max(st["Maximum amplitude"], -st["Minimum amplitude"])
        if db(peak) <= MAX_PEAK_DB - 0.05:
            break
        scale *= 10 ** ((MAX_PEAK_DB - 0.2 - db(peak)) / 20.0)   # codec overshoot: back off
    os.remove(wav_path)
    return out_path


def loop_seam(x):
    """How big the jump across the loop point is, relative to the typical
    sample-to-sample step inside the clip (about 1 means seamless)."""
    steps = [abs(x[i + 1] - x[i]) for i in range(0, len(x) - 1, 7)]
    typical = sorted(steps)[int(len(steps) * 0.99)] or 1e-9
    return abs(x[0] - x[-1]) / typical


def build(name):
    fn, kind, loop = CLIPS[name]
    x = master(fn(), kind, loop)
    tmpdir = tempfile.mkdtemp(prefix="gen_sounds_")
    try:
        if loop:
            for start in loop_starts(x)[:8]:
                turned = x[start:] + x[:start]
                path = encode(name, turned, tmpdir)
                first, last = decoded_edges(path)
                if abs(first) <= MAX_EDGE:
                    break
            x = turned
        else:
            x = fade_edges(x)
            path = encode(name, x, tmpdir)
            first, last = decoded_edges(path)
    finally:
        shutil.rmtree(tmpdir, ignore_errors=True)
    seam = loop_seam(x) if loop else None
    st = sox_stat(path)
    return name, kind, loop, seam, st, (first, last), os.path.getsize(path)


def main(argv):
    for tool in ("oggenc", "sox"):
        if shutil.which(tool) is None:
            sys.exit("gen_sounds: '%s' is required (install vorbis-tools and sox)" % tool)
    names = argv or list(CLIPS)
    unknown = [n for n in names if n not in CLIPS]
    if unknown:
        sys.exit("gen_sounds: unknown clip(s): %s" % ", ".join(unknown))
    os.makedirs(OUT_DIR, exist_ok=True)
    # the long pieces first so the pool stays busy
    order = sorted(names, key=lambda n: CLIPS[n][1] != "music")
    with ProcessPoolExecutor(max_workers=min(len(order), os.cpu_count() or 1)) as pool:
        results = {r[0]: r for r in pool.map(build, order)}
    problems = []
    print("%-9s %-6s %7s %8s %8s %8s %8s %7s %7s %7s" % (
        "id", "kind", "sec", "peak dB", "rms dB", "dc", "seam", "first", "last", "KiB"))
    total = 0
    for n in names:
        _, kind, loop, seam, st, (first, last), size = results[n]
        total += size
        peak = max(st["Maximum amplitude"], -st["Minimum amplitude"])
        dc = st["Mean    amplitude"]
        print("%-9s %-6s %7.3f %8.2f %8.2f %8.5f %8s %7.4f %7.4f %7.1f" % (
            n, kind, st["Length (seconds)"], db(peak), db(st["RMS     amplitude"]), dc,
            "%.2f" % seam if seam is not None else "-", first, last, size / 1024.0))
        if db(peak) > MAX_PEAK_DB:
            problems.append("%s peaks at %.2f dBFS" % (n, db(peak)))
        if st["RMS     amplitude"] < 1e-3:
            problems.append("%s is (nearly) silent" % n)
        if abs(dc) > 1e-3:
            problems.append("%s has a DC offset" % n)
        if abs(first) > MAX_EDGE or (not loop and abs(last) > MAX_EDGE):
            problems.append("%s starts or ends with a step (%.4f, %.4f)" % (n, first, last))
        if seam is not None and seam > 3.0:
            problems.append("%s has an audible jump at its loop point" % n)
    print("total %.1f KiB" % (total / 1024.0))
    if problems:
        sys.exit("gen_sounds: " + "; ".join(problems))


if __name__ == "__main__":
    main(sys.argv[1:])
