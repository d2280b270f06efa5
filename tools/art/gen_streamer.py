from streamer import *
import math

def shadow(rx=34, cx=80, cy=154, op=0.18):
    return ellipse(cx, cy, rx, 5, INK, None, op=op)

def S(name, body):
    save("streamer/" + name, 160, 160, body)

def sparkles(pts):
    return "".join(sparkle(x, y, r, YEL if i % 2 == 0 else W, INK, 1.5) for i, (x, y, r) in enumerate(pts))

def zed(x, y, s, op=None):
    return stroke("M%s %sH%sL%s %sH%s" % (n(x), n(y), n(x + s), n(x), n(y + s), n(x + s)), INK, 2.2, op)

# ---------------------------------------------------------------- idle
S("wait_0", shadow() + figure("relaxed"))
S("wait_1", shadow() + figure("relaxed", hdy=1.5))
S("wait_2", shadow() + figure("relaxed", eye="closed"))
S("wait_3", shadow() + figure("relaxed", hdy=1.5, hrot=3))

def tired(k):
    drop_y = 44 + 5 * k
    return (shadow() + figure("hang", eye="tired", mth="wavy", dy=2, hdy=6 + k, hrot=6 - 2 * k,
                              hextra=gloom(), blush=False,
                              over=drop(116, drop_y, 4.2)))
S("tired_0", tired(0))
S("tired_1", tired(1))

# ---------------------------------------------------------------- desk pieces
def desk(front_col=L):
    return (rect(4, 116, 152, 9, 3, CREAM, INK, 2.5) + rect(10, 124, 140, 32, 3, front_col, INK, 2.5) +
            rect(18, 131, 56, 18, 3, "none", INK, 1.8, 0.35) + rect(86, 131, 56, 18, 3, "none", INK, 1.8, 0.35) +
            circle(46, 140, 2, INK, None, op=0.5) + circle(114, 140, 2, INK, None, op=0.5))

def chair(col=PINK):
    return rect(50, 74, 60, 60, 16, col, INK, 2.5) + rect(58, 80, 44, 10, 5, W, None, op=0.45)

def monitor(screen):
    o = rect(132, 104, 8, 13, 1, INK, None) + ellipse(136, 116, 12, 3, INK, None)
    o += rect(111, 64, 46, 42, 5, INK, INK, 2.5) + rect(114.5, 67.5, 39, 34, 2.5, P, None)
    o += screen
    o += rect(130, 57, 12, 7, 3, W, INK, 1.8) + circle(136, 60.5, 1.6, INK, None)  # webcam
    return o

def live_light(on):
    return circle(140.5, 59, 1.5, RED if on else L, None)

def game_screen(k):
    # a tiny platformer: ground, a coin and our hero jumping
    hx = 122 + 6 * k
    hy = 88 - 6 * k
    return (rect(114.5, 92, 39, 9.5, 0, MINT, None) + rect(138, 84, 10, 8, 1, YEL, INK, 1) +
            circle(146 - 4 * k, 76, 2.2, YEL, INK, 1) + rect(hx, hy, 6, 7, 1.5, PINK, INK, 1.2) +
            circle(125, 74, 3, W, None, op=0.5) + circle(129, 73, 2.4, W, None, op=0.5))

def stand_mic(live=True):
    o = ellipse(28, 116, 11, 3.2, INK, None) + stroke("M28 115L30 98L36 92", INK, 2.5)
    o += g(rect(31, 74, 11, 20, 5.5, "#4A4990", INK, 2.2) +
           stroke("M33.5 80H39.5M33.5 84H39.5M33.5 88H39.5", L, 1.4), "rotate(-24 36 84)")
    return o

def keyboard():
    return rect(56, 110, 48, 8, 2.5, W, INK, 2) + stroke("M61 114H99", L, 1.6)

TYPE_A = ([(64, 94), (60, 108), (68, 113)], [(96, 94), (100, 108), (90, 115)])
TYPE_B = ([(64, 94), (60, 108), (70, 115)], [(96, 94), (100, 108), (92, 112)])

