from lib import *
from streamer import figure
import math, random

def sticker(s, size, cx, cy, fill, spacing=0, outline=INK, sw=2.6, shadow=INK, sh=(2, 3), sw2=7, fill_extra=""):
    """Lettering centred on (cx, cy): a fat shadow copy under a filled, outlined copy."""
    d, bb = text_path(s, size, 0, 0, "start", spacing)
    w = bb[2] - bb[0]; h = bb[3] - bb[1]
    x0 = cx - w / 2 - bb[0]; y0 = cy - h / 2 - bb[1]
    d, bb = text_path(s, size, x0, y0, "start", spacing)
    d = compact(d)
    o = ""
    if shadow:
        o += g(path(d, shadow, shadow, sw2), "translate(%s %s)" % (n(sh[0]), n(sh[1])))
    o += path(d, fill, outline, sw, extra=fill_extra)
    return o, bb

# ------------------------------------------------------------ backgrounds 360x640
def room():
    d = lingrad("sky", [("0%", "#BCD3FF"), ("100%", "#EAF1FF")]) + lingrad("fl", [("0%", "#F4E2CC"), ("100%", "#EBD3B8")])
    o = rect(0, 0, 360, 480, 0, CREAM, None)
    for x in range(14, 360, 36):
        o += rect(x, 0, 12, 470, 0, L, None, op=0.12)
    o += rect(0, 0, 360, 18, 0, L, None, op=0.35)
    # window with curtains
    o += rect(46, 96, 172, 196, 10, W, INK, 3) + rect(58, 108, 148, 172, 4, "url(#sky)", INK, 2)
    o += path("M72 176q0 -14 16 -14q6 -12 20 -8q12 -6 20 6q14 0 12 16Z", W, None, op=0.95)
    o += path("M140 130q0 -10 12 -10q6 -8 16 -4q10 -2 12 8q10 2 8 10H140Z", W, None, op=0.9)
    o += circle(186, 236, 10, YEL, None, op=0.0)
    o += stroke("M132 108V280M58 194H206", INK, 4) + stroke("M132 108V280M58 194H206", W, 2)
    o += rect(40, 288, 184, 10, 4, W, INK, 2.5)
    o += path("M36 84H82Q74 150 86 210Q70 232 40 228Q30 150 36 84Z", PINK, INK, 2.5)
    o += path("M228 84H182Q190 150 178 210Q194 232 224 228Q234 150 228 84Z", PINK, INK, 2.5)
    o += stroke("M48 96Q46 150 52 214M216 96Q218 150 212 214", W, 2, 0.4)
    o += rect(30, 80, 204, 8, 4, P, INK, 2.5)
    # wall clock and a little shelf
    o += circle(292, 132, 22, W, INK, 3) + circle(292, 132, 17, "none", L, 2) + stroke("M292 132V120M292 132L300 137", INK, 2.6)
    o += circle(292, 132, 2.4, PINK, None)
    o += rect(256, 250, 84, 8, 3, P, INK, 2.5) + stroke("M266 258V266M330 258V266", INK, 2.5)
    o += rect(266, 222, 12, 28, 2, YEL, INK, 2) + rect(280, 226, 12, 24, 2, MINT, INK, 2) + rect(294, 218, 12, 32, 2, PINK, INK, 2)
    o += star(322, 236, 9, 4.2, YEL, INK, 2)
    # floor
    o += rect(0, 470, 360, 170, 0, "url(#fl)", None)
    for y in (510, 560, 610):
        o += stroke("M0 %sH360" % y, "#D9BD9C", 2, 0.6)
    for x, y in ((70, 470), (210, 510), (120, 560), (290, 560), (40, 610), (250, 610)):
        o += stroke("M%s %sV%s" % (x, y, y + 40 if y < 600 else 640), "#D9BD9C", 2, 0.6)
    o += rect(0, 462, 360, 14, 0, W, INK, 2.5)
    o += ellipse(180, 566, 150, 44, L, INK, 2.5, 0.55) + ellipse(180, 566, 126, 32, "none", W, 2.5, extra='stroke-dasharray="8 7" opacity="0.8"')
    return o, d

