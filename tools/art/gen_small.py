from lib import *
import math

# ------------------------------------------------------------ balloons 64x64
BUB = "M23 4H41A18 18 0 0 1 59 22V28A18 18 0 0 1 41 46H29L11 59L19 45.5A18 18 0 0 1 5 28V22A18 18 0 0 1 23 4Z"

def bubble(inner="", shape=BUB):
    return (g(path(shape, INK, None, op=0.15), "translate(0 2.5)") + path(shape, W, INK, 2.5) +
            stroke("M14 14Q17 9 23 8", L, 2.4, 0.7) + inner)

def burst():
    pts = []
    k = 14
    for i in range(2 * k):
        a = math.radians(-90 + i * 180.0 / k)
        r = 1.0 if i % 2 == 0 else 0.78
        pts.append((32 + 27 * r * math.cos(a), 25 + 21 * r * math.sin(a)))
    # the tail: replace the point nearest to bottom-left
    best = min(range(len(pts)), key=lambda i: (pts[i][0] - 10) ** 2 + (pts[i][1] - 60) ** 2)
    pts[best] = (9, 60)
    return "M" + "L".join("%s %s" % (n(x), n(y)) for x, y in pts) + "Z"

def B(name, inner, shape=BUB):
    save("balloon/" + name, 64, 64, bubble(inner, shape))

def note(x, y, col):
    return (g(ellipse(0, 0, 4.2, 3.2, col, INK, 1.8), "translate(%s %s) rotate(-20)" % (n(x), n(y))) +
            stroke("M%s %sV%s" % (n(x + 3.6), n(y - 1), n(y - 17)), INK, 2))

def onpu(k):
    dy = -2 if k else 0
    o = note(22, 33 + dy, P) + note(36, 30 - dy, P)
    o += path("M%s %sL%s %sL%s %sL%s %sZ" % (n(25.6), n(16 + dy), n(39.6), n(13 - dy), n(39.6), n(17 - dy), n(25.6), n(20 + dy)), INK, INK, 1.6)
    o += g(ellipse(0, 0, 3.4, 2.6, PINK, INK, 1.6), "translate(46 %s) rotate(-20)" % n(27 + dy)) + stroke("M%s %sV%sq3 1 3 5" % (n(49), n(26 + dy), n(15 + dy)), INK, 1.8)
    return o

B("Onpu_0", onpu(0)); B("Onpu_1", onpu(1))
B("Success_0", circle(32, 25, 13, "none", RED, 5.5) +
  sparkle(49, 12, 5, YEL, INK, 1.2) + sparkle(15, 35, 3.5, YEL, INK, 1.1))
B("Success_1", circle(32, 25, 14.5, "none", RED, 5.5) +
  sparkle(50, 11, 6.5, YEL, INK, 1.2) + sparkle(14, 36, 4.5, YEL, INK, 1.1))
MOYA = "M17 27c-4 -10 10 -14 12 -6c2 -10 16 -8 12 2c8 -2 8 10 0 9c2 8 -12 8 -12 1c-4 7 -16 4 -12 -4c-6 0 -6 -8 0 -8"
B("Moyamoya_0", stroke(MOYA, INK, 2.2) + stroke("M22 26c3 -5 8 2 11 -2s7 3 9 0", INK, 1.6, 0.6))
B("Moyamoya_1", g(stroke(MOYA, INK, 2.2), "rotate(8 32 25)") + stroke("M22 24c3 -5 8 2 11 -2s7 3 9 0", INK, 1.6, 0.6))
for k in range(3):
    B("Tententen_%d" % k, "".join(circle(20 + 12 * i, 26, 3.6, INK, None) for i in range(k + 1)))

def bang(cx, cy, s, col=RED):
    bar = "M%s %sL%s %sQ%s %s %s %sL%s %sQ%s %s %s %sZ" % (
        n(cx - 3.6 * s), n(cy - 13 * s), n(cx + 3.6 * s), n(cy - 13 * s), n(cx + 5 * s), n(cy - 16.5 * s), n(cx), n(cy - 17 * s)
        , n(cx - 3.6 * s), n(cy - 13 * s), n(cx - 5 * s), n(cy - 16.5 * s), n(cx), n(cy - 17 * s))
    # simple tapered bar
    bar = "M%s %sQ%s %s %s %sL%s %sQ%s %s %s %sL%s %sZ" % (
        n(cx - 5 * s), n(cy - 14 * s), n(cx), n(cy - 20 * s), n(cx + 5 * s), n(cy - 14 * s),
        n(cx + 2.2 * s), n(cy + 2 * s), n(cx), n(cy + 4 * s), n(cx - 2.2 * s), n(cy + 2 * s), n(cx - 5 * s), n(cy - 14 * s))
    return path(bar, col, INK, 2) + circle(cx, cy + 9.5 * s, 3.4 * s, col, INK, 2)

