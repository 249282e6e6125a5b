import math

from lib import *

SKIN = "#f7cfa5"
INK = "#2a1a30"


def legs(s, cloth, boot, pose, hips=(54, 68)):
    """Two short legs; the attack pose takes a lunging stance."""
    if pose == "attack":
        feet = (44, 80)
    else:
        feet = (50, 70)
    back = dark(cloth, 0.2)
    s.limb(hips[0], 90, feet[0], 103, 9, back)
    s.ellipse(feet[0] + 3, 104, 8, 4.8, dark(boot, 0.15))
    s.limb(hips[1], 90, feet[1], 103, 9, cloth)
    s.ellipse(feet[1] + 3, 104, 8, 4.8, boot)


def torso(s, cloth, top=66, bottom=98, half=16, cx=61):
    s.path("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z" % (
        f(cx - half + 2), top + 4, cx, top - 4, f(cx + half - 2), top + 4,
        f(cx + half + 3), bottom - 4, cx, bottom + 2, f(cx - half - 3), bottom - 4), cloth)


def face(s, cx, cy, r, skin=SKIN, look=1, mouth="smile", brow=0):
    s.circle(cx, cy, r, skin)
    ex = cx + look * r * 0.12
    s.ellipse(cx + look * r * 0.62, cy + r * 0.42, 4.5, 3, "#ff7a8a", "none", opacity=0.45)
    s.eye(ex, cy + 2, r * 0.24, look, lid=brow or None)
    s.eye(ex + look * r * 0.58, cy + 2, r * 0.24, look, lid=brow or None)
    mx = ex + look * r * 0.3
    my = cy + r * 0.5
    if mouth == "smile":
        s.path("M%s,%s Q%s,%s %s,%s" % (f(mx - 4), f(my), f(mx), f(my + 4), f(mx + 4), f(my)), None, INK, 2.2)
    elif mouth == "shout":
        s.ellipse(mx, my + 1, 3.6, 4.2, "#7a2030", INK, 2)
    elif mouth == "grim":
        s.line(mx - 4, my + 1, mx + 4, my + 1, INK, 2.4)


def arm(s, x1, y1, x2, y2, cloth, hand=SKIN):
    s.limb(x1, y1, x2, y2, 8, cloth)
    s.circle(x2, y2, 5, hand)


# ---------------------------------------------------------------- knight
def knight(pose):
    s = Svg(120, 120)
    red, steel, gold = "#d9423a", "#c5cfda", "#f2c14e"
    att = pose == "attack"
    s.shadow()
    legs(s, dark(red, 0.25), "#6b4a3a", pose)
    s.g("rotate(4 61 96)" if att else None)
    # the shield sits on the far arm, in front of the chest
    torso(s, red)
    s.rect(44, 86, 34, 6, "#6b4a3a", r=2)
    s.circle(61, 89, 3.4, gold, sw=2)
    face(s, 61, 46, 23, look=1, mouth="shout" if att else "smile", brow=1 if att else 0)
    s.path("M37,46 A24,24 0 0 1 85,46 L85,40 L86,34 Q61,8 36,34 Z", steel)
    s.shine(52, 28, 18)
    s.path("M37,44 A24,24 0 0 1 85,44", None, dark(steel), 3)
    s.path("M58,22 Q50,4 30,10 Q40,14 44,24 Z", red)
    s.line(61, 22, 61, 42, dark(steel, 0.25), 3)
    s.ellipse(44, 80, 12, 14, steel)
    s.path("M44,70 L44,90 M36,80 L52,80", None, red, 4)
    if att:
        arm(s, 70, 74, 74, 78, red)
        s.g("translate(74 78) rotate(84)")
    else:
        arm(s, 70, 74, 84, 82, red)
        s.g("translate(86 82) rotate(28)")
    s.path("M-3.5,-6 L-3.5,-34 L0,-40 L3.5,-34 L3.5,-6 Z", "#eef3f8", "#5a6470")
    s.line(0, -10, 0, -32, "#b8c2ce", 1.6)
    s.rect(-10, -7, 20, 5, gold, r=2)
    s.rect(-2.5, -2, 5, 9, "#6b4a3a", sw=2.5)
    s.circle(0, 9, 3.2, gold, sw=2.5)
    s.end()
    s.end()
    return s


