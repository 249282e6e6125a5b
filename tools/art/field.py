import math
import random

from lib import *


# ---------------------------------------------------------------- walls
STONE, MORTAR, EDGE = "#bdb3a4", "#8a7e6e", "#4e463c"


def wall_intact():
    s = Svg(90, 75, 3)
    body = "M3,22 L3,73 L87,73 L87,22 L82,22 L82,6 L66,6 L66,18 L54,18 L54,6 L36,6 L36,18 L24,18 L24,6 L8,6 L8,22 Z"
    s.path(body, s.linear(0, 6, 0, 73, [(0, light(STONE, 0.2), 1), (1, dark(STONE, 0.2), 1)]), EDGE)
    s.shine(28, 14, 34, 0.45)
    # brick courses, every other one offset by half a brick
    for i, y in enumerate((22, 35, 48, 61)):
        s.line(4, y, 86, y, MORTAR, 2)
        off = 0 if i % 2 == 0 else 10
        for x in range(14 + off, 86, 20):
            s.line(x, y, x, y + 13, MORTAR, 2)
    for x0, x1 in ((8, 24), (36, 54), (66, 82)):
        s.line((x0 + x1) / 2, 11, (x0 + x1) / 2, 22, MORTAR, 2)
    s.rect(40, 40, 10, 18, "#2e2a30", EDGE, 2, r=4)
    s.path("M3,73 L87,73", None, EDGE, 4)
    return s


def wall_rubble():
    s = Svg(90, 75, 3)
    rnd = random.Random(7)
    s.path("M2,74 Q10,52 30,50 Q46,42 62,50 Q82,52 88,74 Z", dark(STONE, 0.15), EDGE)
    s.shine(40, 50, 26, 0.4)
    for x, y, r in ((16, 64, 9), (34, 56, 10), (54, 54, 11), (72, 62, 9), (26, 70, 7), (46, 68, 8), (64, 70, 7),
                    (82, 70, 5), (44, 46, 6)):
        pts = []
        for i in range(5):
            a = i * math.tau / 5 + rnd.uniform(-0.3, 0.3)
            d = r * rnd.uniform(0.75, 1.1)
            pts.append((x + d * math.cos(a), y + d * math.sin(a) * 0.8))
        s.poly(pts, mix(STONE, "#ffffff", rnd.uniform(0, 0.2)), EDGE, 2.5)
        s.line(x - r * 0.4, y - r * 0.3, x + r * 0.2, y - r * 0.5, "#ffffff", 1.8, opacity=0.5)
    s.g("rotate(-24 40 40)")
    s.rect(32, 34, 16, 9, STONE, EDGE, 2.5, r=1.5)
    s.end()
    return s


def tower():
    s = Svg(120, 480, 3.5)
    side = s.linear(14, 0, 106, 0, [(0, light(STONE, 0.15), 1), (0.6, STONE, 1), (1, dark(STONE, 0.25), 1)])
    s.line(60, 44, 60, 4, "#5a4030", 4)
    s.path("M62,6 Q80,2 98,8 Q88,14 98,22 Q80,26 62,20 Z", "#d9423a", "#7a1e1a", 2.5)
    s.path("M16,74 L16,472 L104,472 L104,74 Z", side, EDGE)
    s.path("M6,74 L6,40 L22,40 L22,54 L36,54 L36,40 L52,40 L52,54 L68,54 L68,40 L84,40 L84,54 L98,54 L98,40 "
           "L114,40 L114,74 Z", side, EDGE)
    s.shine(40, 46, 36, 0.5)
    s.rect(4, 70, 112, 12, dark(STONE, 0.1), EDGE, r=3)
    for i, y in enumerate(range(82, 472, 22)):
        s.line(18, y, 102, y, MORTAR, 2)
        off = 0 if i % 2 == 0 else 14
        for x in range(30 + off, 102, 28):
            s.line(x, y, x, min(y + 22, 472), MORTAR, 2)
    for y in (130, 250, 370):
        s.path("M48,%s L48,%s Q60,%s 72,%s L72,%s Z" % (y + 40, y + 10, y - 6, y + 10, y + 40), "#3a2a2a", EDGE)
        s.path("M52,%s L52,%s Q60,%s 68,%s L68,%s Z" % (y + 40, y + 14, y + 2, y + 14, y + 40), "#ffc25a", "none",
               opacity=0.85)
        s.line(60, y + 4, 60, y + 40, "#3a2a2a", 2.5)
    s.path("M8,472 L112,472 L112,478 L8,478 Z", dark(STONE, 0.3), EDGE)
    return s


