from lib import *
import math

# ------------------------------------------------------------ moya (room decorations 96x96)
def poster():
    o = rect(18, 12, 60, 76, 5, INK, None, op=0.2, extra='transform="translate(2 3)"')
    o += rect(18, 12, 60, 76, 5, CREAM, INK, 2.5)
    o += rect(24, 18, 48, 48, 3, P, None)
    o += circle(58, 30, 7, YEL, None)
    o += path("M24 66L38 44L48 56L56 48L72 66Z", MINT, None)
    o += star(36, 30, 5, 2.3, W, None)
    o += rect(24, 70, 48, 6, 3, PINK, None) + rect(30, 79, 36, 3.5, 1.7, L, None)
    o += circle(48, 14, 4, PINK, INK, 1.8) + circle(47, 13, 1.2, W, None)
    return o

def plant():
    o = ellipse(48, 88, 22, 4, INK, None, op=0.18)
    o += path("M48 56C34 46 22 48 18 38C30 32 44 40 48 56Z", MINT, INK, 2.2)
    o += path("M48 56C62 44 74 46 78 34C66 30 52 38 48 56Z", MINT, INK, 2.2)
    o += path("M48 58C42 40 44 22 52 12C58 26 56 42 48 58Z", "#9FE5D0", INK, 2.2)
    o += stroke("M48 56C36 48 28 44 24 40M48 56C60 46 68 42 72 37M49 56C49 42 50 28 52 16", INK, 1.4, 0.4)
    o += path("M28 58H68L63 86Q48 90 33 86Z", PINK, INK, 2.5) + rect(25, 54, 46, 9, 4, "#FFB3C1", INK, 2.2)
    o += ellipse(40, 72, 1.8, 2.4, INK, None) + ellipse(56, 72, 1.8, 2.4, INK, None)
    o += stroke("M45 76Q48 79 51 76", INK, 1.6) + ellipse(35, 77, 3, 1.8, W, None, op=0.5) + ellipse(61, 77, 3, 1.8, W, None, op=0.5)
    return o

def game_shelf():
    o = ellipse(48, 90, 38, 4, INK, None, op=0.18)
    o += rect(10, 40, 76, 48, 6, L, INK, 2.5) + rect(15, 45, 66, 18, 2, CREAM, None) + rect(15, 66, 66, 17, 2, CREAM, None)
    for i, c in enumerate((PINK, YEL, MINT, P, PINK, YEL)):
        o += rect(18 + i * 7.5, 48 + (i % 2), 6, 15 - (i % 2), 1.2, c, INK, 1.3)
    o += rect(66, 50, 12, 13, 2, P, INK, 1.4) + circle(72, 56, 2, W, None)
    o += rect(20, 70, 30, 11, 3, W, INK, 1.6) + circle(26, 75.5, 2, P, None) + rect(40, 73, 6, 3, 1, PINK, None)
    o += rect(56, 72, 20, 9, 2, YEL, INK, 1.4)
    # controller on top
    o += path("M24 38Q20 26 30 24H46Q56 26 52 38Q50 42 45 38L42 35H34L31 38Q26 42 24 38Z", W, INK, 2.2)
    o += stroke("M29 29V33M27 31H31", INK, 1.8) + circle(45, 29, 1.8, PINK, None) + circle(49, 32, 1.8, MINT, None)
    o += stroke("M38 24Q40 16 50 14Q58 12 62 20", INK, 1.8, 0.7)
    o += rect(60, 22, 20, 16, 3, P, INK, 2) + rect(63, 25, 14, 10, 1.5, MINT, None)
    return o

def pop(name, art, anchor=(48, 88)):
    ax, ay = anchor
    frames = [
        "translate(%s %s) scale(1.08 0.9) translate(%s %s)" % (ax, ay, -ax, -ay),
        None,
        "rotate(-4 %s %s)" % (ax, ay),
    ]
    for k, t in enumerate(frames):
        save("moya/%s_%d" % (name, k), 96, 96, g(art, t) if t else art)

pop("moya1", poster(), (48, 14))
pop("moya2", plant())
pop("moya3", game_shelf())

