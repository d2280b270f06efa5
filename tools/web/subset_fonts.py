#!/usr/bin/python3
"""Cuts Noto Sans CJK JP (regular and bold) to the characters the game can
show: every character of the text tables and of the sources' own strings, and
printable ASCII. Fails, naming them, when the face lacks one of them.

Usage: subset_fonts.py OUT_DIR TABLE.csv...
"""
import subprocess
import sys
from pathlib import Path

from fontTools.ttLib import TTCollection

FACES = {
    "regular.otf": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "bold.otf": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
}
JP = 0  # the Japanese face of each collection


def wanted(tables):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    sources = Path(__file__).resolve().parents[2] / "src"
    for f in list(tables) + sorted(sources.rglob("*.cpp")) + sorted(sources.rglob("*.h")):
        text = Path(f).read_text(encoding="utf-8")
        chars |= {c for c in text if c >= " " or c == "\u3000"} if str(f).endswith(".csv") else {c for c in text if ord(c) > 0x7F}
    return {c for c in chars if c not in "\ufeff\u200b\r\n\t"}


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    chars = wanted(sys.argv[2:])
    for name, ttc in FACES.items():
        if not Path(ttc).exists():
            sys.exit(f"subset_fonts: {ttc} is missing: install the Debian package fonts-noto-cjk")
        cmap = TTCollection(ttc, lazy=True)[JP].getBestCmap()
        missing = sorted(c for c in chars if ord(c) not in cmap)
        if missing:
            shown = " ".join(f"U+{ord(c):04X} {c!r}" for c in missing[:40])
            sys.exit(f"subset_fonts: the game's texts use {len(missing)} character(s) that {Path(ttc).name} lacks: {shown}")
        listing = out / "chars.txt"
        listing.write_text("".join(sorted(chars)), encoding="utf-8")
        # The page's SDL_ttf lays text out without HarfBuzz, glyph by glyph from the
        # character map: the layout tables, and the glyphs only they reach, would be
        # downloaded for nothing.
        subprocess.run(["pyftsubset", ttc, f"--font-number={JP}", f"--text-file={listing}",
                        "--layout-features=", "--drop-tables+=GSUB,GPOS,GDEF,BASE,JSTF",
                        "--no-hinting", "--desubroutinize", f"--output-file={out / name}"], check=True)
    print(f"subset_fonts: {len(chars)} characters, " +
          ", ".join(f"{n} {(out / n).stat().st_size // 1024} KB" for n in FACES))


if __name__ == "__main__":
    main()
