import math

from lib import *

INK = "#2a1a30"
EYE = "#fff4b8"


def body_group(s, pose, pivot=(60, 96), lean=-8, bob=2.5):
    """Walk frame B bobs up, the attack leans the upper body forward (to the left)."""
    if pose == "b":
        s.g("translate(0 %s)" % f(-bob))
    elif pose == "attack":
        s.g("rotate(%s %s %s)" % (lean, pivot[0], pivot[1]))
    else:
        s.g()


def mlegs(s, color, pose, hips=(56, 66), top=90, foot="auto", w=9):
    """Near leg forward on frame A, far leg forward on frame B, a lunge to attack."""
    near, far = {"a": (46, 74), "b": (68, 50), "attack": (42, 76)}[pose]
    farc = dark(color, 0.2)
    s.limb(hips[1], top, far, 103, w, farc)
    s.ellipse(far - 3, 104, 7.5, 4.5, farc if foot == "auto" else dark(foot, 0.2))
    s.limb(hips[0], top, near, 103, w, color)
    s.ellipse(near - 3, 104, 7.5, 4.5, color if foot == "auto" else foot)


def mface(s, cx, cy, r, skin, mouth="grin", eyes=EYE, gap=0.56):
    ex = cx - r * 0.12
    s.eye(ex, cy, r * 0.25, -1, white=eyes, lid=1)
    s.eye(ex - r * gap, cy, r * 0.25, -1, white=eyes, lid=1)
    mx, my = ex - r * 0.3, cy + r * 0.5
    if mouth == "grin":
        s.path("M%s,%s Q%s,%s %s,%s Z" % (f(mx - 7), f(my - 1), f(mx), f(my + 7), f(mx + 7), f(my - 1)), "#5a1a2a", INK, 2)
        s.poly([(mx - 4, my - 0.5), (mx - 2, my + 3), (mx, my - 0.5)], "#ffffff", "none")
    elif mouth == "roar":
        s.ellipse(mx, my + 2, 6, 6.5, "#5a1a2a", INK, 2)
        s.poly([(mx - 4, my - 3), (mx - 2, my + 1), (mx, my - 3.5)], "#ffffff", "none")


# ---------------------------------------------------------------- grunt
def goblin(s, pose, green, ragc, club=True):
    mlegs(s, dark(green, 0.1), pose)
    body_group(s, pose)
    s.path("M44,72 Q60,64 76,72 L80,96 Q60,102 40,96 Z", ragc)
    s.path("M40,96 L44,90 L48,97 L53,90 L58,98 L63,90 L68,98 L73,90 L80,96", ragc)
    # pointed ears stick out to both sides: a goblin reads by its ears
    s.path("M40,46 Q22,40 14,30 Q22,52 40,58 Z", green)
    s.path("M78,46 Q94,38 102,28 Q96,52 78,58 Z", green)
    s.circle(59, 50, 22, green)
    s.shine(52, 38, 16)
    s.path("M44,60 Q40,64 40,56", None, dark(green), 2)
    mface(s, 59, 50, 22, green, "roar" if pose == "attack" else "grin")
    s.ellipse(46, 56, 4, 3, dark(green, 0.15), "none")
    s.end()


def grunt(pose):
    s = Svg(120, 120)
    green, wood = "#6cc13e", "#8a5a30"
    s.shadow()
    goblin(s, pose, green, "#9a6a3c")
    body_group(s, pose)
    rot = {"a": -30, "b": -22, "attack": -95}[pose]
    hx, hy = (44, 78) if pose == "attack" else (40, 80)
    s.limb(52, 74, hx, hy, 8, green)
    s.g("translate(%s %s) rotate(%s)" % (hx, hy, rot))
    s.path("M-3,8 L-4,-10 Q-9,-30 0,-36 Q10,-32 5,-10 L3,8 Z", wood)
    s.circle(-3, -26, 1.8, dark(wood, 0.3), "none")
    s.circle(3, -20, 1.5, dark(wood, 0.3), "none")
    s.end()
    s.circle(hx, hy, 5, green)
    s.end()
    if pose == "attack":
        s.path("M30,30 Q6,44 8,72", None, "#ffffff", 3, opacity=0.7)
    return s


