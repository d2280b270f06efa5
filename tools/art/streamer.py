from lib import *

HX, HY = 80, 60  # head centre (standing)

def eyes(kind, dx=0):
    lx, rx, y = 69 + dx, 91 + dx, 63
    o = []
    if kind in ("open", "look_r", "look_l", "down", "up"):
        ox = {"look_r": 1.6, "look_l": -1.6}.get(kind, 0)
        oy = {"down": 1.8, "up": -1.6}.get(kind, 0)
        for x in (lx, rx):
            o.append(ellipse(x + ox, y + oy, 3.6, 4.6, INK, None))
            o.append(circle(x + ox + 1.2, y + oy - 1.6, 1.4, W, None))
    elif kind == "wide":
        for x in (lx, rx):
            o.append(circle(x, y, 5.2, W, INK, 1.8))
            o.append(circle(x, y, 2.3, INK, None))
    elif kind == "closed":
        for x in (lx, rx):
            o.append(stroke("M%s %sQ%s %s %s %s" % (n(x - 4), n(y + 1), n(x), n(y + 4), n(x + 4), n(y + 1)), INK, 2.2))
    elif kind == "happy":
        for x in (lx, rx):
            o.append(stroke("M%s %sQ%s %s %s %s" % (n(x - 4.5), n(y + 2), n(x), n(y - 4), n(x + 4.5), n(y + 2)), INK, 2.4))
    elif kind == "half":
        for x in (lx, rx):
            o.append(path("M%s %sL%s %sQ%s %s %s %sZ" % (n(x - 4), n(y), n(x + 4), n(y), n(x), n(y + 6), n(x - 4), n(y)), INK, None))
            o.append(stroke("M%s %sL%s %s" % (n(x - 4.5), n(y), n(x + 4.5), n(y)), INK, 2))
    elif kind == "tired":
        for x in (lx, rx):
            o.append(path("M%s %sL%s %sQ%s %s %s %sZ" % (n(x - 4), n(y + 1), n(x + 4), n(y + 1), n(x), n(y + 6), n(x - 4), n(y + 1)), INK, None))
            o.append(stroke("M%s %sL%s %s" % (n(x - 4.5), n(y + 1), n(x + 4.5), n(y + 1)), INK, 2))
            o.append(stroke("M%s %sQ%s %s %s %s" % (n(x - 4), n(y + 8), n(x), n(y + 10), n(x + 4), n(y + 8)), L, 1.6))
    elif kind == "sad":
        for x, s in ((lx, 1), (rx, -1)):
            o.append(ellipse(x, y + 1, 3.3, 4.2, INK, None))
            o.append(circle(x + 1.1, y - 0.6, 1.3, W, None))
            o.append(stroke("M%s %sL%s %s" % (n(x - 4 * s), n(y - 9), n(x + 4 * s), n(y - 6.5)), INK, 2))
    elif kind == "x":
        for x in (lx, rx):
            o.append(stroke("M%s %sL%s %sM%s %sL%s %s" % (n(x - 3.5), n(y - 3.5), n(x + 3.5), n(y + 3.5), n(x + 3.5), n(y - 3.5), n(x - 3.5), n(y + 3.5)), INK, 2.4))
    elif kind == "swirl":
        for x in (lx, rx):
            o.append(stroke("M%s %sa1.5 1.5 0 1 1 1.5 1.5a3 3 0 1 1 -3 -3a4.5 4.5 0 1 1 4.5 4.5" % (n(x), n(y)), INK, 1.6))
    elif kind == "star":
        for x in (lx, rx):
            o.append(star(x, y, 5.5, 2.6, YEL, INK, 1.4))
    elif kind == "tears":
        for x in (lx, rx):
            o.append(stroke("M%s %sQ%s %s %s %s" % (n(x - 4.5), n(y + 2), n(x), n(y - 4), n(x + 4.5), n(y + 2)), INK, 2.4))
    return "".join(o)