# ------------------------------------------------------------ fx
for k, (r, glow) in enumerate(((4, 0), (7.5, 0.35), (11, 0.6), (6, 0.2))):
    body = ""
    if glow:
        body += circle(12, 12, 12, "url(#sg)", None, op=glow)
    body += star(12, 12.5, r, r * 0.48, YEL, W if k == 2 else None, 1.2)
    if k == 2:
        body += circle(10, 10, 1.6, W, None)
    save("fx/star_%d" % k, 24, 24, body, radgrad("sg", [("0%", W), ("50%", YEL, 0.6), ("100%", YEL, 0)]))
save("fx/spark", 16, 16, sparkle(8, 8, 7.5, YEL, None) + sparkle(8, 8, 4, W, None))
save("fx/circle", 64, 64, circle(32, 32, 32, W, None))
save("fx/ufo", 64, 40,
     path("M22 31L42 31L50 40L14 40Z", YEL, None, op=0.25) +
     circle(32, 16, 11, "#DDF5EE", INK, 2) + circle(32, 15, 5, MINT, INK, 1.4) + circle(30.5, 14, 1, INK, None) +
     circle(33.5, 14, 1, INK, None) + stroke("M29 8Q31 6 33 7", W, 1.6) +
     ellipse(32, 24, 29, 8.5, L, INK, 2.2) + ellipse(32, 27, 20, 4, P, None) +
     circle(14, 24, 2.2, YEL, INK, 1.1) + circle(32, 26, 2.2, PINK, INK, 1.1) + circle(50, 24, 2.2, YEL, INK, 1.1))
save("fx/ghost", 80, 80,
     ellipse(40, 75, 20, 3.5, INK, None, op=0.15) +
     path("M16 60V36C16 20 27 10 40 10C53 10 64 20 64 36V60Q60 68 55 62Q50 70 45 62Q40 70 35 62Q30 70 25 62Q20 68 16 60Z", W, INK, 2.5) +
     path("M58 28C61 36 60 48 60 58", "none", L, 3, 0.6) +
     stroke("M27 33L34 29.5M53 33L46 29.5", INK, 2) +
     ellipse(32, 38, 2.6, 3.4, INK, None) + ellipse(48, 38, 2.6, 3.4, INK, None) +
     stroke("M35 51Q40 46 45 51", INK, 2.2) + ellipse(27, 45, 4, 2.4, PINK, None, op=0.5) + ellipse(53, 45, 4, 2.4, PINK, None, op=0.5) +
     drop(27, 52, 2.6) + circle(10, 20, 2.5, L, None) + circle(70, 14, 2, L, None) + circle(68, 50, 1.6, L, None))

# ------------------------------------------------------------ item: cartridge 64x80
save("item/cartridge", 64, 80,
     rect(8, 6, 48, 70, 6, INK, None, op=0.2, extra='transform="translate(1.5 3)"') +
     path("M14 4H50L56 10V72Q56 76 52 76H12Q8 76 8 72V10Z", P, INK, 2.5) +
     stroke("M14 66H50M14 70H50", INK, 1.6, 0.4) +
     rect(14, 14, 36, 42, 4, "url(#lb)", INK, 2) +
     path("M14 48L24 36L30 42L38 32L50 46V52Q50 56 46 56H18Q14 56 14 52Z", MINT, None) +
     circle(40, 24, 5, YEL, INK, 1.4) + star(24, 24, 5, 2.3, PINK, INK, 1.2) +
     path("M30 14H40L22 56H14V52Z", W, None, op=0.35) +
     rect(22, 8, 20, 3, 1.5, L, None),
     lingrad("lb", [("0%", W), ("100%", "#D6D5FA")]))

# ------------------------------------------------------------ ui
save("ui/day_banner", 320, 120,
     path("M2 34H40V102H2L14 68Z", P, INK, 2.5) + path("M318 34H280V102H318L306 68Z", P, INK, 2.5) +
     path("M40 102L26 102L40 112Z", INK, INK, 2) + path("M280 102L294 102L280 112Z", INK, INK, 2) +
     rect(22, 10, 276, 100, 16, INK, None, op=0.2, extra='transform="translate(0 4)"') +
     rect(22, 8, 276, 100, 16, CREAM, INK, 3) +
     rect(30, 16, 260, 84, 10, "none", L, 2, extra='stroke-dasharray="6 5"') +
     star(40, 26, 5, 2.3, YEL, INK, 1.3) + star(280, 26, 5, 2.3, YEL, INK, 1.3) +
     circle(40, 90, 2.5, PINK, None) + circle(280, 90, 2.5, PINK, None))