def stream_scene(arms, eye, mth, screen, over="", live=True, **kw):
    return figure(arms, "", eye, mth, boom=False, back=chair(),
                  front=desk() + keyboard(), over=monitor(screen) + live_light(live) + stand_mic() + over, **kw)

S("stream_null_0", stream_scene(TYPE_A, "open", "open", game_screen(0)))
S("stream_null_1", stream_scene(TYPE_B, "open", "smile", game_screen(1)))
S("stream_null_2", stream_scene(TYPE_A, "look_r", "o", game_screen(0)))
S("stream_null_3", stream_scene(TYPE_B, "closed", "smile", game_screen(1), live=False))

def heart_screen(s):
    return heart(134, 85, s, PINK, W, 1.6) + sparkle(147, 73, 4, YEL, None)

S("stream_true_0", stream_scene("v", "happy", "grin", heart_screen(9),
                                over=heart(122, 46, 6) + heart(146, 36, 4.5, YEL) + sparkles([(24, 40, 7), (138, 16, 5)])))
S("stream_true_1", stream_scene("v2", "happy", "grin", heart_screen(10.5), hdy=-2,
                                over=heart(124, 40, 6) + heart(148, 28, 4.5, YEL) + sparkles([(18, 30, 5), (132, 12, 7)])))
S("stream_true_2", stream_scene("v", "happy", "open", heart_screen(9.5), hdy=-1,
                                over=heart(120, 34, 6) + heart(150, 22, 4.5, YEL) + sparkles([(24, 36, 6), (140, 8, 5)])))

def fail_screen():
    return (rect(114.5, 67.5, 39, 34, 2.5, INK, None, op=0.6) +
            stroke("M126 78L142 92M142 78L126 92", RED, 4))

HEAD_HANDS = ([(64, 94), (46, 86), (50, 64)], [(96, 94), (114, 86), (110, 64)])
S("stream_false_0", stream_scene(HEAD_HANDS, "x", "wavy", fail_screen(), hdy=3, hextra=gloom(), blush=False))
S("stream_false_1", stream_scene(HEAD_HANDS, "x", "wavy", fail_screen(), hdy=4, hrot=-4, hextra=gloom(), blush=False,
                                 over=drop(116, 40, 4)))

# ---------------------------------------------------------------- study
def lamp(on=True):
    o = ellipse(18, 116, 10, 3, INK, None) + stroke("M18 115L12 94L24 84", INK, 2.6)
    if on:
        o += stroke("M26 96l2 4M33 92l4 2M20 96l-1 4", YEL, 2)
    o += g(path("M16 78H34L30 90H20Z", YEL if on else CREAM, INK, 2.2), "rotate(35 25 84)")
    return o

def open_book(k=0):
    o = path("M52 122L80 125L108 122L106 108L80 111L54 108Z", P, INK, 2.2)
    o += path("M55 106Q68 104 80 109V121Q68 117 54 119Z", W, INK, 2)
    o += path("M105 106Q92 104 80 109V121Q92 117 106 119Z", W, INK, 2)
    o += stroke("M60 110Q68 109 75 112M60 114Q68 113 75 116M85 112Q92 109 100 110M85 116Q92 113 100 114", L, 1.4)
    return o

def book_stack():
    return (rect(114, 104, 36, 8, 2, MINT, INK, 2) + rect(118, 96, 30, 8, 2, PINK, INK, 2) +
            rect(116, 88, 34, 8, 2, YEL, INK, 2) + stroke("M120 92H146M121 100H145M118 108H146", W, 1.2, 0.8))

def pencil_arm(hx, hy):
    p = stroke("M%s %sL%s %s" % (n(hx - 2), n(hy + 6), n(hx + 6), n(hy - 8)), INK, 5) + \
        stroke("M%s %sL%s %s" % (n(hx - 2), n(hy + 6), n(hx + 6), n(hy - 8)), YEL, 2.6)
    return p

def study_scene(arms, eye, mth, over="", book=True, lamp_on=True, pencil=None, **kw):
    front = desk(MINT) + book_stack() + (open_book() if book else "")
    extra = lamp(lamp_on) + over
    if pencil:
        arms = (arms[0], [(96, 94), (102, 108), pencil])
        extra = pencil_arm(*pencil) + extra
    return figure(arms, "", eye, mth, back=chair(L), front=front, over=extra, **kw)