def cell(bright):
    s = Svg(100, 100)
    if bright:
        s.rect(6, 6, 88, 88, "#ffffff", "#fff6a0", 4, r=16, fill_opacity=0.22, stroke_opacity=0.9)
    else:
        s.rect(6, 6, 88, 88, "#ffffff", "#ffffff", 3, r=16, fill_opacity=0.05, stroke_opacity=0.2)
    a = 0.8 if bright else 0.2
    # grass tufts at the corners mark the tile without hiding the lane
    for x, y in ((16, 86), (84, 86), (16, 20), (84, 20)):
        s.path("M%s,%s L%s,%s M%s,%s L%s,%s M%s,%s L%s,%s" % (x - 4, y, x - 6, y - 7, x, y, x, y - 9, x + 4, y, x + 6,
                                                               y - 7), None, "#ffffff", 2.5, opacity=a)
    return s


def banner():
    s = Svg(600, 120, 4)
    red, deep, gold = "#d9423a", "#8a1e1a", "#f2c14e"
    for sx in (1, -1):
        # tails fold behind the ribbon and end in a notch
        x = lambda v: 300 + sx * (v - 300)
        s.path("M%s,36 L%s,36 L%s,72 L%s,108 L%s,108 Z" % (x(110), x(8), x(32), x(8), x(70)), dark(red, 0.2), deep)
        s.path("M%s,92 L%s,108 L%s,92 Z" % (x(70), x(70), x(110)), dark(red, 0.55), deep)
    s.path("M70,20 Q300,4 530,20 L530,92 Q300,76 70,92 Z", s.linear(0, 10, 0, 92, [(0, light(red, 0.15), 1),
                                                                                   (1, dark(red, 0.15), 1)]), deep)
    s.shine(300, 14, 110, 0.4)
    s.path("M80,30 Q300,15 520,30", None, gold, 4)
    s.path("M80,82 Q300,67 520,82", None, gold, 4)
    return s


# ---------------------------------------------------------------- backdrops
TOP, LANE = 168, 122


def scatter(rnd, n, x0=200, x1=1440):
    """Points spread over the lanes, kept clear of the walls on the left."""
    out = []
    for _ in range(n):
        lane = rnd.randrange(6)
        out.append((rnd.uniform(x0, x1), TOP + lane * LANE + rnd.uniform(14, LANE - 10), lane))
    return out


def lanes(s, pal, rnd):
    for i in range(6):
        y = TOP + i * LANE
        s.rect(0, y, 1600, LANE, pal["light"] if i % 2 == 0 else pal["dark"], "none")
        path = s.linear(0, y + 20, 0, y + LANE - 14, [(0, pal["dirt"], 0), (0.5, pal["dirt"], pal.get("dirt_a", 0.35)),
                                                     (1, pal["dirt"], 0)])
        s.rect(0, y + 20, 1600, LANE - 34, path, "none")
        s.line(0, y + 1, 1600, y + 1, pal["seam"], 3, opacity=0.35)
    for x, y, lane in scatter(rnd, 70):
        k = rnd.choice(("tuft", "pebble"))
        if k == "tuft":
            c = pal["tuft"]
            s.path("M%s,%s l-5,-10 M%s,%s l0,-13 M%s,%s l5,-10" % (f(x - 3), f(y), f(x), f(y), f(x + 3), f(y)), None, c,
                   3, opacity=0.55)
        else:
            s.ellipse(x, y, rnd.uniform(4, 7), rnd.uniform(2.5, 4), pal["pebble"], "none", opacity=0.6)