# ---------------------------------------------------------------- archer
def archer(pose):
    s = Svg(120, 120)
    teal, wood = "#1fa59f", "#9a6236"
    att = pose == "attack"
    s.shadow()
    s.rect(34, 58, 10, 30, "#8a5a34", r=3)
    s.poly([(36, 58), (33, 48), (39, 54)], "#f2f2f2", sw=2)
    s.poly([(42, 58), (43, 47), (45, 55)], "#f25c54", sw=2)
    legs(s, dark(teal, 0.3), "#5a3e2e", pose)
    torso(s, teal)
    s.rect(44, 86, 34, 6, "#5a3e2e", r=2)
    s.line(48, 68, 74, 90, "#5a3e2e", 3.5)
    face(s, 61, 46, 23, look=1, mouth="grim" if att else "smile", brow=1 if att else 0)
    # the hood frames the face and drapes back into a point
    s.path("M36,52 Q32,18 62,20 Q88,20 86,42 L80,40 Q74,26 60,27 Q44,30 42,54 Z", teal)
    s.shine(52, 26, 18)
    s.path("M40,34 Q28,40 22,58 Q34,52 42,52 Z", teal)
    bx = 96
    s.path("M%s,50 Q%s,76 %s,102" % (bx, bx + 24, bx), None, dark(wood), 8.5)
    s.path("M%s,50 Q%s,76 %s,102" % (bx, bx + 24, bx), None, wood, 4.5)
    arm(s, 70, 78, bx + 8, 78, teal)
    if att:
        # the arrow rests on the bow hand, so it is drawn over the arm
        s.polyline([(bx, 50), (72, 74), (bx, 102)], "#f4efe0", 1.8)
        s.line(68, 74, 110, 74, "#4a2e18", 5)
        s.line(68, 74, 110, 74, "#b07a4a", 2.4)
        s.poly([(108, 69), (117, 74), (108, 79)], "#d0d6de", "#4a5460", 2)
        s.poly([(70, 70), (64, 68), (66, 74), (64, 80), (70, 78)], "#f25c54", sw=2)
        s.limb(66, 72, 72, 74, 8, teal)
        s.circle(72, 74, 5, SKIN)
    else:
        s.line(bx, 50, bx, 102, "#f4efe0", 1.8)
    return s


# ---------------------------------------------------------------- stonewall
def stonewall(pose):
    s = Svg(120, 120)
    grey, slab = "#8e949e", "#a9b0ba"
    att = pose == "attack"
    s.shadow(60, 108, 34, 7)
    legs(s, dark(grey, 0.25), "#5e636c", pose, hips=(50, 70))
    s.g("rotate(6 61 96)" if att else None)
    torso(s, grey, top=62, half=24)
    s.rect(38, 86, 46, 7, "#5e636c", r=2)
    s.circle(61, 46, 25, SKIN)
    s.path("M35,48 Q34,16 61,16 Q88,16 87,48 L80,44 L42,44 Z", grey)
    s.shine(52, 26, 20)
    s.rect(40, 40, 42, 6, dark(grey, 0.15), r=2)
    face(s, 61, 56, 13, look=1, mouth="grim", brow=1)
    s.end()
    sx = 78 if att else 76
    s.g("rotate(6 61 96)" if att else None)
    s.rect(sx, 38, 30, 68, slab, r=8)
    s.rect(sx + 5, 44, 20, 56, light(slab, 0.15), dark(slab, 0.2), 2.5, r=5)
    for y in (48, 96):
        for x in (sx + 8, sx + 22):
            s.circle(x, y, 2.2, dark(slab, 0.25), "none")
    s.circle(sx + 15, 72, 7, "#d4a84a")
    s.line(sx + 10, 60, sx + 20, 60, dark(slab, 0.3), 2.5)
    s.line(sx + 10, 84, sx + 20, 84, dark(slab, 0.3), 2.5)
    s.end()
    if att:
        for y, l in ((46, 8), (72, 11), (98, 8)):
            s.line(sx + 36, y, sx + 36 + l * 0.4, y, "#ffffff", 3, opacity=0.8)
    return s