LBOOK = [(64, 94), (58, 108), (66, 114)]
S("study_null_0", study_scene((LBOOK, None), "down", "flat", pencil=(88, 114)))
S("study_null_1", study_scene((LBOOK, None), "down", "smile", pencil=(95, 113)))
S("study_null_2", study_scene((LBOOK, None), "closed", "flat", pencil=(91, 115)))

def bulb(x, y, rays):
    o = ""
    if rays:
        o += stroke("M%s %sv-6M%s %sl5 -4M%s %sl-5 -4M%s %sh6M%s %sh-6" % (
            n(x), n(y - 14), n(x + 10), n(y - 9), n(x - 10), n(y - 9), n(x + 13), n(y), n(x - 13), n(y)), YEL, 2.6)
    o += circle(x, y, 9, YEL, INK, 2.2) + rect(x - 4.5, y + 7, 9, 6, 2, L, INK, 2)
    o += stroke("M%s %sl1.5 -3l1.5 3l1.5 -3l1.5 3" % (n(x - 3), n(y + 3)), INK, 1.4, 0.7) + circle(x - 3.5, y - 3.5, 2.2, W, None)
    return o

def held_book(x, y, rot):
    return g(rect(x - 9, y - 12, 18, 24, 2.5, PINK, INK, 2.2) + rect(x - 5, y - 7, 10, 5, 1, W, None) +
             stroke("M%s %sV%s" % (n(x - 6), n(y - 11), n(y + 11)), INK, 1.4, 0.5), "rotate(%s %s %s)" % (rot, n(x), n(y)))

S("study_true_0", study_scene(([(64, 94), (50, 90), (44, 74)], [(96, 94), (108, 100), (112, 86)]), "happy", "grin",
                              book=False, over=held_book(42, 64, -12) + bulb(122, 28, True) + sparkles([(24, 30, 5)])))
S("study_true_1", study_scene(([(64, 94), (50, 88), (45, 70)], [(96, 94), (110, 98), (114, 82)]), "happy", "open",
                              book=False, hdy=-1.5, over=held_book(43, 60, -6) + bulb(122, 26, False) +
                              sparkles([(30, 22, 6), (146, 46, 4)])))

def scribble(x, y, k):
    o = ellipse(x, y, 19, 12, W, INK, 2)
    o += circle(x - 18 + k, y + 16, 3, W, INK, 1.6) + circle(x - 24 + k, y + 23, 2, W, INK, 1.4)
    d = "M%s %sc3 -8 7 6 10 -1s4 -6 6 1s5 5 7 -2s5 -3 5 3" % (n(x - 14 + k / 2), n(y + 2 - k / 2))
    o += stroke(d, INK, 1.8) + stroke("M%s %sc4 -3 8 3 12 0s8 -3 12 0" % (n(x - 12), n(y - 5 + k / 2)), INK, 1.6, 0.6)
    return o

FLAT = ([(64, 94), (56, 108), (62, 116)], [(96, 94), (104, 108), (98, 116)])
S("study_false_0", study_scene(FLAT, "swirl", "wavy", hdy=14, hrot=8, blush=False, lamp_on=False,
                               over=scribble(92, 22, 0)))
S("study_false_1", study_scene(FLAT, "swirl", "wavy", hdy=15, hrot=-6, blush=False, lamp_on=False,
                               over=scribble(94, 20, 4)))

# ---------------------------------------------------------------- play outside
def ground(shadow_rx=30, cx=80):
    o = ellipse(80, 150, 74, 9, MINT, INK, 2.2)
    o += stroke("M22 146l2 -5l2 5M130 144l2 -5l2 5M40 154l2 -4l2 4M118 155l2 -4l2 4", INK, 1.6, 0.6)
    o += circle(28, 150, 2.4, YEL, None) + circle(138, 151, 2.4, PINK, None)
    o += ellipse(cx, 151, shadow_rx, 4, INK, None, op=0.2)
    return o