# ---------------------------------------------------------------- runner
def runner(pose):
    s = Svg(120, 120)
    purple = "#9d5ad6"
    s.shadow(60, 108, 22, 5)
    near, far = {"a": (38, 82), "b": (80, 40), "attack": (34, 86)}[pose]
    # long legs with a knee: the runner is all stride
    knee = lambda fx: ((62 + fx) / 2 - 2, 82)
    farc = dark(purple, 0.25)
    s.polyline([(64, 70), knee(far), (far, 103)], dark(farc), 12.5)
    s.polyline([(64, 70), knee(far), (far, 103)], farc, 6)
    s.ellipse(far - 4, 104, 7, 4, farc)
    s.polyline([(60, 70), knee(near), (near, 103)], dark(purple), 12.5)
    s.polyline([(60, 70), knee(near), (near, 103)], purple, 6)
    s.ellipse(near - 4, 104, 7, 4, purple)
    body_group(s, pose, (62, 72), -12, 3)
    s.g("rotate(-14 62 70)")
    s.path("M54,42 Q62,36 70,42 L70,72 Q62,76 54,72 Z", "#6a3a9a")
    s.end()
    arm_to = {"a": (70, 66), "b": (46, 64), "attack": (28, 52)}[pose]
    back_to = {"a": (44, 64), "b": (74, 64), "attack": (74, 60)}[pose]
    s.limb(62, 46, back_to[0], back_to[1], 5, dark(purple, 0.25))
    s.g("translate(0 5)")
    s.path("M38,20 Q36,0 52,8 Q62,0 66,16 Q70,30 60,38 Q46,44 38,36 Q32,28 38,20 Z", purple)
    s.shine(48, 14, 13)
    s.path("M54,8 Q58,-2 66,2 Q60,4 58,10 Z", purple)
    s.eye(44, 22, 5.5, -1, white=EYE, lid=1)
    s.eye(56, 22, 5.5, -1, white=EYE, lid=1)
    if pose == "attack":
        s.ellipse(44, 33, 4, 4, "#5a1a2a", INK, 2)
    else:
        s.path("M38,32 Q44,36 50,32", None, INK, 2.2)
    s.end()
    s.limb(54, 46, arm_to[0], arm_to[1], 5, purple)
    for d in (-6, 0, 6):
        s.line(arm_to[0], arm_to[1], arm_to[0] - 6, arm_to[1] + d * 0.8, "#f4ecff", 2.4)
    if pose == "attack":
        for d in (-8, 0, 8):
            s.line(18, 44 + d, 10, 56 + d, "#ffffff", 2.4, opacity=0.8)
    s.end()
    return s


# ---------------------------------------------------------------- brute
def hammer(s, x, y, rot, wood, iron):
    s.g("translate(%s %s) rotate(%s)" % (x, y, rot))
    s.rect(-3.5, -34, 7, 46, wood, r=3)
    s.rect(-13, -48, 26, 20, iron, r=4)
    s.rect(-13, -48, 26, 5, light(iron, 0.3), "none", r=2)
    s.end()