# ---------------------------------------------------------------- frost mage
def frost(pose):
    s = Svg(120, 120)
    ice, pale = "#9fd6f2", "#e6f7ff"
    att = pose == "attack"
    s.shadow()
    s.ellipse(50, 104, 8, 4.8, "#4c7fa8")
    s.ellipse(70, 104, 8, 4.8, "#5a8fba")
    s.path("M46,66 Q61,58 76,66 L86,100 Q61,108 36,100 Z", ice)
    s.path("M61,64 L61,104", None, dark(ice, 0.3), 2.5)
    s.path("M38,98 Q61,106 84,98", None, pale, 3)
    face(s, 61, 48, 22, look=1, mouth="shout" if att else "smile")
    s.path("M46,60 Q61,76 80,60 Q72,70 61,84 Q52,70 46,60 Z", "#ffffff", "#9ab4c8")
    s.path("M36,44 Q40,30 50,26 L70,5 L76,28 Q86,34 86,44 Q61,36 36,44 Z", ice)
    s.shine(56, 30, 18)
    s.path("M36,44 Q61,34 86,44", None, pale, 4)
    s.star(70, 11, 5, 2.2, 4, "#ffffff", "#6aaed6", 1.5)
    if att:
        s.g("translate(86 80) rotate(30)")
    else:
        s.g("translate(90 80) rotate(6)")
    s.line(0, 26, 0, -30, "#5a7fa0", 7.5)
    s.line(0, 26, 0, -30, "#cfe6f5", 4)
    if att:
        s.glow(0, -44, 12, "#bff0ff", 0.95)
    s.poly([(0, -56), (7, -42), (0, -30), (-7, -42)], "#e8fbff", "#3f95c8", 2.5)
    s.poly([(0, -56), (3, -42), (0, -30)], "#b5e6fb", "none")
    s.poly([(-9, -44), (-5, -38), (-11, -36)], "#cdf2ff", "#3f95c8", 1.8)
    s.poly([(9, -44), (5, -38), (11, -36)], "#cdf2ff", "#3f95c8", 1.8)
    s.end()
    arm(s, 72, 72, 90, 80, ice)
    if att:
        for x, y, r in ((100, 20, 4), (96, 32, 3), (112, 18, 2.5)):
            s.star(x, y, r, r * 0.35, 4, "#ffffff", "#6aaed6", 1.2)
    return s


# ---------------------------------------------------------------- cannon
def cannon(pose):
    s = Svg(120, 120)
    blue, wood, gold = "#3c6fd8", "#8a5a34", "#f2c14e"
    att = pose == "attack"
    s.shadow(62, 108, 42, 6)
    rx = -4 if att else 0
    # gnome gunner at the back
    s.limb(22, 94, 20, 103, 7, dark(blue, 0.3))
    s.limb(30, 94, 32, 103, 7, dark(blue, 0.2))
    s.ellipse(20, 104, 6, 4, "#5a3e2e")
    s.ellipse(33, 104, 6, 4, "#5a3e2e")
    s.path("M16,80 Q26,72 36,80 L38,98 L14,98 Z", blue)
    s.circle(27, 64, 14, SKIN)
    s.path("M15,70 Q27,96 39,70 Q33,76 27,76 Q21,76 15,70 Z", "#f4f4f4", "#a8a8a8")
    s.eye(30, 62, 3.6, 1)
    s.eye(37, 62, 3.6, 1)
    s.ellipse(40, 68, 3, 2.6, "#f49a8a")
    s.path("M12,60 Q18,40 30,28 Q32,44 42,58 Q27,52 12,60 Z", "#d84a3a")
    s.circle(30, 28, 3, "#ffffff", sw=2)
    arm(s, 34, 82, 44, 78, blue)
    s.g("translate(%s 0)" % rx)
    # carriage and barrel
    s.path("M46,86 L86,86 L80,96 L50,96 Z", wood)
    s.g("rotate(-10 64 76)")
    s.path("M46,68 Q42,76 46,84 L100,82 L104,82 L104,70 L100,70 Z", blue)
    s.shine(66, 68, 20)
    s.rect(98, 66, 9, 20, dark(blue, 0.1), r=3)
    s.ellipse(107, 76, 2.5, 6, "#1c2440", "none")
    s.rect(60, 67, 5, 16, gold, sw=2.5, r=1.5)
    s.rect(80, 68, 5, 15, gold, sw=2.5, r=1.5)
    s.circle(44, 76, 5, gold, sw=2.5)
    s.path("M52,71 L96,71", None, light(blue, 0.5), 2.5, opacity=0.8)
    s.end()
    for cx in (56, 78):
        s.circle(cx, 95, 13, wood)
        s.circle(cx, 95, 8, light(wood, 0.25), dark(wood), 2.2)
        s.circle(cx, 95, 3, gold, sw=2)
    s.end()
    if att:
        s.star(104, 64, 13, 5.5, 7, "#ffd23f", "#e8641e", 2.5)
        s.star(104, 64, 6.5, 3, 7, "#fff6c0", "none")
        s.circle(96, 54, 6, "#e8e8e8", "#9a9a9a", 2, opacity=0.85)
        s.circle(88, 48, 4, "#e8e8e8", "#9a9a9a", 2, opacity=0.7)
    else:
        s.circle(44, 70, 3, "#ffb13d", "none")
        s.star(44, 66, 4, 1.8, 5, "#ffe36a", "#e8641e", 1.2)
    return s