B("Bikkuri_0", bang(32, 24, 1.0))
B("Bikkuri_1", g(bang(32, 24, 1.0), "rotate(8 32 28)"))
B("Kara_0", "")
def zzz(k):
    o = ""
    for x, y, s in ((15, 30, 8), (27, 20, 10), (40, 12, 8)):
        y2 = y + (-2 if k else 0)
        o += stroke("M%s %sH%sL%s %sH%s" % (n(x), n(y2), n(x + s), n(x), n(y2 + s), n(x + s)), P, 3)
    return o
B("Zzz_0", zzz(0)); B("Zzz_1", zzz(1))
B("Heart_0", heart(32, 26, 13) + stroke("M24 20Q26 16 30 17", W, 2, 0.8))
B("Heart_1", heart(32, 26, 15.5) + stroke("M23 18Q25 14 30 15", W, 2, 0.8) + sparkle(52, 10, 4, YEL, INK, 1.1))
B("Fail_0", stroke("M21 14L43 36M43 14L21 36", INK, 9) + stroke("M21 14L43 36M43 14L21 36", RED, 5))
B("Fail_1", g(stroke("M21 14L43 36M43 14L21 36", INK, 9) + stroke("M21 14L43 36M43 14L21 36", RED, 5), "rotate(-8 32 25)"))
BZ = burst()
save("balloon/BikkuriNeedle_0", 64, 64, g(path(BZ, INK, None, op=0.15), "translate(0 2.5)") + path(BZ, W, INK, 2.3) + bang(32, 24, 0.95))
save("balloon/BikkuriNeedle_1", 64, 64, g(path(BZ, INK, None, op=0.15), "translate(0 2.5)") + path(BZ, YEL, INK, 2.3) + bang(32, 24, 1.05))
B("Sweat_0", drop(24, 26, 5) + drop(40, 20, 4) + drop(46, 34, 3))
B("Sweat_1", drop(24, 29, 5) + drop(40, 23, 4) + drop(46, 37, 3))

# ------------------------------------------------------------ ability icons 48x48
def badge(inner):
    return (circle(24, 25.5, 22, INK, None, op=0.2) + circle(24, 24, 22, P, INK, 2.2) +
            circle(24, 24, 17, CREAM, None) + inner)

ICONS = {
    "Mic": (stroke("M15 22Q15 33 24 33Q33 33 33 22", INK, 2.4) + stroke("M24 33V37M18 38H30", INK, 2.4) +
            rect(18.5, 9, 11, 19, 5.5, PINK, INK, 2) + stroke("M21 14H27M21 18H27M21 22H27", W, 1.5)),
    "Dumbbell": (stroke("M14 24H34", INK, 4) + rect(9, 16, 6, 16, 2, P, INK, 1.8) + rect(33, 16, 6, 16, 2, P, INK, 1.8) +
                 rect(5.5, 19, 4, 10, 1.5, L, INK, 1.6) + rect(38.5, 19, 4, 10, 1.5, L, INK, 1.6)),
    "Loope": (stroke("M28 28L36 36", INK, 7.5) + stroke("M28 28L36 36", PINK, 3.8) +
              circle(21, 21, 9, "#DDF5EE", INK, 2.6) + stroke("M16 18Q17 15 20 14", W, 2)),
    "Lamp": (stroke("M24 6v3M13 11l2 2M35 11l-2 2M9 21h3M39 21h-3", YEL, 2.2) + circle(24, 21, 9.5, YEL, INK, 2.2) +
             rect(19.5, 29, 9, 8, 2.5, L, INK, 2) + stroke("M20 33H28", INK, 1.4) +
             stroke("M21 24l1.5 -3l1.5 3l1.5 -3l1.5 3", INK, 1.4) + circle(20, 17, 2, W, None)),
    "Helix": (stroke("M17 11L31 11M15 19H33M15 29H33M17 37H31", L, 2) +
              stroke("M16 7C16 17 32 15 32 24S16 31 16 41", INK, 5.4) + stroke("M16 7C16 17 32 15 32 24S16 31 16 41", PINK, 2.6) +
              stroke("M32 7C32 17 16 15 16 24S32 31 32 41", INK, 5.4) + stroke("M32 7C32 17 16 15 16 24S32 31 32 41", MINT, 2.6)),
    "Book": (path("M11 14Q18 11 24 15V36Q18 32 11 35Z", W, INK, 2) + path("M37 14Q30 11 24 15V36Q30 32 37 35Z", W, INK, 2) +
             path("M9 16V37Q17 34 24 38Q31 34 39 37V16", "none", P, 2.2) +
             stroke("M14 19Q18 18 21 20M14 23Q18 22 21 24M27 20Q30 18 34 19M27 24Q30 22 34 23", L, 1.4)),
}
for k, v in ICONS.items():
    save("icon/" + k, 48, 48, badge(v))
