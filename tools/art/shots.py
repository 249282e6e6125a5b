import math
import random

from lib import *


# ---------------------------------------------------------------- projectiles
def arrow():
    s = Svg(60, 30, 2.2)
    s.line(8, 15, 48, 15, "#4a2e18", 5.5)
    s.line(8, 15, 48, 15, "#b07a4a", 2.6)
    s.poly([(44, 8), (58, 15), (44, 22), (47, 15)], "#d8dee6", "#3a4450")
    s.poly([(4, 9), (14, 15), (4, 21), (8, 15)], "#f25c54", "#8a2a24")
    s.poly([(12, 10), (20, 15), (12, 20), (15, 15)], "#ffffff", "#8a8a8a", 1.6)
    return s


def frost_bolt():
    s = Svg(60, 30, 2.2)
    s.glow(40, 15, 14, "#bff0ff", 0.9)
    s.path("M2,15 Q16,6 30,10 L30,20 Q16,24 2,15 Z", "#8fe0ff", "none", opacity=0.55)
    s.poly([(22, 15), (36, 6), (58, 15), (36, 24)], "#e8fbff", "#2f8ac4")
    s.poly([(36, 6), (58, 15), (40, 15)], "#9fd8f5", "none")
    s.line(28, 15, 52, 15, "#ffffff", 1.6)
    for x, y, r in ((10, 8, 3), (14, 22, 2.5), (4, 15, 2)):
        s.star(x, y, r, r * 0.35, 4, "#ffffff", "#4aa8d8", 1)
    return s


def cannonball():
    s = Svg(30, 30, 2.2)
    s.circle(15, 15, 11.5, "#3a3e4c", "#12141c")
    s.shine(11, 10, 8, 0.7)
    s.circle(10.5, 10, 2.2, "#ffffff", "none", opacity=0.8)
    return s


def lance():
    s = Svg(90, 20, 2.2)
    s.line(6, 10, 70, 10, "#3a2414", 6.5)
    s.line(6, 10, 70, 10, "#c08a52", 3.2)
    s.path("M20,10 Q26,2 34,6 Q30,10 34,14 Q26,18 20,10 Z", "#4a72d0", "#1c2e6a", 1.8)
    s.poly([(66, 4), (88, 10), (66, 16), (70, 10)], "#e8eef4", "#3a4450")
    s.line(70, 10, 84, 10, "#ffffff", 1.3)
    s.rect(62, 6.5, 5, 7, "#f2c14e", "#8a6a14", 1.6, r=1.5)
    s.poly([(2, 6), (10, 10), (2, 14)], "#4a72d0", "#1c2e6a", 1.6)
    return s


def star_arrow():
    s = Svg(60, 30, 2)
    s.path("M4,15 Q20,9 40,13 L40,17 Q20,21 4,15 Z", "#9ff3ff", "none", opacity=0.55)
    s.line(16, 15, 44, 15, "#0e5a70", 4.5)
    s.line(16, 15, 44, 15, "#e8fbff", 2)
    s.glow(48, 15, 13, "#fff7a8", 1)
    s.star(48, 15, 9, 3.6, 5, "#fff36a", "#c88a10", 1.8, rot=90)
    s.circle(48, 15, 2.2, "#ffffff", "none")
    s.star(10, 10, 2.6, 1, 4, "#ffffff", "none")
    s.star(8, 20, 2, 0.8, 4, "#ffffff", "none")
    return s


def holy_orb():
    s = Svg(30, 30, 2)
    s.glow(15, 15, 15, "#fff2a0", 1)
    for a in range(0, 360, 45):
        s.g("rotate(%s 15 15)" % a)
        s.poly([(15, 1), (16.6, 6), (13.4, 6)], "#fff6c0", "none")
        s.end()
    s.circle(15, 15, 7.5, "#ffd84a", "#b07a10")
    s.circle(13, 13, 3, "#ffffff", "none")
    return s


def acid():
    s = Svg(60, 30, 2.2)
    # flies left: round head on the left, the drip trails to the right
    s.path("M6,15 Q6,5 18,5 Q32,6 56,15 Q32,24 18,25 Q6,25 6,15 Z", "#a6e83a", "#3a7a10")
    s.path("M12,12 Q16,8 22,9", None, "#e8ffb0", 2.4)
    s.circle(46, 6, 2.5, "#a6e83a", "#3a7a10", 1.5)
    s.circle(52, 24, 2, "#a6e83a", "#3a7a10", 1.5)
    s.circle(15, 18, 2.5, "#6ac020", "none")
    return s