def sky(s, top, bottom):
    s.rect(0, 0, 1600, TOP + 4, s.linear(0, 0, 0, TOP, [(0, top, 1), (1, bottom, 1)]), "none")


def hills(s, y, amp, color, rnd, n=8, edge=None):
    pts = ["M0,%s" % (TOP + 2)]
    step = 1600 / n
    cur = y
    pts.append("L0,%s" % f(cur))
    for i in range(n):
        nxt = y + rnd.uniform(-amp, amp)
        pts.append("Q%s,%s %s,%s" % (f(i * step + step / 2), f(min(cur, nxt) - amp * rnd.uniform(0.6, 1.2)),
                                     f((i + 1) * step), f(nxt)))
        cur = nxt
    pts.append("L1600,%s Z" % (TOP + 2))
    s.path(" ".join(pts), color, edge or "none", 3)


def cloud(s, x, y, k, color="#ffffff", a=0.9):
    for dx, dy, r in ((0, 0, 22), (24, -8, 26), (50, 0, 20), (26, 8, 20)):
        s.circle(x + dx * k, y + dy * k, r * k, color, "none", opacity=a)


def bush(s, x, y, k, color):
    for dx, dy, r in ((-22, 0, 18), (0, -12, 24), (22, 0, 18)):
        s.circle(x + dx * k, y + dy * k, r * k, color)
    s.circle(x - 4 * k, y - 20 * k, 9 * k, light(color, 0.3), "none", opacity=0.6)


def rock(s, x, y, k, color, crack=None):
    s.path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
        f(x - 30 * k), f(y), f(x - 26 * k), f(y - 40 * k), f(x), f(y - 44 * k), f(x + 32 * k), f(y - 36 * k),
        f(x + 30 * k), f(y)), color)
    s.path("M%s,%s Q%s,%s %s,%s" % (f(x - 18 * k), f(y - 26 * k), f(x - 8 * k), f(y - 36 * k), f(x + 6 * k),
                                      f(y - 36 * k)), None, light(color, 0.35), 4)
    if crack:
        s.path("M%s,%s L%s,%s L%s,%s L%s,%s" % (f(x - 4 * k), f(y), f(x + 4 * k), f(y - 14 * k), f(x - 2 * k),
                                               f(y - 24 * k), f(x + 8 * k), f(y - 36 * k)), None, crack, 4)


def lane_bottoms():
    return [TOP + (i + 1) * LANE - 8 for i in range(6)]


def meadow():
    s = Svg(1600, 900, 4)
    rnd = random.Random(10)
    sky(s, "#6ec3f2", "#d6f1ff")
    for x, y, k in ((260, 50, 1.2), (700, 34, 0.9), (1100, 60, 1.3), (1420, 30, 0.8)):
        cloud(s, x, y, k)
    hills(s, 120, 20, "#a8dc7a", rnd, 6)
    hills(s, 146, 12, "#86c95a", rnd, 9)
    for x in (420, 460, 980, 1300):
        s.rect(x - 4, 124, 8, 20, "#7a5a3a", "none")
        s.circle(x, 118, 16, "#4f9a3a", "none")
    lanes(s, dict(light="#8fd45a", dark="#7cc24a", dirt="#d2aa6a", seam="#4a8a2a", tuft="#5aa83a",
                  pebble="#c8b090"), rnd)
    for i, y in enumerate(lane_bottoms()):
        if i % 2 == 0:
            bush(s, 1560, y, 1.1, "#4f9a3a")
        else:
            s.rect(1524, y - 48, 8, 48, "#a07040", "#5a3a20", 3, r=2)
            s.rect(1574, y - 48, 8, 48, "#a07040", "#5a3a20", 3, r=2)
            s.rect(1510, y - 40, 90, 8, "#c08a52", "#5a3a20", 3, r=2)
            for dx, c in ((-30, "#ffffff"), (-44, "#ffd84a"), (-56, "#ff8aa0")):
                s.circle(1540 + dx, y - 6, 5, c, "#6a6a40", 2)
    return s


