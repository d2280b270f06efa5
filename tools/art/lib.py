import os, sys, math
_HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(_HERE, ".."))
from text_to_svg_path import text_path

OUT = os.path.join(_HERE, "..", "..", "content", "sprites")

P = "#6C6BD0"; L = "#A4A2F1"; INK = "#2E2D5C"; CREAM = "#FFF7EC"
PINK = "#FF8FA3"; YEL = "#FFD166"; MINT = "#7FD8BE"; RED = "#FF3838"; W = "#FFFFFF"
SKIN = "#FFE1CC"; SKIN2 = "#F5C2A6"; HAIR = "#3B3A73"; PALE = "#E9E8FC"

def n(v):
    if isinstance(v, str):
        return v
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    if s.startswith("0."):
        s = s[1:]
    elif s.startswith("-0."):
        s = "-" + s[2:]
    if s in ("-0", "-"):
        s = "0"
    return s

def _attrs(fill=None, stroke=None, sw=None, op=None, extra=""):
    a = ""
    if fill is not None:
        a += ' fill="%s"' % fill
    if stroke is not None:
        a += ' stroke="%s"' % stroke
    if sw is not None:
        a += ' stroke-width="%s"' % n(sw)
    if op is not None:
        a += ' opacity="%s"' % n(op)
    if extra:
        a += " " + extra
    return a

def circle(cx, cy, r, fill=W, stroke=INK, sw=2.5, op=None, extra=""):
    return '<circle cx="%s" cy="%s" r="%s"%s/>' % (n(cx), n(cy), n(r), _attrs(fill, stroke, sw if stroke else None, op, extra))

def ellipse(cx, cy, rx, ry, fill=W, stroke=INK, sw=2.5, op=None, extra=""):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (n(cx), n(cy), n(rx), n(ry), _attrs(fill, stroke, sw if stroke else None, op, extra))

def rect(x, y, w, h, rx=0, fill=W, stroke=INK, sw=2.5, op=None, extra=""):
    r = ' rx="%s"' % n(rx) if rx else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s%s/>' % (n(x), n(y), n(w), n(h), r, _attrs(fill, stroke, sw if stroke else None, op, extra))

def path(d, fill=W, stroke=INK, sw=2.5, op=None, extra=""):
    return '<path d="%s"%s/>' % (d, _attrs(fill, stroke, sw if stroke else None, op, extra))

def line(x1, y1, x2, y2, stroke=INK, sw=2.5, op=None, extra=""):
    return path("M%s %sL%s %s" % (n(x1), n(y1), n(x2), n(y2)), "none", stroke, sw, op, extra)

def stroke(d, color=INK, sw=2.5, op=None, extra=""):
    return path(d, "none", color, sw, op, extra)

def poly(pts, fill=W, stroke=INK, sw=2.5, op=None, extra=""):
    return '<polygon points="%s"%s/>' % (" ".join("%s,%s" % (n(x), n(y)) for x, y in pts), _attrs(fill, stroke, sw if stroke else None, op, extra))

def g(body, transform=None, op=None, extra=""):
    if isinstance(body, (list, tuple)):
        body = "".join(body)
    a = ""
    if transform:
        a += ' transform="%s"' % transform
    if op is not None:
        a += ' opacity="%s"' % n(op)
    if extra:
        a += " " + extra
    return "<g%s>%s</g>" % (a, body)

def lingrad(id_, stops, x1="0%", y1="0%", x2="0%", y2="100%", user=False):
    # nanosvg needs % for bounding-box gradients (plain 0..1 fails)
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, (' stop-opacity="%s"' % n(a)) if a is not None else "")
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (id_, x1, y1, x2, y2, u, s)

def radgrad(id_, stops, cx="50%", cy="50%", r="50%", user=False):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (o, c, (' stop-opacity="%s"' % n(a)) if a is not None else "")
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (id_, cx, cy, r, u, s)

def limb(pts, color=P, w=7.5, ow=2.2):
    """A sleeve/leg: a thick round stroke with an ink rim."""
    if len(pts) == 2:
        d = "M%s %sL%s %s" % (n(pts[0][0]), n(pts[0][1]), n(pts[1][0]), n(pts[1][1]))
    else:
        d = "M%s %sQ%s %s %s %s" % tuple(n(v) for p in pts[:3] for v in p)
    return stroke(d, INK, w + 2 * ow) + stroke(d, color, w)

def star_pts(cx, cy, r1, r2, k=5, rot=-90):
    pts = []
    for i in range(2 * k):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180.0 / k)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts

def star(cx, cy, r1, r2=None, fill=YEL, stroke=INK, sw=2, k=5, rot=-90, op=None):
    r2 = r2 if r2 is not None else r1 * 0.5
    pts = star_pts(cx, cy, r1, r2, k, rot)
    d = "M" + "L".join("%s %s" % (n(x), n(y)) for x, y in pts) + "Z"
    return path(d, fill, stroke, sw, op, 'stroke-linejoin="round"')