# ---------------------------------------------------------------- lancer
def lancer(pose):
    s = Svg(120, 120)
    navy, wood, steel = "#24428f", "#8a5a34", "#c5cfda"
    att = pose == "attack"
    s.shadow(62, 108, 44, 6)
    # crew: a helmeted soldier cranking the bow
    s.limb(24, 92, 21, 103, 8, dark(navy, 0.3))
    s.limb(34, 92, 37, 103, 8, dark(navy, 0.2))
    s.ellipse(22, 104, 6.5, 4.3, "#3e3040")
    s.ellipse(39, 104, 6.5, 4.3, "#3e3040")
    s.path("M16,72 Q29,64 42,72 L44,96 L14,96 Z", navy)
    s.circle(30, 52, 17, SKIN)
    s.eye(34, 54, 4, 1)
    s.eye(42, 54, 4, 1)
    s.path("M13,52 Q12,32 30,32 Q48,32 47,52 L43,46 L17,46 Z", steel)
    s.shine(24, 38, 14)
    s.path("M13,50 L47,50", None, dark(steel), 3)
    s.path("M24,34 Q30,22 36,34", navy)
    # stand
    s.line(66, 76, 50, 104, dark(wood), 7.5)
    s.line(66, 76, 50, 104, wood, 4)
    s.line(66, 76, 84, 104, dark(wood), 7.5)
    s.line(66, 76, 84, 104, wood, 4)
    s.rect(40, 68, 62, 9, wood, r=3)
    arm(s, 38, 78, 46, 74, navy)
    # bow arms, string pulled back when loaded and slapped forward when fired
    sx = 96 if att else 58
    s.polyline([(98, 44), (sx, 72), (98, 100)], "#f4efe0", 2)
    s.path("M98,44 Q110,56 100,72 Q110,88 98,100", None, dark(navy), 9)
    s.path("M98,44 Q110,56 100,72 Q110,88 98,100", None, "#4a72d0", 5)
    s.circle(101, 72, 5, steel)
    if att:
        for y in (60, 72, 84):
            s.line(106, y, 118, y, "#ffffff", 3, opacity=0.85)
    else:
        s.line(56, 72, 108, 72, dark(wood), 6)
        s.line(56, 72, 108, 72, "#c08a52", 3)
        s.poly([(107, 66), (116, 72), (107, 78)], steel, "#4a5460", 2)
        s.poly([(58, 68), (52, 66), (54, 72), (52, 78), (58, 76)], "#4a72d0", sw=2)
    return s