def bamboo():
    s = Svg(1600, 900, 4)
    rnd = random.Random(11)
    sky(s, "#bfe3c2", "#f1f8de")
    for i in range(40):
        x = rnd.uniform(0, 1600)
        w = rnd.uniform(8, 14)
        s.rect(x, 0, w, TOP, "#9cc890" if i % 2 else "#b4d8a4", "none", opacity=0.8)
        for y in range(20, TOP, 40):
            s.line(x, y + rnd.uniform(-6, 6), x + w, y, "#80b078", 2)
    hills(s, 150, 8, "#8cbc6a", rnd, 10)
    lanes(s, dict(light="#a9cb6c", dark="#97b95c", dirt="#cdb684", seam="#5a7a30", tuft="#6a9a3a",
                  pebble="#a8a890"), rnd)
    for i, y in enumerate(lane_bottoms()):
        for dx, h in ((-60, 100), (-30, 130), (0, 110)):
            x = 1560 + dx
            s.rect(x, y - h, 14, h, "#6aa84a", "#2e5a22", 3, r=3)
            for ny in range(int(y - h + 30), int(y), 30):
                s.line(x, ny, x + 14, ny, "#2e5a22", 3)
            s.path("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (x + 14, y - h + 20, x + 40, y - h + 4, x + 50, y - h + 14,
                                                         x + 34, y - h + 18, x + 14, y - h + 20), "#7cc45a", "#2e5a22", 2.5)
        if i % 2 == 1:
            s.rect(1480, y - 40, 26, 40, "#b8b0a0", "#5a5448", 3, r=3)
            s.rect(1472, y - 52, 42, 12, "#8a8478", "#5a5448", 3, r=3)
            s.rect(1486, y - 34, 14, 14, "#ffd27a", "#5a5448", 2)
    return s


def volcanic():
    s = Svg(1600, 900, 4)
    rnd = random.Random(12)
    sky(s, "#3e1a2a", "#d8582a")
    for x, y, k in ((300, 40, 1.4), (820, 60, 1.1), (1300, 36, 1.2)):
        cloud(s, x, y, k, "#6a4a4a", 0.6)
    for x, w, h in ((200, 240, 110), (760, 320, 130), (1320, 260, 100)):
        s.path("M%s,%s L%s,%s L%s,%s L%s,%s Z" % (x - w / 2, TOP + 2, x - 24, TOP - h, x + 24, TOP - h, x + w / 2,
                                                 TOP + 2), "#3a2428", "#2a1418", 3)
        s.path("M%s,%s Q%s,%s %s,%s" % (x - 10, TOP - h, x - 20, TOP - h / 2, x - 40, TOP - 10), None, "#ff7a1e", 5)
        s.glow(x, TOP - h, 40, "#ffb03a", 0.8)
    lanes(s, dict(light="#6e5552", dark="#5c4644", dirt="#8a5e44", seam="#2a1a1a", tuft="#ff8a3a",
                  pebble="#3a2a2a"), rnd)
    for x, y, lane in scatter(rnd, 12):
        s.path("M%s,%s l14,-6 l10,8 l16,-4" % (f(x), f(y)), None, "#ff7a1e", 3, opacity=0.5)
    for i, y in enumerate(lane_bottoms()):
        rock(s, 1560, y, 1.1 if i % 2 else 0.9, "#4a3634", "#ff8a2a")
        if i % 2 == 0:
            s.ellipse(1490, y - 6, 34, 8, "#ff7a1e", "#a8301a", 3)
            s.ellipse(1490, y - 7, 20, 4, "#ffd23f", "none")
    return s