def boulder():
    s = Svg(40, 40, 2.5)
    s.path("M6,22 Q4,10 14,6 Q24,2 32,8 Q38,14 36,24 Q34,34 22,36 Q10,36 6,22 Z", "#9a9488", "#4a463e")
    s.shine(16, 12, 12, 0.6)
    s.path("M12,14 L18,18 L16,26 M24,10 L26,18 L32,20 M20,30 L24,26", None, "#5e5a50", 2)
    return s


def wall_shot():
    s = Svg(60, 60, 3)
    # burning stone fired from the wall towards the monsters: flames stream back to the left
    s.path("M36,10 Q16,8 2,20 Q12,22 8,30 Q14,30 2,42 Q18,48 36,50 Z", "#ff7a1e", "#c83a12")
    s.path("M36,16 Q22,16 12,24 Q20,26 16,32 Q22,34 14,40 Q26,44 36,44 Z", "#ffd23f", "none")
    s.glow(38, 30, 24, "#ffb03a", 0.7)
    s.path("M22,30 Q20,16 34,12 Q48,10 54,22 Q58,36 48,44 Q34,50 26,42 Q22,38 22,30 Z", "#8e8478", "#3e3830")
    s.shine(36, 20, 14, 0.6)
    s.path("M30,22 L36,26 L34,34 M44,18 L46,28 L52,30", None, "#c8501e", 2.2)
    return s


# ---------------------------------------------------------------- effects
def hit_spark():
    s = Svg(100, 100, 3)
    s.glow(50, 50, 48, "#fff6a0", 0.9)
    s.star(50, 50, 42, 14, 8, "#ffe24a", "#e89a10")
    s.star(50, 50, 24, 9, 8, "#ffffff", "none", rot=22)
    for x, y in ((14, 20), (86, 24), (84, 84), (18, 80)):
        s.star(x, y, 6, 2, 4, "#ffffff", "#e8b020", 1.5)
    return s


def hit_frost():
    s = Svg(100, 100, 2.5)
    s.glow(50, 50, 48, "#c8f2ff", 0.85)
    for a, ln in ((0, 40), (60, 34), (120, 40), (180, 34), (240, 40), (300, 34)):
        s.g("rotate(%s 50 50)" % a)
        s.poly([(50, 50 - ln), (57, 50 - ln * 0.55), (50, 46), (43, 50 - ln * 0.55)], "#e8fbff", "#3f95c8")
        s.poly([(50, 50 - ln), (57, 50 - ln * 0.55), (50, 46)], "#a8dcf5", "none")
        s.end()
    s.star(50, 50, 10, 4, 6, "#ffffff", "#3f95c8", 2)
    for x, y in ((16, 16), (86, 80), (84, 16)):
        s.star(x, y, 5, 1.6, 4, "#ffffff", "#4aa8d8", 1.2)
    return s


def zap():
    s = Svg(100, 100, 3)
    s.glow(48, 82, 18, "#fff7a0", 1)
    s.poly([(58, 0), (36, 44), (52, 44), (34, 92), (72, 36), (54, 36), (70, 0)], "#fff36a", "#c88a10")
    s.poly([(62, 4), (44, 40), (58, 40), (44, 76), (64, 40), (50, 40), (64, 4)], "#ffffff", "none")
    for a in (-60, -25, 25, 60):
        s.g("rotate(%s 40 90)" % a)
        s.line(40, 84, 40, 72, "#fff36a", 3.5)
        s.end()
    s.ellipse(40, 92, 18, 5, "#ffffff", "none", opacity=0.7)
    return s


def burst(s, cx, cy, r, outer, inner, core, edge, smoke, n=12, seed=1):
    rnd = random.Random(seed)
    for _ in range(6):
        a = rnd.uniform(0, math.tau)
        d = r * rnd.uniform(0.6, 0.85)
        s.circle(cx + d * math.cos(a), cy + d * math.sin(a), r * rnd.uniform(0.16, 0.26), smoke, dark(smoke, 0.4), 2.5,
                 opacity=0.9)
    s.star(cx, cy, r, r * 0.55, n, outer, edge)
    s.star(cx, cy, r * 0.7, r * 0.4, n, inner, "none", rot=180 / n)
    s.circle(cx, cy, r * 0.3, core, "none")


def explosion():
    s = Svg(100, 100, 3)
    s.glow(50, 50, 50, "#ffb03a", 0.8)
    burst(s, 50, 50, 40, "#ff8a1e", "#ffd23f", "#fff6c8", "#c8401a", "#b8aca0")
    return s