def brute(pose):
    s = Svg(120, 120)
    brown, wood, iron = "#a26b3c", "#6e4626", "#8e949e"
    s.shadow(60, 108, 38, 7)
    mlegs(s, dark(brown, 0.1), pose, hips=(50, 70), w=13)
    body_group(s, pose, lean=-6, bob=2)
    if pose != "attack":
        hammer(s, 76, 60, 32 if pose == "a" else 28, wood, iron)
    s.path("M26,66 Q60,48 94,66 Q102,92 88,100 Q60,108 32,100 Q18,92 26,66 Z", brown)
    s.path("M40,80 Q60,72 80,80 Q82,96 60,100 Q38,96 40,80 Z", light(brown, 0.25), dark(brown, 0.15), 2.5)
    s.rect(28, 88, 64, 8, "#5a3a22", r=3)
    s.circle(58, 46, 20, brown)
    s.shine(52, 36, 15)
    s.path("M38,40 Q58,30 78,40", None, dark(brown, 0.35), 3)
    mface(s, 58, 48, 20, brown, "roar" if pose == "attack" else "grin")
    s.poly([(40, 58), (42, 50), (45, 58)], "#fff6dc", "#7a6a50", 1.5)
    s.poly([(56, 58), (58, 50), (61, 58)], "#fff6dc", "#7a6a50", 1.5)
    if pose == "attack":
        hammer(s, 56, 74, -100, wood, iron)
        s.limb(80, 70, 56, 74, 11, brown)
        s.circle(56, 74, 7, brown)
        s.limb(34, 72, 40, 77, 11, brown)
        s.circle(40, 77, 7, brown)
        for x in (10, 18, 26):
            s.line(x, 104, x - 4, 96, "#e8d6b0", 2.5, opacity=0.8)
    else:
        s.limb(86, 70, 76, 62, 11, brown)
        s.circle(76, 60, 7, brown)
        s.limb(34, 72, 30, 88, 11, brown)
        s.circle(30, 90, 7, brown)
    s.end()
    return s


# ---------------------------------------------------------------- spitter
def spitter(pose):
    s = Svg(120, 120)
    green, belly = "#7cb83a", "#e2ef9a"
    att = pose == "attack"
    s.shadow(60, 108, 34, 6)
    foot = {"a": (0, 0), "b": (4, -4), "attack": (-4, 0)}[pose]
    s.ellipse(80 + foot[1], 102, 14, 7, dark(green, 0.15))
    body_group(s, pose, (60, 104), -6, 3)
    s.path("M22,96 Q16,70 38,58 Q60,46 84,58 Q104,70 98,96 Q60,108 22,96 Z", green)
    s.shine(54, 58, 26)
    s.path("M30,94 Q28,76 46,72 Q66,70 74,84 Q76,98 60,102 Q40,102 30,94 Z", belly, dark(belly, 0.35), 2.5)
    for x, y, r in ((76, 66, 3), (86, 76, 2.4), (70, 58, 2)):
        s.circle(x, y, r, dark(green, 0.15), "none")
    # eyes sit on bumps on top of the head, the way a toad's do
    s.circle(36, 52, 12, green)
    s.circle(58, 48, 12, green)
    s.eye(35, 50, 7, -1, white=EYE, lid=1)
    s.eye(57, 46, 7, -1, white=EYE, lid=1)
    if att:
        s.path("M18,70 Q30,84 50,76 Q40,66 18,70 Z", "#5a1a2a", INK, 2.2)
        s.ellipse(30, 74, 6, 3, "#ff8aa0", "none")
        s.path("M20,72 Q10,70 4,76 Q10,84 18,78 Z", "#b6f23a", "#4a8a10", 2)
        s.circle(8, 64, 3, "#b6f23a", "#4a8a10", 1.5)
    else:
        s.path("M22,70 Q34,78 52,72", None, dark(green, 0.6), 3)
        s.ellipse(24, 80, 3, 4, "#b6f23a", "#4a8a10", 1.5)
    s.ellipse(38 + foot[0], 101, 13, 6.5, green)
    s.end()
    return s


