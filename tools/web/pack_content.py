#!/usr/bin/python3
"""Copies the game's content for the page, with the music made lighter to
download: every clip longer than 3 s (the music and the jingles) is encoded
again at Vorbis quality 0 (about 40 kb/s instead of 70-80; the game's music is
mono synthesis, and a phone plays it through its speaker). Short effects are
copied as they are.

A clip encoded again keeps its length to the sample, its peak at or under
-1 dBFS, its first sample near zero (a loop may begin a few samples later, at
another zero crossing, as when it was made) and, played once, its last; when
one of these does not hold, the clip goes in as it was and the script says so.

Usage: pack_content.py CONTENT_DIR OUT_DIR
"""
import shutil
import subprocess
import sys
import tempfile
import wave
import zlib
from array import array
from pathlib import Path

MUSIC_SECONDS = 3
QUALITY = 0
MAX_EDGE = 0.01  # largest first decoded sample of a loop (full scale 1)
MAX_PEAK = 10 ** (-1.0 / 20)
LEAD = 132  # samples of silence before a clip played once (3 ms)
SILENT = 64  # dither, in 16-bit steps


def decoded(path):
    """The clip's 16-bit samples, as the game decodes them."""
    raw = subprocess.run(["sox", str(path), "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    return memoryview(raw).cast("h")


def seconds(path):
    return float(subprocess.run(["soxi", "-D", str(path)], capture_output=True, text=True, check=True).stdout)


def zero_crossings(x):
    """Where a loop may begin: the zero crossings of its first 10 ms, gentlest first."""
    found = [(abs(x[i]) + abs(x[i - 1]), i) for i in range(1, min(len(x), 441)) if (x[i - 1] <= 0) != (x[i] <= 0)]
    return [i for _, i in sorted(found)]


def encode(samples, dst, tmp, name):
    wav = Path(tmp) / (name + ".wav")
    with wave.open(str(wav), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(samples.tobytes())
    serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)  # the same bytes on every build
    subprocess.run(["oggenc", "-Q", "-q", str(QUALITY), "-s", serial, "-o", str(dst), str(wav)], check=True)
    return decoded(dst)


def lighter(src, dst, tmp):
    """Encodes `src` again into `dst`; the reason it cannot be used, or None."""
    before = decoded(src)
    edge = MAX_EDGE * 32768
    # A clip played once opens with 3 ms of silence; a loop does not, and may begin
    # at another zero crossing of its first 10 ms, as when it was made, if the
    # codec's ringing lifts its first sample.
    once = max(abs(v) for v in before[:LEAD]) <= SILENT
    starts = [0] + ([] if once else zero_crossings(before)[:8])
    for start in starts:
        turned = array("h", before[start:]) + array("h", before[:start])
        after = encode(turned, dst, tmp, src.stem)
        if len(after) != len(before):
            return f"its length changed ({len(before)} to {len(after)} samples)"
        if max(max(after), -min(after)) > MAX_PEAK * 32768:
            return "its peak went over -1 dBFS"
        if once and abs(before[-1]) <= edge < abs(after[-1]):
            return f"its last sample moved off zero ({after[-1] / 32768:.3f})"
        if abs(after[0]) <= edge or abs(before[0]) > edge:
            return None
    return f"its first sample stays off zero ({after[0] / 32768:.3f})"


def main():
    content, out = Path(sys.argv[1]), Path(sys.argv[2])
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(content, out)
    saved = 0
    with tempfile.TemporaryDirectory() as tmp:
        for src in sorted((content / "sound").glob("*.ogg")):
            if seconds(src) <= MUSIC_SECONDS:
                continue
            dst = out / "sound" / src.name
            why = lighter(src, dst, tmp)
            if why:
                print(f"pack_content: {src.name} is kept as it was: {why}")
                shutil.copyfile(src, dst)
            else:
                saved += src.stat().st_size - dst.stat().st_size
    print(f"pack_content: the music and the jingles are {saved // 1024} KB lighter")


if __name__ == "__main__":
    main()