def bomb():
    s = Svg(100, 100, 3.5)
    s.glow(50, 50, 50, "#ff6a2a", 0.9)
    burst(s, 50, 50, 46, "#ff4a1e", "#ff9a2a", "#ffe27a", "#a82010", "#6a5e58", n=14, seed=4)
    s.star(50, 50, 16, 8, 8, "#fff6c8", "none")
    for x, y, a in ((10, 12, 20), (90, 16, -30), (88, 90, 50), (12, 86, 0)):
        s.g("translate(%s %s) rotate(%s)" % (x, y, a))
        s.poly([(-5, -3), (5, -4), (3, 4), (-4, 3)], "#3a3a4a", "#15151e", 2)
        s.end()
    return s


def puff_cloud(s, blobs, fill, edge, sw=3):
    """A cloud is a few overlapping circles: outlines first, then fills, so only the outside edge shows."""
    for x, y, r in blobs:
        s.circle(x, y, r + sw / 2, edge, "none")
    for x, y, r in blobs:
        s.circle(x, y, r - sw / 2, fill, "none")


CLOUD = ((50, 56, 24), (30, 60, 16), (70, 60, 17), (40, 40, 16), (62, 40, 15), (50, 72, 15))


def poison():
    s = Svg(100, 100)
    puff_cloud(s, CLOUD, "#8ae04a", "#2e7a1a")
    for x, y, r in ((40, 50, 5), (60, 60, 4), (52, 40, 3)):
        s.circle(x, y, r, "#c8ff8a", "#4a9a2a", 1.5)
    for x, y, r in ((18, 30, 5), (84, 28, 4), (78, 84, 5)):
        s.circle(x, y, r, "#a6f05a", "#2e7a1a", 2)
    s.highlight(46, 46, 14)
    return s


def death():
    s = Svg(100, 100)
    puff_cloud(s, CLOUD, "#f0eef2", "#8a8494")
    s.path("M34,62 Q50,70 66,62", None, "#c8c2cc", 3)
    for x, y, r in ((16, 24, 7), (84, 22, 6), (86, 80, 5), (14, 78, 5)):
        s.star(x, y, r, r * 0.42, 5, "#ffe24a", "#c88a10", 1.5)
    s.highlight(46, 46, 14)
    return s


def hero_death():
    s = Svg(100, 100)
    puff_cloud(s, ((50, 66, 22), (30, 70, 15), (70, 70, 15), (40, 54, 14), (62, 54, 13)), "#e0f0ff", "#5a7ab8")
    # the hero's little soul floats up out of the poof
    s.glow(50, 30, 22, "#e8f4ff", 0.9)
    s.path("M40,34 Q40,16 50,16 Q60,16 60,34 Q58,42 54,40 Q52,46 50,40 Q48,46 46,40 Q42,42 40,34 Z", "#ffffff",
           "#5a7ab8", 2.5)
    s.circle(46, 27, 2, "#2a3a6a", "none")
    s.circle(54, 27, 2, "#2a3a6a", "none")
    s.ellipse(50, 10, 9, 3, "none", "#ffd84a", 2.5)
    for x, y in ((20, 30), (80, 34)):
        s.star(x, y, 5, 2, 4, "#ffffff", "#5a7ab8", 1.2)
    return s


def build():
    s = Svg(100, 100)
    s.glow(50, 66, 40, "#fff2a0", 0.7)
    s.ellipse(50, 72, 40, 14, "none", "#b07a10", 8)
    s.ellipse(50, 72, 40, 14, "none", "#ffd84a", 4.5)
    for x, y, r in ((50, 22, 10), (22, 44, 6), (80, 40, 7), (66, 16, 4), (34, 20, 4)):
        s.star(x, y, r, r * 0.3, 4, "#fff6c0", "#c8901a", 1.5)
    for x in (30, 50, 70):
        s.line(x, 66, x, 44, "#fff2a0", 3, opacity=0.8)
    return s


def skill():
    s = Svg(100, 100)
    s.glow(50, 50, 50, "#ffe27a", 0.9)
    for i in range(12):
        s.g("rotate(%s 50 50)" % (i * 30))
        ln = 46 if i % 2 == 0 else 34
        s.poly([(50, 50 - ln), (54, 22), (50, 50), (46, 22)], "#ffd84a", "none", opacity=0.85)
        s.end()
    s.circle(50, 50, 18, "#fff6c8", "none", opacity=0.9)
    s.star(50, 50, 12, 4, 4, "#ffffff", "none")
    return s


def wall_dust():
    s = Svg(100, 100)
    puff_cloud(s, ((50, 64, 26), (24, 70, 18), (76, 70, 19), (36, 46, 17), (64, 44, 18), (50, 30, 13),
                   (12, 80, 10), (88, 82, 10)), "#c8a882", "#6e5438")
    s.path("M28,72 Q50,82 72,72", None, "#a88a66", 3)
    for x, y, r in ((10, 40, 3.5), (90, 36, 3), (20, 22, 2.5)):
        s.circle(x, y, r, "#8a7a6a", "#4a3e30", 1.5)
    s.highlight(46, 50, 16, 0.45)
    return s