def mouth(kind, dx=0, dy=0):
    x, y = 80 + dx, 75 + dy
    if kind == "smile":
        return stroke("M%s %sQ%s %s %s %s" % (n(x - 4.5), n(y - 1), n(x), n(y + 3.5), n(x + 4.5), n(y - 1)), INK, 2.2)
    if kind in ("open", "grin"):
        w = 6 if kind == "open" else 7.5
        d = "M%s %sQ%s %s %s %sZ" % (n(x - w), n(y - 2), n(x), n(y + 10), n(x + w), n(y - 2))
        return path(d, "#C2415E", INK, 2) + path("M%s %sQ%s %s %s %sQ%s %s %s %sZ" % (
            n(x - 3.5), n(y + 3.6), n(x), n(y + 1), n(x + 3.5), n(y + 3.6), n(x), n(y + 6.4), n(x - 3.5), n(y + 3.6)), PINK, None)
    if kind == "o":
        return ellipse(x, y + 1, 3.2, 4, "#C2415E", INK, 2)
    if kind == "small_o":
        return ellipse(x, y + 1, 2, 2.4, "#C2415E", INK, 1.6)
    if kind == "frown":
        return stroke("M%s %sQ%s %s %s %s" % (n(x - 4.5), n(y + 2.5), n(x), n(y - 2), n(x + 4.5), n(y + 2.5)), INK, 2.2)
    if kind == "wavy":
        return stroke("M%s %sq2 -2.5 3.5 0q2 2.5 3.5 0q2 -2.5 3.5 0" % (n(x - 5.2), n(y + 1)), INK, 2)
    if kind == "flat":
        return stroke("M%s %sL%s %s" % (n(x - 3.5), n(y + 1), n(x + 3.5), n(y + 1)), INK, 2.2)
    if kind == "cat":
        return stroke("M%s %sq2.5 3 5 0q2.5 3 5 0" % (n(x - 5), n(y)), INK, 2.2)
    return ""

def hair(messy=False):
    d = ("M52 64C48 40 62 29 80 29C98 29 112 40 108 64C105 60 102 55 101 49"
         "C96 55 88 57 82 51C78 57 68 59 62 54C60 58 56 61 52 64Z")
    o = path(d, HAIR, INK, 2.5)
    o += path("M79 30C76 20 84 14 91 17C86 19 84 24 83 30Z", HAIR, INK, 2)  # tuft
    o += stroke("M64 38Q72 33 80 33", L, 2.2, 0.7)  # shine
    if messy:
        o += path("M57 42L49 38L54 48Z", HAIR, INK, 2) + path("M104 42L112 39L107 49Z", HAIR, INK, 2)
        o += path("M66 33L61 25L71 31Z", HAIR, INK, 2) + path("M93 31L100 24L97 35Z", HAIR, INK, 2)
    return o

def headset(boom=True):
    o = stroke("M49 62C46 26 114 26 111 62", INK, 7) + stroke("M49 62C46 26 114 26 111 62", PINK, 3.4)
    for x in (43, 106):
        o += rect(x, 51, 11, 21, 5, PINK, INK, 2.3) + rect(x + 3, 55, 5, 13, 2.5, W, None)
    if boom:
        o += stroke("M48 70Q50 84 64 83", INK, 3)
        o += ellipse(66, 83, 3.8, 3.2, INK, None) + circle(65.2, 82.2, 1, L, None)
    return o

def head(eye="open", mth="smile", blush=True, set_=True, boom=True, messy=False, extra=""):
    o = "" if set_ else ellipse(50.5, 65, 5, 6, SKIN, INK, 2.2) + ellipse(109.5, 65, 5, 6, SKIN, INK, 2.2)
    o += ellipse(HX, HY, 28, 26.5, SKIN, INK, 2.5)
    if blush:
        o += ellipse(62, 71, 5, 3, PINK, None, op=0.55) + ellipse(98, 71, 5, 3, PINK, None, op=0.55)
    o += eyes(eye) + mouth(mth)
    o += hair(messy)
    if set_:
        o += headset(boom)
    return o + extra