def arcane():
    s = Svg(1600, 900, 4)
    rnd = random.Random(13)
    sky(s, "#121838", "#3e3a82")
    for _ in range(60):
        s.circle(rnd.uniform(0, 1600), rnd.uniform(4, 120), rnd.uniform(1, 2.6), "#ffffff", "none",
                 opacity=rnd.uniform(0.5, 1))
    s.glow(1240, 52, 60, "#fff6d0", 0.5)
    s.circle(1240, 52, 30, "#fff6d8", "#c8c0a0", 3)
    s.circle(1252, 44, 26, "#3a3a7e", "none")
    hills(s, 144, 10, "#242a5e", rnd, 8)
    for x, h in ((360, 90), (400, 120), (440, 80), (880, 100), (920, 70)):
        s.rect(x - 14, TOP - h, 28, h, "#1c2250", "none")
        s.poly([(x - 18, TOP - h), (x, TOP - h - 30), (x + 18, TOP - h)], "#1c2250", "none")
        s.rect(x - 4, TOP - h + 20, 8, 12, "#ffd27a", "none", opacity=0.9)
    lanes(s, dict(light="#51609a", dark="#455288", dirt="#7a72b8", seam="#1c2250", tuft="#9a8ae0",
                  pebble="#2e3668", dirt_a=0.3), rnd)
    for i, y in enumerate(lane_bottoms()):
        c = "#8aeaff" if i % 2 == 0 else "#d08aff"
        s.glow(1552, y - 30, 50, c, 0.5)
        for dx, h, w in ((-24, 50, 14), (0, 76, 18), (22, 44, 12)):
            x = 1552 + dx
            s.poly([(x - w, y), (x - w, y - h * 0.7), (x, y - h), (x + w, y - h * 0.7), (x + w, y)], c, dark(c, 0.55), 3)
            s.poly([(x - w, y - h * 0.7), (x, y - h), (x, y)], light(c, 0.5), "none", opacity=0.7)
        if i % 2 == 1:
            s.ellipse(1470, y - 12, 36, 10, "none", "#c8a0ff", 3, opacity=0.7)
    return s


def sunset():
    s = Svg(1600, 900, 4)
    rnd = random.Random(14)
    sky(s, "#6a4aa8", "#ffb46a")
    s.glow(800, 150, 160, "#fff0a0", 0.7)
    s.circle(800, 158, 70, "#ffe07a", "none")
    for x, y, k in ((240, 60, 1.1), (1260, 44, 1.3)):
        cloud(s, x, y, k, "#ff9aa0", 0.7)
    hills(s, 120, 30, "#a85a7a", rnd, 5)
    hills(s, 148, 12, "#7a3e5e", rnd, 9)
    lanes(s, dict(light="#dab468", dark="#c9a058", dirt="#a87a4a", seam="#7a5430", tuft="#9a7a3a",
                  pebble="#8a6a4a"), rnd)
    for i, y in enumerate(lane_bottoms()):
        if i % 2 == 0:
            rock(s, 1556, y, 1.0, "#a8825a")
            s.path("M1500,%s l-6,-18 M1500,%s l0,-22 M1500,%s l6,-18" % (y, y, y), None, "#7a5a2a", 4)
        else:
            s.rect(1530, y - 70, 10, 70, "#8a5a34", "#4a2e18", 3, r=2)
            s.path("M1500,%s L1570,%s L1584,%s L1570,%s L1500,%s Z" % (y - 66, y - 66, y - 56, y - 46, y - 46),
                   "#c08a52", "#4a2e18", 3)
            s.circle(1470, y - 10, 10, "#b09070", "#5a4430", 3)
    return s


FIELD = dict(wall_intact=wall_intact, wall_rubble=wall_rubble, castle_tower=tower, cell=lambda: cell(False),
             cell_highlight=lambda: cell(True), final_banner=banner, bg_world0=meadow, bg_world1=bamboo,
             bg_world2=volcanic, bg_world3=arcane, bg_world4=sunset)

if __name__ == "__main__":
    for name, fn in FIELD.items():
        fn().save(name)