# ---------------------------------------------------------------- thrower
def thrower(pose):
    s = Svg(120, 120)
    brown, rock = "#8c7052", "#9a9488"
    att = pose == "attack"
    s.shadow(60, 108, 30, 6)
    # a sack of spare boulders on the back
    s.path("M74,60 Q96,56 96,82 Q96,96 78,94 Z", "#a88a5a")
    s.circle(84, 56, 8, rock)
    s.circle(92, 64, 6, dark(rock, 0.1))
    mlegs(s, dark(brown, 0.1), pose, hips=(52, 68), w=11)
    body_group(s, pose, lean=-10)
    s.path("M38,70 Q60,58 82,70 L84,96 Q60,104 36,96 Z", brown)
    s.path("M44,78 Q60,72 76,78", None, dark(brown, 0.3), 2.5)
    lift = 0 if pose == "a" else -2
    # arms go behind the head: up to hold the boulder over it, forward to let it fly
    if att:
        s.limb(66, 72, 30, 52, 9, dark(brown, 0.1))
        s.limb(50, 72, 28, 60, 9, brown)
    else:
        s.limb(46, 70, 40, 37 + lift, 9, brown)
        s.limb(72, 70, 76, 37 + lift, 9, brown)
        s.circle(58, 26 + lift, 17, rock)
        s.path("M48,20 Q56,14 64,18 M62,32 Q66,28 70,32", None, dark(rock, 0.3), 2.5)
        s.circle(40, 37 + lift, 6, brown)
        s.circle(76, 37 + lift, 6, brown)
    s.circle(58, 52, 20, brown)
    s.shine(52, 42, 15)
    s.path("M46,34 Q50,26 58,30 Q62,22 70,30", None, "#5a8a3a", 5)
    mface(s, 58, 54, 20, brown, "roar" if att else "grin")
    s.ellipse(42, 60, 5, 4, dark(brown, 0.15), "none")
    if att:
        s.circle(30, 52, 6, dark(brown, 0.1))
        s.circle(28, 60, 6, brown)
    s.end()
    if att:
        s.circle(20, 40, 13, rock)
        s.path("M14,36 Q20,32 26,38", None, dark(rock, 0.3), 2.5)
        for d in (0, 8):
            s.line(38, 30 + d, 46, 26 + d, "#ffffff", 2.5, opacity=0.7)
    return s


# ---------------------------------------------------------------- shaman
def shaman(pose):
    s = Svg(120, 120)
    purple, skin = "#7c3fae", "#9ccf6a"
    att = pose == "attack"
    lift = {"a": 0, "b": -4, "attack": -2}[pose]
    s.shadow(62, 108, 18, 4)
    s.g("translate(0 %s)" % lift)
    s.path("M44,48 Q62,38 80,48 L90,84 Q84,94 78,86 Q72,96 66,86 Q60,96 54,86 Q48,94 42,86 Q36,92 34,84 Z", purple)
    s.path("M50,60 L74,60 L70,84 L54,84 Z", dark(purple, 0.2), "none")
    s.circle(60, 40, 19, skin)
    s.eye(52, 42, 5, -1, white="#e8ffb0", iris="#1a5a10", lid=1)
    s.eye(64, 42, 5, -1, white="#e8ffb0", iris="#1a5a10", lid=1)
    s.path("M44,52 Q50,56 56,52", None, INK, 2.2)
    # the hood comes to a droopy point behind the head
    s.path("M40,46 Q36,16 62,16 Q84,16 84,36 Q96,30 102,40 Q92,40 84,50 L80,40 Q72,28 58,28 Q46,30 44,48 Z", purple)
    s.shine(54, 24, 16)
    s.path("M46,24 L50,14 L54,22 Z", "#ffd84a", "#a07a10", 1.5)
    # censer on a chain: swings ahead when it attacks
    hx, hy = (26, 58) if att else (38, 70)
    cx, cy = {"a": (32, 86), "b": (38, 88), "attack": (22, 64)}[pose]
    s.limb(52, 56, hx, hy, 7, purple)
    s.circle(hx, hy, 4.5, skin)
    s.line(hx, hy, cx, cy - 8, "#b0a0c0", 2)
    s.path("M%s,%s L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
        cx - 7, cy - 4, cx + 7, cy - 4, cx + 8, cy + 8, cx, cy + 9, cx - 8, cy + 8, cx - 7, cy - 4), "#c8a23a")
    s.poly([(cx - 4, cy - 4), (cx, cy - 10), (cx + 4, cy - 4)], "#c8a23a", sw=2)
    s.circle(cx, cy + 2, 2.5, "#b6f23a", "none")
    for i, (dx, dy, r) in enumerate(((-4, -14, 5), (3, -22, 4), (-2, -30, 3))):
        k = 1.8 if att else 1
        s.circle(cx + dx * k, cy + dy * k, r * k, "#a6e85a", "#4a8a10", 1.6, opacity=0.8)
    s.end()
    return s