# ---------------------------------------------------------------- sorcerer
def sorcerer(pose):
    s = Svg(120, 120)
    vio, gold = "#5b52d9", "#ffd84a"
    att = pose == "attack"
    s.shadow()
    s.ellipse(50, 104, 8, 4.8, "#2e2870")
    s.ellipse(70, 104, 8, 4.8, "#3a3288")
    s.path("M46,66 Q61,58 76,66 L86,100 Q61,108 36,100 Z", vio)
    s.path("M38,98 Q61,106 84,98", None, gold, 3)
    s.star(54, 84, 4, 1.7, 5, gold, "none")
    s.star(70, 92, 3, 1.3, 5, gold, "none")
    face(s, 61, 50, 21, look=1, mouth="shout" if att else "smile", brow=1 if att else 0)
    s.path("M34,46 Q44,38 52,30 Q52,12 40,4 Q66,6 72,30 Q80,38 88,46 Q61,38 34,46 Z", vio)
    s.shine(52, 30, 18)
    s.path("M34,46 Q61,36 88,46", None, gold, 4)
    s.star(58, 26, 4, 1.7, 5, gold, "none")
    s.star(66, 36, 2.6, 1.1, 5, gold, "none")
    if att:
        arm(s, 72, 74, 92, 68, vio)
        s.line(92, 68, 104, 60, "#4a2e1e", 6.5)
        s.line(92, 68, 104, 60, "#b07a4a", 3)
        s.glow(106, 58, 14, "#fff3a0", 0.95)
        s.poly([(104, 58), (113, 46), (110, 56), (116, 54), (106, 72), (111, 62), (104, 66)], gold, "#c07a10", 2)
    else:
        arm(s, 72, 74, 88, 82, vio)
        s.line(88, 82, 98, 64, "#4a2e1e", 6.5)
        s.line(88, 82, 98, 64, "#b07a4a", 3)
        s.star(99, 62, 6, 2.6, 5, gold, "#c07a10", 1.8)
        s.poly([(104, 52), (108, 46), (106, 51), (110, 50), (105, 58)], "#fff3a0", "none")
    return s


# ---------------------------------------------------------------- ranger
def ranger(pose):
    s = Svg(120, 120)
    cyan, wood = "#18b7d6", "#7a5236"
    att = pose == "attack"
    s.shadow()
    s.path("M44,66 Q34,84 30,100 L48,94 Z", dark(cyan, 0.2))
    legs(s, dark(cyan, 0.35), "#4a3a2e", pose)
    torso(s, cyan)
    s.rect(44, 86, 34, 6, "#4a3a2e", r=2)
    face(s, 61, 47, 22, look=1, mouth="grim" if att else "smile", brow=1 if att else 0)
    s.path("M38,42 Q40,22 62,22 Q84,22 86,40 L96,44 Q70,38 38,42 Z", "#2f7f5a")
    s.shine(54, 28, 18)
    s.path("M46,30 Q30,12 18,16 Q32,20 40,34 Z", "#f25c54", sw=2.5)
    bx = 94
    s.path("M%s,48 Q%s,76 %s,104" % (bx, bx + 26, bx), None, dark(wood), 8.5)
    s.path("M%s,48 Q%s,76 %s,104" % (bx, bx + 26, bx), None, "#b07a4a", 4.5)
    s.circle(bx + 13, 76, 3.5, "#9ff3ff", "#18a0c8", 1.5)
    arm(s, 70, 80, bx + 9, 80, cyan)
    if att:
        # three strings pulled into one hand: the arrows fan out over the bow
        for dx in (0, 2.5, 5):
            s.polyline([(bx + dx, 48), (72, 74), (bx + dx, 104)], "#e8fbff", 1.4)
        for a in (-16, 0, 16):
            s.g("rotate(%s 72 74)" % a)
            s.line(70, 74, 106, 74, "#0e5a70", 4.5)
            s.line(70, 74, 106, 74, "#e8fbff", 2)
            s.star(108, 74, 6, 2.4, 4, "#fff7a8", "#18a0c8", 1.4)
            s.end()
        s.limb(66, 72, 72, 74, 8, cyan)
        s.circle(72, 74, 5, SKIN)
    else:
        for dx in (0, 2.5, 5):
            s.line(bx + dx, 49, bx + dx, 103, "#e8fbff", 1.4)
    return s


