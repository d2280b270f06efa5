from lib import *
import math, random

DARK = "#1C1B3A"
# ------------------------------------------------------------ TV body 300x230
o = ""
o += stroke("M146 13L100 4M154 13L202 3", INK, 3)
o += circle(99, 4, 3.6, PINK, INK, 1.8) + circle(203, 3.5, 3.6, YEL, INK, 1.8)
o += ellipse(150, 14, 15, 7, L, INK, 2.2)
o += rect(36, 208, 22, 18, 5, INK, None) + rect(242, 208, 22, 18, 5, INK, None)
o += rect(8, 14, 284, 200, 22, INK, None, op=0.25, extra='transform="translate(0 3)"')
o += rect(8, 12, 284, 200, 22, P, INK, 3)
o += stroke("M24 20Q30 16 52 16", W, 3, 0.35)
o += rect(22, 22, 256, 176, 13, L, INK, 2.5)
o += rect(30, 30, 240, 160, 0, DARK, None)
o += stroke("M42 204H90M46 198H86", INK, 2.4, 0.5)
o += circle(226, 204, 3, MINT, INK, 1.5)
o += circle(246, 204, 6, YEL, INK, 2) + stroke("M246 200V204", INK, 1.6)
o += circle(266, 204, 6, PINK, INK, 2) + stroke("M263 201L266 204", INK, 1.6)
o += star(150, 204, 5, 2.3, YEL, INK, 1.4)
save("tv/body", 300, 230, o)

# ------------------------------------------------------------ screen switching on (240x160)
def scr(name, body, defs=""):
    save("tv/" + name, 240, 160, body, defs)

scr("screen_start_0", rect(0, 0, 240, 160, 0, DARK, None))
scr("screen_start_1", rect(0, 0, 240, 160, 0, DARK, None) + rect(10, 76, 220, 8, 4, L, None, op=0.45) +
    rect(20, 79, 200, 2, 1, W, None) + circle(120, 80, 6, W, None, op=0.8))
scr("screen_start_2", rect(0, 0, 240, 160, 0, DARK, None) + rect(0, 44, 240, 72, 0, L, None, op=0.5) +
    rect(0, 54, 240, 52, 0, W, None))