# ---------------------------------------------------------------- blob and blobling
def blob_shape(s, pose, k):
    green = "#4fcf5c"
    sq = {"a": (1, 1), "b": (1.08, 0.9), "attack": (0.94, 1.06)}[pose]
    lean = -12 if pose == "attack" else 0
    s.g("translate(60 106) rotate(%s) scale(%s %s) translate(-60 -106)" % (lean, f(k * sq[0]), f(k * sq[1])))
    sw = SW / k
    s.path("M16,106 Q10,70 38,52 Q60,36 82,52 Q110,70 104,106 Z", green, dark(green), sw)
    s.shine(52, 56, 30)
    s.path("M24,98 Q22,76 40,62", None, light(green, 0.4), sw, opacity=0.8)
    for x, y, r in ((84, 80, 5), (74, 94, 3.5), (92, 96, 2.5)):
        s.circle(x, y, r, light(green, 0.3), dark(green, 0.2), sw * 0.5)
    s.eye(44, 70, 8, -1, white="#ffffff", lid=1)
    s.eye(64, 68, 8, -1, white="#ffffff", lid=1)
    if pose == "attack":
        s.ellipse(50, 88, 10, 8, "#1e6a2a", dark(green, 0.5), sw * 0.7)
    else:
        s.path("M42,86 Q52,94 62,86", None, dark(green, 0.55), sw * 0.8)
    s.end()


def blob(pose, k=1.0):
    s = Svg(120, 120)
    s.shadow(60, 108, 44 * k, 7 * k)
    blob_shape(s, pose, k)
    return s


def blobling(pose):
    return blob(pose, 0.6)


# ---------------------------------------------------------------- spider
def spider(pose):
    s = Svg(120, 120)
    purple, eye = "#4d2c72", "#ff5a7a"
    att = pose == "attack"
    s.shadow(60, 108, 30, 5)
    cx, cy = 60, 62
    swing = {"a": 0, "b": 6, "attack": 0}[pose]
    # four legs a side: far side drawn first, darker
    for side, col in ((1, dark(purple, 0.3)), (-1, purple)):
        for i in range(4):
            spread = (i - 1.5) * 16
            s_ = swing * (1 if i % 2 == 0 else -1) * side
            knee = (cx + spread * 1.3 + s_, cy - 22 + abs(spread) * 0.3)
            foot = (cx + spread * 1.6 + s_ * 1.5 + side * 3, 102)
            if att and i == 0:
                knee, foot = (cx - 26, cy - 30 + side * 4), (cx - 44, cy - 16 + side * 4)
            s.polyline([(cx + spread * 0.3, cy), knee, foot], dark(col), 8.5)
            s.polyline([(cx + spread * 0.3, cy), knee, foot], col, 4)
    s.ellipse(cx + 10, cy - 4, 26, 22, purple)
    s.shine(cx + 6, cy - 16, 20)
    s.path("M%s,%s L%s,%s L%s,%s L%s,%s" % (cx + 10, cy - 20, cx + 16, cy - 8, cx + 4, cy + 2, cx + 14, cy + 12),
           None, "#8a5ac0", 3)
    s.circle(cx - 14, cy + 6, 16, purple)
    s.eye(cx - 22, cy + 2, 6, -1, white="#ffffff", lid=1)
    s.eye(cx - 9, cy + 1, 6, -1, white="#ffffff", lid=1)
    s.circle(cx - 18, cy - 7, 2.4, eye, "none")
    s.circle(cx - 10, cy - 8, 2.4, eye, "none")
    fang = 6 if att else 3
    s.poly([(cx - 24, cy + 14), (cx - 22, cy + 14 + fang + 4), (cx - 19, cy + 15)], "#f4f0e8", "#6a5a60", 1.5)
    s.poly([(cx - 14, cy + 16), (cx - 12, cy + 16 + fang + 4), (cx - 9, cy + 16)], "#f4f0e8", "#6a5a60", 1.5)
    return s