# ---------------------------------------------------------------- priest
def priest(pose):
    s = Svg(120, 120)
    gold, white = "#e9b424", "#fff8e6"
    att = pose == "attack"
    s.shadow()
    s.ellipse(50, 104, 8, 4.8, "#8a6418")
    s.ellipse(70, 104, 8, 4.8, "#9a7020")
    s.path("M46,66 Q61,58 76,66 L86,100 Q61,108 36,100 Z", white, "#b89a5a")
    s.path("M54,64 L52,104 L70,104 L68,64 Z", gold)
    s.path("M38,98 Q61,106 84,98", None, gold, 3)
    face(s, 61, 47, 22, look=1, mouth="smile")
    s.path("M38,52 Q32,20 61,20 Q90,20 84,52 L80,40 Q61,30 42,40 Z", white, "#b89a5a")
    s.shine(52, 28, 18)
    s.ellipse(61, 20, 15, 4.5, "none", "#ffe066", 3)
    if att:
        s.g("translate(84 78) rotate(18)")
    else:
        s.g("translate(88 80)")
    s.line(0, 26, 0, -28, "#7a5020", 7.5)
    s.line(0, 26, 0, -28, "#d6a048", 4)
    s.path("M-8,-30 Q0,-26 8,-30", None, dark(gold), 3)
    s.glow(0, -40, 24 if att else 15, "#fff2a0", 1 if att else 0.8)
    if att:
        for a in range(0, 360, 45):
            s.g("rotate(%s 0 -40)" % a)
            s.poly([(0, -60), (3, -52), (-3, -52)], "#fff2a0", "none")
            s.end()
    s.circle(0, -40, 9, "#fff6c8", "#c8901a", 2.5)
    s.circle(-3, -43, 3, "#ffffff", "none")
    s.end()
    arm(s, 72, 72, 88, 78, white)
    return s


# ---------------------------------------------------------------- berserker
def berserker(pose):
    s = Svg(120, 120)
    orange, steel, wood = "#ec7a1e", "#c5cfda", "#7a4a26"
    att = pose == "attack"
    s.shadow()
    legs(s, "#6a3a1e", "#4a2e1e", pose)
    s.g("rotate(10 61 96)" if att else None)
    torso(s, orange, half=18)
    s.path("M46,68 L76,94", None, "#6a3a1e", 5)
    s.rect(42, 86, 38, 6, "#4a2e1e", r=2)
    face(s, 61, 46, 23, look=1, mouth="shout" if att else "grim", brow=1)
    s.path("M44,56 Q50,80 66,78 Q82,78 84,56 Q76,64 66,62 Q54,64 44,56 Z", "#c8501e")
    if att:
        s.ellipse(72, 64, 4, 4.5, "#7a2030", INK, 2)
    s.path("M37,46 A24,24 0 0 1 85,46 L85,42 Q61,12 37,42 Z", steel)
    s.shine(52, 30, 18)
    s.path("M40,34 Q26,28 26,12 Q34,24 44,28 Z", "#fff4dc")
    s.path("M82,34 Q96,28 96,12 Q88,24 78,28 Z", "#fff4dc")
    hx, hy, rot = (60, 76, 62) if att else (80, 82, 16)
    s.g("translate(%s %s) rotate(%s)" % (hx, hy, rot))
    s.line(0, 14, 0, -46, dark(wood), 8.5)
    s.line(0, 14, 0, -46, "#b07a4a", 5)
    s.path("M0,-44 Q16,-58 24,-40 Q26,-30 24,-22 Q16,-36 0,-30 Z", steel, "#4a5460")
    s.path("M0,-44 Q-14,-54 -20,-40 Q-20,-32 -18,-26 Q-12,-36 0,-32 Z", steel, "#4a5460")
    s.path("M24,-40 Q26,-30 24,-22", None, "#ffffff", 2)
    s.end()
    # both fists on the haft, one above the other
    a = math.radians(rot)
    grip = [(hx - t * math.sin(a), hy + t * math.cos(a)) for t in (8, -8)]
    arm(s, 58, 74, grip[0][0], grip[0][1], SKIN, SKIN)
    arm(s, 70, 72, grip[1][0], grip[1][1], SKIN, SKIN)
    s.end()
    if att:
        s.path("M90,26 Q118,40 112,80", None, "#ffffff", 3, opacity=0.7)
        s.path("M84,20 Q114,30 116,62", None, "#ffffff", 2, opacity=0.5)
    return s


HEROES = dict(hero_knight=knight, hero_archer=archer, hero_stonewall=stonewall, hero_frost=frost,
              hero_cannon=cannon, hero_lancer=lancer, hero_sorcerer=sorcerer, hero_ranger=ranger,
              hero_priest=priest, hero_berserker=berserker)

if __name__ == "__main__":
    for name, fn in HEROES.items():
        fn("idle").save(name)
        fn("attack").save(name + "_attack")