def ball(x, y, r=11, sx=1.0, rot=0):
    b = (circle(0, 0, r, PINK, INK, 2.2) +
         stroke("M%s %sQ0 %s %s %s" % (n(-r * 0.8), n(-r * 0.6), n(r * 0.1), n(r * 0.8), n(-r * 0.6)), W, 2.6) +
         stroke("M%s %sQ0 %s %s %s" % (n(-r * 0.85), n(r * 0.5), n(-r * 0.2), n(r * 0.85), n(r * 0.5)), W, 2.6) +
         ellipse(-r * 0.4, -r * 0.45, r * 0.22, r * 0.14, W, None, op=0.8))
    t = "translate(%s %s)" % (n(x), n(y))
    if rot:
        t += " rotate(%s)" % rot
    if sx != 1.0:
        t += " scale(%s %s)" % (n(1 / sx), n(sx))
    return g(b, t)

DRIB = [(125, 1.0, 0), (136, 1.0, 30), (145, 0.8, 60), (136, 1.0, 90)]
for k, (by, sq, rot) in enumerate(DRIB):
    hy = 113 if k in (0, 3) else 116
    S("play_null_%d" % k, ground() + figure(([(64, 94), (55, 108), (59, 121)], [(96, 94), (106, 104), (109, hy)]),
                                            eye="down" if k != 2 else "open", mth="open" if k % 2 else "smile",
                                            over=ball(111, by, 11, sq, rot) +
                                            (stroke("M122 %sv8M126 %sv5" % (n(by - 4), n(by - 2)), INK, 1.6, 0.5) if k == 2 else "")))

for k, dy in enumerate((-4, -10, -6)):
    S("play_true_%d" % k, ground(26 + dy, 80) + figure(([(64, 94), (50, 84), (44, 66)], [(96, 94), (112, 84), (116, 64)]),
                                                       "jump", "happy", "grin", dy=dy,
                                                       over=ball(118, 50 + dy, 11, 1.0, 20 * k) +
                                                       sparkles([(26, 36 - k * 3, 6), (142, 28 + k * 2, 5), (22, 80, 4)])))

def dizzy(k):
    o = ellipse(80, 30, 24, 7, "none", INK, 1.4, 0.4)
    for i in range(3):
        a = math.radians(k * 60 + i * 120)
        o += star(80 + 24 * math.cos(a), 30 + 7 * math.sin(a), 5, 2.3, YEL, INK, 1.4)
    return o

BACK_HANDS = ([(64, 94), (52, 106), (50, 118)], [(96, 94), (108, 106), (110, 118)])
for k in range(2):
    S("play_false_%d" % k, ground(40) +
      ball(128 + 10 * k, 140 - 3 * k, 11, 1.0, 40 * k) +
      figure(BACK_HANDS, "floor", "swirl", "wavy", udy=10, hrot=4 - 8 * k, blush=False,
             hextra=circle(98, 34, 5, PINK, INK, 1.8), over=g(dizzy(k), "translate(0 10)")))

# ---------------------------------------------------------------- sleep
def futon_lying(k):
    o = rect(8, 80, 144, 74, 14, W, INK, 2.5) + rect(44, 62, 72, 28, 13, PINK, INK, 2.5)
    hd = ellipse(HX, HY, 28, 26.5, SKIN, INK, 2.5) +          ellipse(62, 71, 5, 3, PINK, None, op=0.55) + ellipse(98, 71, 5, 3, PINK, None, op=0.55) +          eyes("closed") + mouth("small_o" if k == 1 else "smile") + hair()
    o += g(hd, "translate(0 %s)" % n(10 + 0.5 * k))
    top = 96 - 1.5 * (k % 2)
    o += path("M10 %sQ40 %s 80 %sQ120 %s 150 %sV140Q150 152 138 152H22Q10 152 10 140Z" % (
        n(top + 2), n(top - 4), n(top), n(top - 4), n(top + 2)), YEL, INK, 2.5)
    o += path("M10 %sQ40 %s 80 %sQ120 %s 150 %sV%sQ120 %s 80 %sQ40 %s 10 %sZ" % (
        n(top + 2), n(top - 4), n(top), n(top - 4), n(top + 2), n(top + 12), n(top + 6), n(top + 10), n(top + 6), n(top + 12)), CREAM, INK, 2.2)
    for x, y in ((34, 124), (70, 134), (104, 122), (128, 138), (52, 144)):
        o += star(x, y, 4.5, 2, W, None, op=0.8)
    # the headset waits on the floor
    o += stroke("M128 58C126 44 150 44 148 58", INK, 4.5) + stroke("M128 58C126 44 150 44 148 58", PINK, 2)
    o += rect(123, 53, 8, 12, 3.5, PINK, INK, 1.8) + rect(145, 53, 8, 12, 3.5, PINK, INK, 1.8)
    zs = [((112, 34, 8), (124, 18, 11)), ((114, 30, 9), (128, 12, 12)), ((110, 36, 7), (126, 16, 12))][k]
    for x, y, s in zs:
        o += zed(x - 96, y, s * 0.9, 0.9)
    return o