# ---------------------------------------------------------------- charger
def charger(pose):
    s = Svg(120, 120)
    boar, hair, horn = "#8c5a30", "#5a3418", "#f4ead0"
    att = pose == "attack"
    s.shadow(62, 108, 42, 6)
    legs = {"a": ((36, 44), (86, 80)), "b": ((48, 30), (72, 94)), "attack": ((30, 40), (90, 84))}[pose]
    for (hx, fx), col in ((( 42, legs[0][1]), dark(boar, 0.25)), ((80, legs[1][1]), dark(boar, 0.25)),
                          ((46, legs[0][0]), boar), ((84, legs[1][0]), boar)):
        s.limb(hx, 86, fx, 102, 8, col)
        s.ellipse(fx - 1, 104, 5, 3.5, "#3a2418")
    body_group(s, pose, (60, 90), -6, 3)
    s.path("M94,70 Q104,66 110,74", None, dark(boar), 3)
    s.ellipse(66, 78, 34, 18, boar)
    s.shine(60, 66, 22)
    s.path("M40,62 L46,54 L52,62 L58,53 L64,62 L70,54 L76,62 L84,56 L88,64", hair)
    # boar's head, low and forward, horns first
    s.circle(34, 80, 16, boar)
    s.ellipse(20, 86, 8, 7, "#d89a72", dark(boar))
    s.circle(17, 85, 1.6, INK, "none")
    s.circle(22, 85, 1.6, INK, "none")
    s.path("M30,70 Q14,62 6,70 Q16,68 26,76 Z", horn, "#8a7a5a")
    s.path("M24,92 Q12,94 8,86 Q14,90 22,88 Z", horn, "#8a7a5a", 2)
    s.eye(34, 74, 4.5, -1, white=EYE, lid=1)
    s.path("M40,66 L46,58 L48,68 Z", boar)
    # goblin rider
    s.limb(70, 62, 60, 72, 6, "#7ab84a")
    s.path("M64,64 Q74,56 84,64 L84,74 L64,74 Z", "#6a4a8a")
    s.circle(74, 46, 14, "#7ab84a")
    s.path("M86,44 Q98,40 102,32 Q98,50 86,52 Z", "#7ab84a")
    s.eye(68, 46, 4, -1, white=EYE, lid=1)
    s.eye(76, 45, 4, -1, white=EYE, lid=1)
    s.path("M64,54 Q68,58 72,54", None, INK, 2)
    s.line(60, 72, 36, 76, "#3a2418", 1.8)
    s.end()
    if att:
        for x, y, r in ((104, 100, 6), (112, 94, 4.5), (98, 94, 3.5)):
            s.circle(x, y, r, "#d8c8a8", "#9a8a6a", 1.5, opacity=0.8)
        for y in (62, 76):
            s.line(10, y, 4, y, "#ffffff", 2.5, opacity=0.8)
    return s