def night():
    d = lingrad("ns", [("0%", "#1E1D44"), ("60%", INK), ("100%", "#5857B8")]) + radgrad("mg", [("0%", YEL, 0.35), ("100%", YEL, 0)])
    o = rect(0, 0, 360, 640, 0, "url(#ns)", None)
    random.seed(3)
    for i in range(46):
        x, y = random.uniform(6, 354), random.uniform(6, 470)
        o += circle(x, y, random.choice((0.8, 1.1, 1.5, 2)), W, None, op=random.choice((0.35, 0.6, 0.9)))
    for x, y, r in ((60, 90, 6), (310, 260, 5), (40, 330, 4), (200, 60, 4.5), (150, 400, 3.5)):
        o += sparkle(x, y, r, YEL, None, op=0.9)
    # moon
    o += circle(278, 110, 46, "url(#mg)", None)
    o += path("M278 80A30 30 0 1 0 300 131A24 24 0 1 1 278 80Z", YEL, INK, 2.5)
    o += circle(266, 118, 3, "#F2BE4E", None) + circle(276, 134, 2, "#F2BE4E", None)
    # town on the horizon
    o += ellipse(180, 560, 260, 70, L, None, op=0.16)
    town = "M0 640V530H26V508H52V540H70V490H104V532H122V516H150V546H170V500H198V470H222V528H240V510H266V536H290V496H318V524H340V506H360V640Z"
    o += path(town, "#26254E", INK, 2)
    random.seed(9)
    win = ""
    for x0, x1, y0 in ((70, 104, 496), (170, 198, 506), (198, 222, 478), (290, 318, 502), (26, 52, 514), (122, 150, 522), (340, 360, 512), (240, 266, 518)):
        for y in range(int(y0), 620, 14):
            for x in range(int(x0) + 5, int(x1) - 4, 9):
                if random.random() < 0.35:
                    win += "M%d %dh4v6h-4z" % (x, y)
    o += path(win, YEL, None, op=0.85)
    o += rect(0, 600, 360, 40, 0, "#1E1D44", None, op=0.6)
    return o, d

def title_bg():
    d = radgrad("tb", [("0%", W), ("60%", CREAM), ("100%", "#E4E3FB")], cy="38%", r="70%")
    o = rect(0, 0, 360, 640, 0, "url(#tb)", None)
    cx, cy = 180, 240
    for i in range(16):
        a0 = math.radians(i * 22.5); a1 = math.radians(i * 22.5 + 11.25)
        R = 700
        o += path("M%s %sL%s %sL%s %sZ" % (cx, cy, n(cx + R * math.cos(a0)), n(cy + R * math.sin(a0)), n(cx + R * math.cos(a1)), n(cy + R * math.sin(a1))),
                  L if i % 2 else YEL, None, op=0.14 if i % 2 else 0.1)
    random.seed(5)
    cols = (PINK, YEL, MINT, P, L)
    for i in range(34):
        x, y = random.uniform(10, 350), random.uniform(10, 520)
        if abs(y - 220) < 110 and 30 < x < 330:
            continue
        c = random.choice(cols)
        if i % 3 == 0:
            o += circle(x, y, random.uniform(3, 5), c, None, op=0.85)
        elif i % 3 == 1:
            o += rect(x, y, 9, 5, 1.5, c, None, op=0.85, extra='transform="rotate(%d %s %s)"' % (random.randrange(0, 180), n(x), n(y)))
        else:
            o += star(x, y, 6, 2.8, c, None, op=0.85)
    # clouds along the bottom
    o += path("M-10 640V540Q10 500 50 520Q70 480 114 500Q140 470 176 496Q210 466 240 498Q280 474 300 510Q340 490 370 520V640Z", W, L, 3)
    o += path("M-10 640V590Q30 566 70 586Q110 560 150 584Q190 560 230 586Q280 562 320 586Q350 574 370 590V640Z", PALE, None)
    return o, d

def studio_bg():
    d = lingrad("st", [("0%", "#3D3C82"), ("70%", "#5D5CC0"), ("100%", INK)]) + radgrad("sh", [("0%", W, 0.35), ("100%", W, 0)])
    o = rect(0, 0, 360, 640, 0, "url(#st)", None)
    for x in range(0, 360, 60):
        o += rect(x + 6, 40, 48, 400, 8, L, None, op=0.1)
    o += circle(180, 300, 200, "url(#sh)", None)
    o += circle(180, 300, 170, "none", W, 3, 0.12) + circle(180, 300, 130, "none", W, 2, 0.1)
    for x, s in ((40, 1), (320, -1)):
        o += path("M%s 0L%s 0L%s 520L%s 520Z" % (x - 14, x + 14, x + s * 140 + 60, x + s * 140 - 60), W, None, op=0.06)
    for x in (40, 120, 240, 320):
        o += rect(x - 10, 0, 20, 14, 4, INK, None) + ellipse(x, 14, 8, 3, YEL, None, op=0.9)
    o += rect(0, 470, 360, 170, 0, INK, None, op=0.55)
    o += ellipse(180, 520, 160, 26, L, None, op=0.2)
    o += stroke("M0 470H360", L, 3, 0.5)
    return o, d