for k in range(3):
    S("sleep_null_%d" % k, futon_lying(k))

def futon_sitting():
    return rect(6, 112, 148, 42, 12, W, INK, 2.5) + rect(28, 96, 44, 22, 10, PINK, INK, 2.2, extra='transform="rotate(-8 50 107)"')

def lap_blanket():
    return (path("M14 124Q50 114 80 120Q112 114 146 124V142Q146 152 136 152H24Q14 152 14 142Z", YEL, INK, 2.5) +
            star(40, 138, 4.5, 2, W, None, op=0.8) + star(116, 136, 4.5, 2, W, None, op=0.8) + star(80, 144, 4, 1.8, W, None, op=0.8))

def sleep_sit(arms, eye, mth, over="", **kw):
    return figure(arms, "", eye, mth, set_=False, back=futon_sitting(), front=lap_blanket(), over=over, dy=4, **kw)

def sun(k):
    rays = "".join("M%s %sL%s %s" % (n(142 + 12 * math.cos(a)), n(20 + 12 * math.sin(a)), n(142 + 16 * math.cos(a)), n(20 + 16 * math.sin(a)))
                   for a in [math.radians(k * 22 + i * 45) for i in range(8)])
    return stroke(rays, YEL, 2.6) + circle(142, 20, 8.5, YEL, INK, 2)

S("sleep_true_0", sleep_sit("v2", "happy", "grin", over=sparkles([(22, 40, 7), (146, 52, 5), (148, 86, 4)]) + sun(0)))
S("sleep_true_1", sleep_sit("v", "happy", "open", hdy=1, over=sparkles([(18, 34, 5), (140, 56, 7), (14, 84, 4)]) + sun(1)))
LAP = ([(64, 96), (60, 110), (68, 120)], [(96, 96), (100, 110), (92, 120)])
S("sleep_false_0", sleep_sit(LAP, "tired", "wavy", messy=True, blush=False, hextra=gloom(), over=drop(116, 44, 4.2)))
S("sleep_false_1", sleep_sit(LAP, "tired", "frown", messy=True, blush=False, hextra=gloom(), hrot=-5, hdy=1,
                             over=drop(118, 52, 4.2)))

# ---------------------------------------------------------------- shop
def shelf():
    o = rect(102, 22, 56, 134, 4, L, INK, 2.5) + rect(107, 27, 46, 124, 2, CREAM, None)
    for y in (58, 92, 126):
        o += rect(104, y, 52, 5, 1.5, P, INK, 1.8)
    # goods: cartridges, boxes, a plush
    o += rect(110, 38, 10, 20, 2, PINK, INK, 1.6) + rect(122, 36, 10, 22, 2, YEL, INK, 1.6) + rect(134, 40, 15, 18, 2, MINT, INK, 1.6)
    o += rect(110, 74, 16, 18, 2, P, INK, 1.6) + rect(112, 78, 12, 5, 1, W, None) + circle(140, 83, 8, YEL, INK, 1.6) + circle(137, 81, 1.3, INK, None) + circle(143, 81, 1.3, INK, None)
    o += rect(110, 106, 12, 20, 2, MINT, INK, 1.6) + rect(124, 108, 12, 18, 2, PINK, INK, 1.6) + rect(138, 104, 12, 22, 2, L, INK, 1.6)
    o += path("M112 128H148V150H112Z", "none", INK, 1.6, 0.3)
    o += path("M142 14L156 14L158 26L150 32L140 26Z", PINK, INK, 1.8) + circle(148, 19, 1.6, W, None)  # sale tag
    return o