# ---------------------------------------------------------------- wisp
def wisp(pose):
    s = Svg(120, 120)
    pale, edge = "#cff8c2", "#6aa86a"
    att = pose == "attack"
    lift = {"a": 0, "b": -5, "attack": -2}[pose]
    tail = {"a": 0, "b": 8, "attack": -6}[pose]
    s.shadow(60, 108, 16, 3.5)
    s.g("translate(0 %s)" % lift)
    s.glow(52, 58, 44 if att else 38, "#d8ffb0", 0.75 if att else 0.55)
    # a flame-shaped ghost trailing behind to the right
    s.path("M30,62 Q30,30 56,30 Q80,30 82,54 Q96,%s 108,%s Q94,%s 86,%s Q90,%s 98,%s Q80,92 62,90 Q34,90 30,62 Z"
           % (56 + tail, 50 + tail, 66 + tail, 66, 80 + tail, 86 + tail * 0.5),
           pale, edge, fill_opacity=0.88)
    s.shine(48, 40, 22, 0.6)
    if att:
        s.ellipse(44, 54, 7, 9, "#1e3a2a", "none")
        s.ellipse(62, 54, 7, 9, "#1e3a2a", "none")
        s.ellipse(50, 74, 8, 8, "#1e3a2a", "none")
    else:
        s.ellipse(44, 56, 6, 8, "#1e3a2a", "none")
        s.ellipse(62, 56, 6, 8, "#1e3a2a", "none")
        s.path("M46,72 Q52,76 58,72", None, "#1e3a2a", 2.4)
    s.circle(42, 53, 2, "#e8ffe0", "none")
    s.circle(60, 53, 2, "#e8ffe0", "none")
    for x, y, r in ((96, 40 + tail, 3), (104, 72 + tail, 2.2), (24, 40, 2)):
        s.circle(x, y, r, "#eaffd8", edge, 1.2, opacity=0.85)
    s.end()
    return s


# ---------------------------------------------------------------- bomber
def bomb(s, x, y, r, spark=True):
    s.circle(x, y, r, "#3a3a4a", "#15151e")
    s.rect(x - 4, y - r - 4, 8, 6, "#6a6a7a", "#15151e", 2.5, r=1.5)
    s.path("M%s,%s Q%s,%s %s,%s" % (x, y - r - 4, x + 6, y - r - 14, x + 12, y - r - 10), None, "#c8a070", 2.5)
    if spark:
        s.star(x + 12, y - r - 10, 7, 2.6, 6, "#ffdd3a", "#e8641e", 1.5)
        s.circle(x + 12, y - r - 10, 2, "#ffffff", "none")
    s.circle(x - r * 0.35, y - r * 0.4, r * 0.25, "#8a8aa0", "none")


def bomber(pose):
    s = Svg(120, 120)
    green = "#a4c83a"
    s.shadow()
    if pose == "attack":
        # the bomb goes off: this frame is the burst itself
        s.star(60, 64, 50, 26, 11, "#ff8a1e", "#c8401a", 3.5)
        s.shine(54, 44, 24, 0.6)
        s.star(60, 64, 34, 18, 11, "#ffd23f", "none", rot=16)
        s.circle(60, 64, 14, "#fff6c8", "none")
        for x, y, r in ((22, 98, 9), (98, 100, 8), (34, 22, 7), (92, 28, 6)):
            s.circle(x, y, r, "#a8a0a0", "#5a5050", 2.5, opacity=0.9)
        for x, y, a in ((14, 50, 30), (106, 60, -20), (70, 10, 60), (48, 110, 10)):
            s.g("translate(%s %s) rotate(%s)" % (x, y, a))
            s.poly([(-5, -3), (5, -4), (3, 4), (-4, 3)], "#3a3a4a", "#15151e", 2)
            s.end()
        return s
    s.line(70, 66, 90, 88, "#7a5a3a", 3)
    bomb(s, 86, 58 if pose == "a" else 56, 18)
    goblin(s, pose, green, "#7a5a9a")
    body_group(s, pose)
    s.limb(52, 74, 40, 84, 8, green)
    s.circle(40, 84, 5, green)
    s.end()
    return s


MONSTERS = dict(monster_grunt=grunt, monster_runner=runner, monster_brute=brute, monster_spitter=spitter,
                monster_thrower=thrower, monster_shaman=shaman, monster_blob=blob, monster_blobling=blobling,
                monster_spider=spider, monster_charger=charger, monster_wisp=wisp, monster_bomber=bomber)

if __name__ == "__main__":
    for name, fn in MONSTERS.items():
        fn("a").save(name)
        fn("b").save(name + "_b")
        fn("attack").save(name + "_attack")