for name, fn in (("bg/room", room), ("bg/night", night), ("bg/title", title_bg), ("bg/studio", studio_bg)):
    b, d = fn()
    save(name, 360, 640, b, d)

# ------------------------------------------------------------ logo 240x120
o = rect(92, 8, 56, 44, 13, INK, None, op=0.2, extra='transform="translate(0 3)"')
o += rect(92, 8, 56, 44, 13, P, INK, 2.6) + rect(99, 15, 42, 30, 7, L, None, op=0.5)
o += path("M113 20L131 30L113 40Z", W, INK, 2.2)
o += circle(146, 10, 7, YEL, INK, 2) + stroke("M146 -1V0M156 10H157M153 3L154 2", YEL, 2)
o += circle(88, 44, 3, PINK, None) + sparkle(84, 18, 5, MINT, None)
t, bb = sticker("Streamer Days", 25, 120, 77, INK, 0, INK, 0.6, None)
o += t
t, bb = sticker("TEAM", 12, 120, 101, P, 5, P, 0.4, None)
o += t + stroke("M62 101H94M146 101H178", L, 2)
save("logo/logo", 240, 120, o)

# ------------------------------------------------------------ notice card 300x200
o = rect(4, 6, 292, 190, 18, INK, None, op=0.2, extra='transform="translate(0 3)"')
o += rect(4, 4, 292, 190, 18, CREAM, INK, 2.5)
o += rect(4, 4, 292, 96, 18, "url(#nc)", None) + rect(5.3, 84, 289.4, 16, 0, PALE, None)
o += stroke("M24 104H276", L, 2, extra='stroke-dasharray="6 6"')
# envelope with a heart seal, a letter peeking out
o += rect(108, 22, 84, 52, 4, W, INK, 2.2, extra='transform="rotate(-6 150 50)"')
o += stroke("M120 34H176M120 42H168M120 50H172", L, 2.2, extra='transform="rotate(-6 150 50)"')
o += path("M104 44H196V90Q196 94 192 94H108Q104 94 104 90Z", P, INK, 2.5)
o += path("M104 44L150 74L196 44", "none", INK, 2.2) + path("M104 92L138 66M196 92L162 66", "none", INK, 1.8, 0.5)
o += heart(150, 72, 9, PINK, INK, 2)
o += sparkle(84, 40, 8, YEL, INK, 1.5) + sparkle(220, 30, 6, YEL, INK, 1.4) + sparkle(226, 76, 4, W, INK, 1.2)
o += circle(70, 74, 3.5, MINT, None) + circle(236, 52, 3, PINK, None)
# a little bell
o += g(path("M-8 6Q-8 -8 0 -8Q8 -8 8 6L11 9H-11Z", YEL, INK, 2) + circle(0, 11, 2.6, YEL, INK, 1.6), "translate(60 44) rotate(-14)")
save("logo/notice", 300, 200, o, lingrad("nc", [("0%", "#DCDBFA"), ("100%", PALE)]))

# ------------------------------------------------------------ titles 320x150
o = ""
a, _ = sticker("ストリーマー", 46, 160, 42, W, 1, INK, 2.6, INK, (2.5, 3.5), 8)
b, _ = sticker("デイズ", 60, 160, 106, YEL, 6, INK, 2.6, INK, (2.5, 3.5), 8)
o += a + b
o += star(34, 100, 11, 5, PINK, INK, 2) + star(292, 88, 9, 4.2, MINT, INK, 2)
o += sparkle(20, 20, 7, YEL, INK, 1.5) + sparkle(302, 132, 6, W, INK, 1.4) + circle(284, 16, 4, PINK, None)
o += path("M60 132L72 139L60 146Z", P, INK, 1.8) + circle(254, 140, 3, L, None)
save("title/title_j", 320, 150, o)