def stone():
    s = Svg(100, 100)
    s.path("M22,50 L34,22 L66,16 L84,40 L76,74 L42,82 L20,68 Z", "#a89f92", "#4a433a")
    s.shine(44, 30, 24)
    s.path("M34,22 L46,44 L66,16 M46,44 L42,82 M46,44 L84,40", None, "#6e665a", 2.5)
    s.poly([(34, 22), (46, 44), (22, 50)], "#c8c0b4", "none")
    for x in (40, 54, 66):
        s.line(x, 2, x, 10, "#ffffff", 2.5, opacity=0.7)
    return s


def touch():
    s = Svg(100, 100)
    s.circle(50, 50, 38, "none", "#ffffff", 7, opacity=0.9)
    s.circle(50, 50, 38, "none", "#6a8ab8", 2, opacity=0.6)
    s.circle(50, 50, 24, "none", "#ffffff", 3.5, opacity=0.6)
    s.circle(50, 50, 8, "#ffffff", "none", opacity=0.8)
    return s


def acid_splash():
    s = Svg(100, 100)
    s.path("M50,36 Q58,14 64,34 Q82,22 76,44 Q96,48 78,60 Q90,80 68,72 Q62,92 50,74 Q36,92 32,72 Q10,80 22,60 "
           "Q4,48 24,44 Q18,22 36,34 Q42,14 50,36 Z", "#a6e83a", "#3a7a10")
    s.shine(44, 36, 22)
    s.circle(50, 54, 12, "#d2ff7a", "none")
    for x, y, r in ((10, 24, 5), (90, 20, 4), (88, 90, 4.5), (12, 88, 3.5), (50, 6, 3.5)):
        s.circle(x, y, r, "#a6e83a", "#3a7a10", 2)
    return s


def boulder_hit():
    s = Svg(100, 100)
    s.glow(50, 50, 40, "#fff0c0", 0.6)
    for x, y, a, k in ((24, 30, 10, 1), (74, 26, 70, 0.8), (80, 70, 30, 1.1), (26, 74, 120, 0.9), (52, 50, 0, 1.3),
                       (52, 14, 45, 0.6), (92, 46, 90, 0.6)):
        s.g("translate(%s %s) rotate(%s) scale(%s)" % (x, y, a, k))
        s.poly([(-10, -4), (-2, -10), (10, -6), (8, 6), (-6, 8)], "#9a9488", "#4a463e", 3 / k)
        s.poly([(-10, -4), (-2, -10), (0, -2)], "#c0bab0", "none")
        s.end()
    for a in (0, 90, 180, 270):
        s.g("rotate(%s 50 50)" % (a + 45))
        s.line(50, 10, 50, 22, "#ffffff", 3, opacity=0.8)
        s.end()
    return s


def split():
    s = Svg(100, 100)
    s.path("M50,40 Q62,26 72,42 Q92,40 82,58 Q94,74 70,70 Q60,84 48,72 Q30,84 26,66 Q6,62 22,50 Q16,32 36,38 "
           "Q40,24 50,40 Z", "#4fcf5c", "#1e7a2a")
    s.shine(44, 42, 22)
    s.path("M36,50 Q44,44 52,46", None, "#b8f5be", 3)
    for x, y, r in ((12, 20, 6), (88, 18, 5), (90, 86, 6), (10, 84, 5), (56, 8, 4), (50, 94, 4)):
        s.circle(x, y, r, "#4fcf5c", "#1e7a2a", 2.2)
    return s


SHOTS = dict(proj_arrow=arrow, proj_frost=frost_bolt, proj_cannonball=cannonball, proj_lance=lance,
             proj_star=star_arrow, proj_holy=holy_orb, proj_acid=acid, proj_boulder=boulder,
             proj_wall_shot=wall_shot,
             fx_hit_spark=hit_spark, fx_hit_frost=hit_frost, fx_zap=zap, fx_explosion=explosion, fx_poison=poison,
             fx_death=death, fx_hero_death=hero_death, fx_build=build, fx_skill=skill, fx_wall_dust=wall_dust,
             fx_stone=stone, fx_touch=touch, fx_acid_splash=acid_splash, fx_boulder_hit=boulder_hit, fx_bomb=bomb,
             fx_split=split)

if __name__ == "__main__":
    for name, fn in SHOTS.items():
        fn().save(name)