random.seed(7)
noise = rect(0, 0, 240, 160, 0, "#8F8EC4", None)
for y in range(0, 160, 8):
    noise += rect(0, y, 240, 4, 0, INK if (y // 8) % 3 == 0 else W, None, op=0.12 + 0.1 * ((y * 7) % 3))
cols = [W, W, INK, L, DARK]
groups = {}
for i in range(150):
    x = random.randrange(0, 236); y = random.randrange(0, 158)
    key = (random.choice(cols), random.choice((0.5, 0.8, 1)))
    groups.setdefault(key, "")
    groups[key] += "M%d %dh%dv2h-%dz" % ((x, y) + (random.choice((3, 4, 6, 9)),) * 2)
for (c, a), d in sorted(groups.items()):
    noise += path(d, c, None, op=a)
scr("screen_start_3", noise)
scr("screen_start_4", rect(0, 0, 240, 160, 0, "url(#gl)", None),
    radgrad("gl", [("0%", W), ("70%", "#E3E2FC"), ("100%", L)], r="75%"))

# ------------------------------------------------------------ news studio (240x160)
NEWS, _ = text("NEWS", 15, 36, 141, "middle", 1, W, None)

def studio(k):
    d = lingrad("sb", [("0%", "#8584E2"), ("100%", "#4D4CAB")])
    o = rect(0, 0, 240, 160, 0, "url(#sb)", None)
    # light beams from the ceiling
    for i, x in enumerate((30, 120, 210)):
        o += path("M%s 0L%s 0L%s 130L%s 130Z" % (n(x - 8), n(x + 8), n(x + 34), n(x - 34)), W, None, op=0.07 + (0.05 if (i + k) % 2 else 0))
    # backdrop halo behind the presenter
    o += circle(120, 72, 58, L, None, op=0.22) + circle(120, 72, 46, "none", W, 2, 0.3)
    o += stroke("M62 72H178M120 14V130", W, 1.5, 0.18)
    o += ellipse(120, 72, 22, 58, "none", W, 1.5, 0.18)
    # side screens
    for x, col in ((10, MINT), (184, YEL)):
        o += rect(x, 24, 46, 36, 5, DARK, INK, 2) + rect(x + 4, 28, 38, 28, 2, col, None, op=0.9)
    o += stroke("M18 50L26 42L32 46L44 34", INK, 2.2) + circle(44, 34, 2, W, None)
    o += rect(192, 44, 6, 8, 1, P, None) + rect(201, 38, 6, 14, 1, P, None) + rect(210, 32, 6, 20, 1, P, None)
    sx = 16 + 24 * k
    o += path("M%s 28L%s 28L%s 56L%s 56Z" % (n(sx), n(sx + 6), n(sx - 2), n(sx - 8)), W, None, op=0.35)
    sx = 192 + 24 * k
    o += path("M%s 28L%s 28L%s 56L%s 56Z" % (n(sx), n(sx + 6), n(sx - 2), n(sx - 8)), W, None, op=0.35)
    # twinkles on the wall
    for (x, y, r) in ([(80, 20, 3), (164, 104, 2.5), (72, 110, 2)] if k == 0 else [(160, 22, 3), (78, 100, 2.5), (170, 112, 2)]):
        o += sparkle(x, y, r * 1.6, W, None, op=0.8)
    # floor, ticker and the NEWS tab
    o += rect(0, 128, 240, 32, 0, INK, None, op=0.35)
    o += rect(0, 146, 240, 14, 0, CREAM, None)
    for i in range(6):
        x = 84 + i * 26 - 8 * k
        o += rect(x, 151, 16, 4, 2, L, None)
    o += path("M0 122H66L76 134L66 148H0Z", RED, INK, 2)
    o += NEWS
    o += circle(68, 128, 0, W, None)
    o += circle(232, 136, 3, RED if k == 0 else "#FF9A9A", W, 1.2)
    return o, d

for k in range(2):
    b, d = studio(k)
    scr("screen_play_%d" % k, b, d)

# ------------------------------------------------------------ presenter 120x150
PH = "#5A4068"; JK = YEL

def p_eyes(kind):
    o = ""
    for x in (50, 70):
        if kind == "open":
            o += ellipse(x, 54, 3, 3.8, INK, None) + circle(x + 1, 52.6, 1.1, W, None)
        elif kind == "wide":
            o += circle(x, 53, 4.6, W, INK, 1.8) + circle(x, 53.5, 2.1, INK, None)
        elif kind == "happy":
            o += stroke("M%s 55Q%s 50 %s 55" % (n(x - 4), n(x), n(x + 4)), INK, 2.3)
    if kind == "open":
        o += stroke("M44.5 50.5L46.5 51.5M75.5 50.5L73.5 51.5", INK, 1.6)
    return o

def p_mouth(kind):
    if kind == "closed":
        return stroke("M55 64Q60 68 65 64", INK, 2.1)
    if kind == "open":
        return path("M54.5 63Q60 73 65.5 63Z", "#C2415E", INK, 2) + ellipse(60, 67, 3, 1.6, PINK, None)
    if kind == "o":
        return ellipse(60, 66, 3.6, 4.6, "#C2415E", INK, 2)
    if kind == "o2":
        return ellipse(60, 66, 4.4, 5.6, "#C2415E", INK, 2)
    if kind == "grin":
        return path("M52 62Q60 76 68 62Z", "#C2415E", INK, 2) + ellipse(60, 68, 3.6, 1.8, PINK, None)
    return ""

def presenter(eye="open", mth="closed", arm="mic", extra="", tilt=0, dy=0, brow=None):
    o = ""
    # back hair
    o += path("M34 56C30 26 46 18 60 18C76 18 90 26 86 56L88 76Q76 80 72 72H48Q44 80 32 76Z", PH, INK, 2.5)
    # body: jacket, shirt, ribbon tie
    body = path("M20 150C18 112 26 92 44 86H76C94 92 102 112 100 150Z", JK, INK, 2.5)
    body += path("M48 86L60 106L72 86Z", W, INK, 2)
    body += path("M48 86L58 112L46 104L40 92Z", "#F2BE4E", INK, 2) + path("M72 86L62 112L74 104L80 92Z", "#F2BE4E", INK, 2)
    body += path("M56 92L60 96L64 92L62 104L60 106L58 104Z", PINK, INK, 1.6)
    body += circle(82, 118, 2.4, W, INK, 1.4) + rect(84, 100, 9, 3, 1.2, W, None, op=0.8)
    o += body
    o += rect(54, 74, 12, 12, 3, SKIN2, None)
    # arm holding the mic
    mic = ""
    if arm in ("mic", "mic_up", "both_up"):
        hy = 98 if arm == "mic" else 92
        mic += limb([(34, 104), (30, 124), (44, hy + 18)], JK, 9, 2.2)
        mic += g(rect(40, hy - 2, 7, 24, 2.5, INK, INK, 1.5) + rect(37, hy + 2, 13, 9, 2, RED, INK, 1.8) +
                 stroke("M40 %sH47" % n(hy + 6.5), W, 1.6) +
                 circle(43.5, hy - 6, 6.5, "#C9C8EC", INK, 2) + stroke("M39 %sH48M43.5 %sV%s" % (n(hy - 6), n(hy - 12), n(hy)), INK, 1, 0.5),
                 "rotate(-20 44 %s)" % n(hy + 12))
        mic += circle(44, hy + 18, 5.8, SKIN, INK, 2)
    if arm == "both_up":  # surprised: the free hand flies up
        mic += limb([(86, 104), (100, 96), (100, 80)], JK, 9, 2.2) + circle(100, 77, 6, SKIN, INK, 2)
    if arm == "wipe":  # wiping happy tears
        mic += limb([(86, 104), (90, 90), (78, 72)], JK, 9, 2.2) + circle(76, 70, 6, SKIN, INK, 2)
    # head
    hd = ellipse(60, 52, 24, 23, SKIN, INK, 2.5)
    hd += ellipse(44, 62, 4.5, 2.6, PINK, None, op=0.55) + ellipse(76, 62, 4.5, 2.6, PINK, None, op=0.55)
    hd += p_eyes(eye) + p_mouth(mth)
    if brow == "up":
        hd += stroke("M45 43Q50 40 54 42M66 42Q70 40 75 43", INK, 1.8)
    # bangs with a side part
    hd += path("M36 50C34 30 48 24 62 25C76 25 86 34 84 52C80 44 74 38 66 36C60 42 48 46 36 50Z", PH, INK, 2.5)
    hd += stroke("M46 32Q52 28 58 28", W, 2, 0.35)
    hd += circle(80, 38, 3.2, PINK, INK, 1.5)  # hair pin
    o += g(hd, "rotate(%s 60 76)" % tilt) if tilt else hd
    o += mic + extra
    return g(o, "translate(0 %s)" % n(dy)) if dy else o

def PR(name, body):
    save("presenter/" + name, 120, 150, body)

PR("talk_0", presenter("open", "closed"))
PR("talk_1", presenter("open", "open"))
PR("talk_2", presenter("open", "o", tilt=2))
def shock(k):
    return stroke("M%s 22l-5 -6M%s 18l0 -8M%s 22l5 -6" % (n(34 - k), n(60), n(86 + k)), INK, 2.2)
PR("type2_0", presenter("wide", "o", "both_up", shock(0) + "", brow="up"))
PR("type2_1", presenter("wide", "o2", "both_up", shock(2), dy=-2, brow="up"))
def tears(k):
    o = ""
    for x, sx in ((44, -1), (76, 1)):
        o += drop(x + sx * k, 60 + 5 * k, 2.6) + drop(x + sx * (3 + k), 68 + 4 * k, 2) 
    return o
PR("type3_0", presenter("happy", "grin", "mic", tears(0) + sparkle(100, 22, 5, YEL, INK, 1.3), tilt=-3))
PR("type3_1", presenter("happy", "grin", "mic", tears(1) + sparkle(18, 26, 5, YEL, INK, 1.3), tilt=3))