def panel(fill, edge, name, lip=None, fop=None):
    o = ""
    if lip:
        o += rect(2, 5, 60, 57, 14, lip, None, op=0.2 if lip == INK else None)
    o += rect(2, 2, 60, 57, 14, fill, edge, 2.5, extra=('fill-opacity="%s"' % fop) if fop else "")
    save(name, 64, 64, o)

o = rect(2, 5, 60, 57, 14, INK, None, op=0.2) + rect(2, 2, 60, 57, 14, CREAM, INK, 2.5, extra='stroke-opacity="0.85"')
save("ui/panel", 64, 64, o)
o = rect(2, 5, 60, 57, 14, INK, None, op=0.3) + rect(2, 2, 60, 57, 14, INK, L, 2, extra='fill-opacity="0.94" stroke-opacity="0.6"')
save("ui/panel_dark", 64, 64, o)

def button(name, fill, edge, lip, shine):
    o = rect(2, 5, 60, 57, 14, lip, None)
    o += rect(2, 2, 60, 56, 14, fill, edge, 2.5)
    o += rect(10, 7, 44, 5, 2.5, W, None, op=shine)
    save(name, 64, 64, o)

button("ui/button", P, INK, INK, 0.28)
button("ui/button_hover", L, INK, INK, 0.4)
button("ui/button_light", W, P, P, 0)
button("ui/button_light_hover", PALE, P, P, 0.6)

def ubadge(r, cx, inner):
    return circle(cx, cx + 1.5, r, INK, None, op=0.2) + circle(cx, cx, r, P, INK, 2) + inner

save("ui/icon_back", 40, 40, ubadge(18, 20, path("M9 20L19 11V16H29Q31 16 31 18V22Q31 24 29 24H19V29Z", W, INK, 2)))
save("ui/icon_status", 40, 40, ubadge(18, 20,
     rect(10, 21, 6, 9, 1.5, W, INK, 1.6) + rect(17, 16, 6, 14, 1.5, YEL, INK, 1.6) + rect(24, 11, 6, 19, 1.5, W, INK, 1.6) +
     stroke("M9 30.5H31", INK, 1.8)))
gear = []
for i in range(8):
    a = math.radians(i * 45)
    gear.append(g(rect(17.2, 6.5, 5.6, 7, 1.5, W, INK, 1.8), "rotate(%d 20 20)" % (i * 45)))
save("ui/icon_config", 40, 40, ubadge(18, 20, "".join(gear) + circle(20, 20, 8.5, W, None) +
     circle(20, 20, 8.5, "none", INK, 1.8) + rect(17.2, 7.5, 5.6, 6, 1, W, None) + circle(20, 20, 3.5, P, INK, 1.8)))

save("ui/icon_plus", 32, 32, ubadge(14, 16, stroke("M16 9V23M9 16H23", INK, 6.5) + stroke("M16 9V23M9 16H23", W, 3.2)))
save("ui/icon_minus", 32, 32, ubadge(14, 16, stroke("M9 16H23", INK, 6.5) + stroke("M9 16H23", W, 3.2)))
save("ui/star_on", 20, 20, star(10, 10.8, 8.8, 4.3, YEL, INK, 1.6) + circle(7.8, 8.6, 1.3, W, None))
save("ui/star_off", 20, 20, star(10, 10.8, 8.8, 4.3, PALE, L, 1.6))
save("ui/power", 24, 24, path("M14 1.5L4.5 13.5H11L9 22.5L19.5 9.5H13Z", YEL, INK, 1.8))
save("ui/subs", 24, 24,
     circle(10, 7.5, 4.8, P, INK, 1.6) + path("M2 21.5C2 15 5.5 13 10 13C14.5 13 18 15 18 21.5Z", P, INK, 1.6) +
     heart(18.5, 17, 4.6, PINK, INK, 1.4))