def sparkle(cx, cy, r, fill=W, stroke=INK, sw=1.6, op=None):
    """4-point twinkle made of curves."""
    k = r * 0.22
    d = ("M%s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sQ%s %s %s %sZ" % tuple(n(v) for v in (
        cx, cy - r, cx + k, cy - k, cx + r, cy, cx + k, cy + k, cx, cy + r,
        cx - k, cy + k, cx - r, cy, cx - k, cy - k, cx, cy - r)))
    return path(d, fill, stroke, sw, op)

def heart_d(cx, cy, s):
    # heart of width ~2s centred at cx, top lobes at cy - 0.35s, tip at cy + 0.75s
    f = lambda a, b: "%s %s" % (n(cx + a * s), n(cy + b * s))
    return ("M%sC%s %s %sC%s %s %sC%s %s %sC%s %s %sZ" % (
        f(0, -0.35), f(0.25, -0.85), f(1.05, -0.75), f(0.95, -0.05),
        f(0.85, 0.35), f(0.3, 0.55), f(0, 0.85),
        f(-0.3, 0.55), f(-0.85, 0.35), f(-0.95, -0.05),
        f(-1.05, -0.75), f(-0.25, -0.85), f(0, -0.35)))

def heart(cx, cy, s, fill=PINK, stroke=INK, sw=2, op=None):
    return path(heart_d(cx, cy, s), fill, stroke, sw, op)

def drop_d(cx, cy, s):
    # sweat drop, point up, round bottom around (cx, cy)
    f = lambda a, b: "%s %s" % (n(cx + a * s), n(cy + b * s))
    return "M%sC%s %s %sC%s %s %sC%s %s %sC%s %s %sZ" % (
        f(0, -1.6), f(0.4, -0.9), f(1, -0.4), f(1, 0.3), f(1, 0.9), f(0.5, 1.1), f(0, 1.1),
        f(-0.5, 1.1), f(-1, 0.9), f(-1, 0.3), f(-1, -0.4), f(-0.4, -0.9), f(0, -1.6))

def drop(cx, cy, s, fill="#BFE9FF", stroke=INK, sw=1.8, op=None):
    return path(drop_d(cx, cy, s), fill, stroke, sw, op) + ellipse(cx - s * 0.35, cy + s * 0.1, s * 0.22, s * 0.35, W, None, op=op)

def text(s, size, x, y, anchor="middle", spacing=0, fill=W, stroke=INK, sw=3, op=None, extra=""):
    d, bb = text_path(s, size, x, y, anchor, spacing)
    return path(compact(d), fill, stroke, sw, op, extra), bb

def svg(w, h, body, defs=""):
    if isinstance(body, (list, tuple)):
        body = "".join(body)
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s'
            '<g stroke-linecap="round" stroke-linejoin="round">%s</g></svg>\n' % (w, h, w, h, d, body))

WRITTEN = []

def save(name, w, h, body, defs=""):
    p = os.path.join(OUT, name + ".svg")
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", encoding="utf-8") as f:
        f.write(svg(w, h, body, defs))
    WRITTEN.append((name, w, h))

import re
_TOK = re.compile(r"[MLHVCQZmlhvcqz]|-?\d*\.?\d+(?:e-?\d+)?")

def compact(d):
    """Rewrite absolute path data (as fontTools writes it) with relative commands."""
    toks = _TOK.findall(d)
    out = []; i = 0; cx = cy = sx = sy = 0.0; cmd = None
    def r(v):
        return round(v * 10) / 10.0
    def f(v):
        s = n(v)
        return s
    last = None
    while i < len(toks):
        t = toks[i]
        if t.isalpha():
            cmd = t; i += 1
            if cmd in "Zz":
                out.append("z"); cx, cy = sx, sy; last = "z"
                continue
        ar = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "Q": 4}[cmd]
        vals = [float(v) for v in toks[i:i + ar]]; i += ar
        if cmd == "H":
            vals = [vals[0], cy]; c2 = "L"
        elif cmd == "V":
            vals = [cx, vals[0]]; c2 = "L"
        else:
            c2 = cmd
        vals = [r(v) for v in vals]
        rel = []
        for k in range(0, len(vals), 2):
            rel += [vals[k] - cx, vals[k + 1] - cy]
        letter = c2.lower()
        if letter == "l" and rel[0] == 0:
            letter, rel = "v", [rel[1]]
        elif letter == "l" and rel[1] == 0:
            letter, rel = "h", [rel[0]]
        nums = ""
        for v in rel:
            s = f(v)
            if nums and not s.startswith("-"):
                nums += " "
            nums += s
        out.append((letter if letter != last or letter == "m" else " ") + nums if True else "")
        if out[-1].startswith(" ") and out[-1][1:2] == "-":
            out[-1] = out[-1][1:]
        last = letter
        cx, cy = vals[-2], vals[-1]
        if c2 == "M":
            sx, sy = cx, cy
            last = "m"
    return "".join(out)