def body(star_badge=True):
    o = path("M63 88C70 84 90 84 97 88C102 100 104 114 104 126C92 131 68 131 56 126C56 114 58 100 63 88Z", P, INK, 2.5)
    o += rect(74.5, 80, 11, 10, 3, SKIN2, None)
    o += path("M63 88C70 99 90 99 97 88C91 94 69 94 63 88Z", L, INK, 2)
    o += stroke("M75 96L74 105M85 96L86 105", W, 2)
    o += stroke("M66 115Q80 112 94 115", L, 2.2)
    if star_badge:
        o += star(92, 104, 4.5, 2.1, YEL, INK, 1.2)
    return o

def legs(kind="stand"):
    if kind == "stand":
        return (rect(63, 121, 14, 25, 5, INK, INK, 2) + rect(83, 121, 14, 25, 5, INK, INK, 2) +
                rect(57, 142, 21, 12, 6, W, INK, 2.3) + rect(82, 142, 21, 12, 6, W, INK, 2.3) +
                stroke("M60 151H75M85 151H100", PINK, 2))
    if kind == "jump":
        return (stroke("M70 124Q64 134 60 140", INK, 13) + stroke("M90 124Q96 134 100 140", INK, 13) +
                g(rect(47, 135, 21, 12, 6, W, INK, 2.3) + stroke("M50 144H65", PINK, 2), "rotate(-25 57 141)") +
                g(rect(92, 135, 21, 12, 6, W, INK, 2.3) + stroke("M95 144H110", PINK, 2), "rotate(25 103 141)"))
    if kind == "floor":  # sitting on the ground, legs towards the viewer
        return (rect(58, 122, 18, 22, 7, INK, INK, 2) + rect(84, 122, 18, 22, 7, INK, INK, 2) +
                ellipse(67, 146, 10, 9, W, INK, 2.3) + ellipse(93, 146, 10, 9, W, INK, 2.3) +
                ellipse(67, 149, 6, 3, PINK, None) + ellipse(93, 149, 6, 3, PINK, None))
    return ""

def hand(x, y, r=5.2):
    return circle(x, y, r, SKIN, INK, 2)

def arm(pts, with_hand=True):
    o = limb(pts, P, 8, 2.2)
    if with_hand:
        o += hand(*pts[-1])
    return o

ARMS = {
    "down": ([(64, 94), (57, 108), (57, 122)], [(96, 94), (103, 108), (103, 122)]),
    "relaxed": ([(64, 94), (55, 108), (59, 121)], [(96, 94), (105, 108), (101, 121)]),
    "v": ([(64, 94), (50, 84), (44, 66)], [(96, 94), (110, 84), (116, 66)]),
    "v2": ([(64, 94), (49, 80), (46, 60)], [(96, 94), (111, 80), (114, 60)]),
    "wave": ([(64, 94), (57, 108), (57, 122)], [(96, 94), (112, 88), (116, 70)]),
    "wave2": ([(64, 94), (57, 108), (57, 122)], [(96, 94), (114, 90), (122, 74)]),
    "hang": ([(64, 96), (60, 112), (64, 126)], [(96, 96), (100, 112), (96, 126)]),
}

def gloom():
    return stroke("M68 38V50M74 35V50M80 34V50M86 35V50M92 38V50", L, 2, 0.9)

def figure(arms="down", legk="stand", eye="open", mth="smile", dy=0, hdy=0, hrot=0,
           set_=True, boom=True, messy=False, blush=True, back="", front="", over="",
           hextra="", udy=0, mdx=0):
    """The whole standing/sitting figure. back: drawn behind; front: props in front
    of the body (before arms); over: drawn after the head."""
    a = ARMS[arms] if isinstance(arms, str) else arms
    up = body() + front
    for pts in a:
        if pts:
            up += arm(pts)
    ht = []
    if hdy:
        ht.append("translate(0 %s)" % n(hdy))
    if hrot:
        ht.append("rotate(%s 80 86)" % n(hrot))
    hd = head(eye, mth, blush, set_, boom, messy, hextra)
    up += g(hd, " ".join(ht)) if ht else hd
    o = back + legs(legk) + (g(up, "translate(0 %s)" % n(udy)) if udy else up) + over
    return g(o, "translate(0 %s)" % n(dy)) if dy else o