o = ""
a, bb = sticker("Streamer", 54, 160, 44, W, 0, INK, 2.6, INK, (2.5, 3.5), 8)
b, _ = sticker("Days", 64, 168, 108, YEL, 2, INK, 2.6, INK, (2.5, 3.5), 8)
o += a + b
o += star(74, 108, 11, 5, PINK, INK, 2) + star(270, 100, 9, 4.2, MINT, INK, 2)
o += sparkle(16, 18, 7, YEL, INK, 1.5) + sparkle(306, 16, 6, W, INK, 1.4) + circle(300, 140, 4, PINK, None)
o += path("M240 124L252 131L240 138Z", P, INK, 1.8)
save("title/title_e", 320, 150, o)

# ------------------------------------------------------------ game over 300x160
o = ""
t, _ = sticker("GAME OVER", 44, 150, 44, RED, 2, W, 2.6, INK, (3, 4), 9)
o += t
# a broken heart, its halves apart
crack = "L147 86L153 94L145 102L152 110L148 118"
hl = "M150 86C140 72 116 74 116 96C116 112 134 122 148 134L148 118L152 110L145 102L153 94L147 86Z"
hr = "M150 86C160 72 184 74 184 96C184 112 166 122 152 134L152 118L156 110L149 102L157 94L151 86Z"
o += g(path(hl, PINK, INK, 2.5), "rotate(-10 148 134) translate(-4 0)")
o += g(path(hr, PINK, INK, 2.5), "rotate(10 152 134) translate(4 0)")
o += stroke("M126 90Q128 84 134 84", W, 2.4, 0.7, 'transform="rotate(-10 148 134) translate(-4 0)"')
# the fallen mic and its cable
o += stroke("M196 148Q220 156 246 146Q260 140 272 148", L, 2.4)
o += g(rect(0, -5, 28, 10, 5, "#4A4990", W, 2) + circle(-4, 0, 8, "#C9C8EC", W, 2) + stroke("M-9 0H1M-4 -5V5", INK, 1.2, 0.6),
       "translate(212 140) rotate(12)")
o += drop(100, 118, 4) + drop(88, 132, 3)
o += stroke("M60 146H96M206 156H226", L, 2, 0.4)
save("screen/gameover", 300, 160, o)

# ------------------------------------------------------------ review trophy 120x120
GOLD = "#F2B84B"
o = ellipse(60, 112, 34, 5, INK, None, op=0.18)
o += stroke("M34 34Q14 34 18 52Q22 64 40 64", INK, 8) + stroke("M34 34Q14 34 18 52Q22 64 40 64", YEL, 4)
o += stroke("M86 34Q106 34 102 52Q98 64 80 64", INK, 8) + stroke("M86 34Q106 34 102 52Q98 64 80 64", YEL, 4)
o += path("M30 22H90V44Q90 74 60 78Q30 74 30 44Z", "url(#tg)", INK, 2.6)
o += rect(52, 76, 16, 14, 2, GOLD, INK, 2.2) + rect(34, 88, 52, 18, 5, P, INK, 2.6) + rect(44, 93, 32, 7, 2, L, None)
o += star(60, 46, 14, 6.5, W, INK, 2.2) + rect(26, 18, 68, 8, 4, GOLD, INK, 2.4)
o += path("M38 30Q38 56 48 68", "none", W, 3, 0.5)
o += sparkle(16, 18, 7, YEL, INK, 1.5) + sparkle(104, 14, 5, W, INK, 1.3) + sparkle(108, 80, 4, YEL, INK, 1.2)
save("screen/review", 120, 120, o, lingrad("tg", [("0%", "#FFE08F"), ("100%", GOLD)], x2="100%", y2="0%"))

# ------------------------------------------------------------ thanks 240x160
fig = figure("wave", "stand", "happy", "grin")
o = ellipse(62, 153, 32, 4.5, INK, None, op=0.18)
o += g(fig, "translate(-8 18) scale(0.88)")
o += g(stroke("M108 26q6 4 4 10M114 20q9 6 6 16", INK, 1.8, 0.6), "translate(0 0)")
a, _ = sticker("THANK", 30, 176, 40, YEL, 1, INK, 2.2, INK, (2, 3), 7)
b, _ = sticker("YOU!", 34, 176, 78, W, 2, INK, 2.2, INK, (2, 3), 7)
c, _ = sticker("ありがとう", 21, 176, 118, PINK, 0, INK, 1.8, INK, (1.5, 2.5), 5)
o += a + b + c
o += heart(222, 140, 7, PINK, INK, 1.8) + heart(126, 142, 5, YEL, INK, 1.6) + sparkle(232, 14, 6, YEL, INK, 1.4) + sparkle(122, 12, 4, W, INK, 1.2)
save("screen/thanks", 240, 160, o)
