#!/usr/bin/python3
"""Cuts Noto Sans CJK JP, regular and bold, to the characters the game can
show, for the window: the characters of the page's fonts (the same tables and
sources, tools/web/subset_fonts.py), with the hints and the layout tables kept,
so that every text is drawn exactly as from the whole face. Without
subroutines: FreeType copies a face's subroutines into memory when it opens
it, and those of a whole CJK face are over a megabyte. A character the cut
lacks (a text changed since the build) is drawn from the whole face.

Usage: cut_window_fonts.py OUT_DIR TABLE.csv...
"""
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "web"))
from subset_fonts import FACES, JP, wanted  # noqa: E402


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    listing = out / "chars.txt"
    listing.write_text("".join(sorted(wanted(sys.argv[2:]))), encoding="utf-8")
    for name, ttc in FACES.items():
        if not Path(ttc).exists():
            sys.exit(f"cut_window_fonts: {ttc} is missing: install the Debian package fonts-noto-cjk")
        subprocess.run(["pyftsubset", ttc, f"--font-number={JP}", f"--text-file={listing}", "--layout-features=*",
                        "--desubroutinize", f"--output-file={out / name}"], check=True)


if __name__ == "__main__":
    main()
