#!/usr/bin/env python3
"""Turn a line of text into SVG path data, so lettering in the sprites needs no
font at run time (the game's SVG loader cannot draw <text>).

Usage:
  python3 tools/text_to_svg_path.py "ストリーマーデイズ" --size 40 --x 10 --y 60
  python3 tools/text_to_svg_path.py "GAME OVER" --size 44 --anchor middle --x 150 --y 70 --svg out.svg

--x/--y place the start (or the middle / end, with --anchor) of the baseline.
The path uses the SVG coordinate system (y grows downwards).
As a module: text_path(text, size, x, y, anchor, spacing) -> (d, bbox).
"""
import argparse
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTCollection

FONT_PATH = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
FONT_INDEX = 0  # Japanese face of the collection

_font = None


def _load():
    global _font
    if _font is None:
        _font = TTCollection(FONT_PATH).fonts[FONT_INDEX]
    return _font


def _num(v):
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def text_path(text, size=32.0, x=0.0, y=0.0, anchor="start", spacing=0.0):
    """Path data for `text` with the baseline at y; `spacing` is extra advance
    between letters in output units. Returns (d, (xmin, ymin, xmax, ymax))."""
    font = _load()
    cmap = font.getBestCmap()
    glyphs = font.getGlyphSet()
    hmtx = font["hmtx"]
    scale = size / font["head"].unitsPerEm

    names = []
    width = 0.0
    for i, ch in enumerate(text):
        name = cmap.get(ord(ch), ".notdef")
        names.append((name, width))
        width += hmtx[name][0] * scale + (spacing if i < len(text) - 1 else 0)

    if anchor == "middle":
        x0 = x - width / 2
    elif anchor == "end":
        x0 = x - width
    else:
        x0 = x

    pen = SVGPathPen(glyphs, ntos=_num)
    bounds = BoundsPen(glyphs)
    for name, off in names:
        # font units have y up; flip to SVG's y down
        t = (scale, 0, 0, -scale, x0 + off, y)
        glyphs[name].draw(TransformPen(pen, t))
        glyphs[name].draw(TransformPen(bounds, t))
    return pen.getCommands(), bounds.bounds


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("text")
    ap.add_argument("--size", type=float, default=32)
    ap.add_argument("--x", type=float, default=0)
    ap.add_argument("--y", type=float, default=None, help="baseline (default: size)")
    ap.add_argument("--anchor", choices=["start", "middle", "end"], default="start")
    ap.add_argument("--spacing", type=float, default=0)
    ap.add_argument("--fill", default="#2E2D5C")
    ap.add_argument("--svg", help="write a whole SVG file sized to the text instead")
    a = ap.parse_args(argv)
    y = a.size if a.y is None else a.y
    d, bb = text_path(a.text, a.size, a.x, y, a.anchor, a.spacing)
    if a.svg:
        w = int(bb[2] + 2) if bb else 1
        h = int(bb[3] + 2) if bb else 1
        with open(a.svg, "w", encoding="utf-8") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                    'viewBox="0 0 %d %d"><path d="%s" fill="%s"/></svg>\n'
                    % (w, h, w, h, d, a.fill))
    else:
        sys.stdout.write(d + "\n")
    if bb:
        sys.stderr.write("bbox %.1f %.1f %.1f %.1f\n" % bb)


if __name__ == "__main__":
    main()