def basket(x, y):
    return (stroke("M%s %sQ%s %s %s %s" % (n(x - 10), n(y), n(x), n(y - 14), n(x + 10), n(y)), INK, 2.4) +
            path("M%s %sH%sL%s %sH%sZ" % (n(x - 14), n(y), n(x + 14), n(x + 11), n(y + 16), n(x - 11)), PINK, INK, 2.2) +
            stroke("M%s %sH%sM%s %sH%s" % (n(x - 13), n(y + 5), n(x + 13), n(x - 12), n(y + 10), n(x + 12)), W, 1.4, 0.8))

def shop_scene(arms, eye, mth, over="", front="", top="", **kw):
    fig = figure(arms, "stand", eye, mth, front=front, over=over, **kw)
    return shelf() + ellipse(56, 154, 30, 4.5, INK, None, op=0.18) + g(fig, "translate(-24 0)") + top

LBASK = [(64, 94), (58, 110), (60, 124)]
S("shop_null_0", shop_scene((LBASK, [(96, 94), (112, 90), (122, 78)]), "look_r", "o", over=basket(60, 126)))
S("shop_null_1", shop_scene((LBASK, [(96, 94), (114, 98), (124, 92)]), "look_r", "smile", over=basket(60, 126)))
S("shop_null_2", shop_scene((LBASK, [(96, 94), (114, 98), (124, 92)]), "closed", "smile", hrot=3, over=basket(60, 126)))

def bag(x, y):
    return (rect(x - 4, y - 20, 9, 14, 1.5, YEL, INK, 1.6) +
            stroke("M%s %sQ%s %s %s %s" % (n(x - 7), n(y - 8), n(x), n(y - 18), n(x + 7), n(y - 8)), INK, 2.2) +
            rect(x - 12, y - 10, 24, 24, 3, MINT, INK, 2.2) + heart(x, y + 2, 4.5, W, None))

S("shop_true_0", shop_scene(([(64, 94), (50, 84), (44, 66)], [(96, 94), (110, 82), (112, 64)]), "happy", "grin",
                            over=bag(112, 56), top=sparkles([(14, 40, 6), (80, 18, 5)])))
S("shop_true_1", shop_scene(([(64, 94), (50, 82), (46, 62)], [(96, 94), (110, 80), (114, 58)]), "happy", "open",
                            hdy=-1.5, over=bag(114, 50), top=sparkles([(12, 32, 5), (84, 14, 7)])))

def wallet(rot, k):
    w = (rect(68, 98, 24, 15, 3, "#B07A5A", INK, 2.2) + path("M69 113H91L88 123H72Z", "#C99272", INK, 2) +
         circle(80, 119, 1.8, YEL, INK, 1))
    dust = "".join(circle(x, y + 3 * k, r, INK, None, op=0.3) for x, y, r in ((76, 130, 1.6), (84, 135, 1.2), (79, 141, 1)))
    return g(w, "rotate(%s 80 110)" % rot) + dust

def moth(x, y):
    return (ellipse(x - 4, y - 1, 4, 3, W, INK, 1.3) + ellipse(x + 4, y - 1, 4, 3, W, INK, 1.3) + ellipse(x, y, 1.6, 3.2, INK, None))

WAL = ([(64, 94), (60, 106), (70, 108)], [(96, 94), (100, 106), (90, 108)])
S("shop_false_0", shop_scene(WAL, "sad", "wavy", blush=False, front=wallet(0, 0), over=drop(114, 44, 4),
                             top=moth(24, 92) + stroke("M30 100q3 -3 6 0", INK, 1.2, 0.5)))
S("shop_false_1", shop_scene(WAL, "sad", "frown", blush=False, hrot=-3, front=wallet(-6, 1), over=drop(115, 50, 4),
                             top=moth(16, 74) + stroke("M22 84q3 -3 6 0", INK, 1.2, 0.5)))
