#!/usr/bin/env python3
"""Writes the five worlds' level definitions, assets/levels/world0.json .. world4.json, from one
difficulty curve.

Every level has a difficulty d between 0 and 100. From d follow the number of waves, the health
per second the monsters bring onto the field (and from it and each kind's weight the spawn rhythm
and the monsters per wave), the gold, and which monster kinds appear: each kind joins the roster at
its own difficulty, a level fields its feature kind (the newest it has reached, later any) with a
few others, and later waves of a level lean on the stronger kinds.

Each world climbs its own stretch of the curve, and each starts lower than the world before it
ended, so a player who has just finished a world gets a breather: a newcomer wins the opening
levels of every world more often than the closing ones of the world before. The adventure world
(4) is played straight from the home menu, often first: it starts as gently as the very first
level and climbs the whole curve.

What holds the line is checked by playing, not by reading this file: tools/balance plays every level
with idle play, a newcomer and an expert (see the README). Two rules are kept here by construction:
- every level's first wave brings at least one monster per lane, so a level cannot be won by
  leaving it to the walls (each lane's falling wall clears the lane once, and the first wave alone
  fells them all);
- a later wave never brings fewer monsters, nor a thinner stream of health, than the one before.

The output is committed; the game's content loader checks every level when it starts.

Run it from the repository root: python3 tools/gen_levels.py
  --ramp DIR   writes a calibration copy instead: world 0 of DIR/levels holds the whole curve,
               d = 0, 2, ..., 108, to be played with tools/balance --assets DIR.
"""
import argparse
import json
import os
import random
import shutil

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "levels")
LEVELS = 55
LANES = 6

# (template, difficulty at which it joins, drops from above)
ROSTER = [
    ("monster_grunt", 0, False),
    ("monster_runner", 14, False),
    ("monster_spider", 19, True),
    ("monster_spitter", 24, False),
    ("monster_blob", 29, False),
    ("monster_wisp", 34, False),
    ("monster_shaman", 39, False),
    ("monster_brute", 44, False),
    ("monster_charger", 49, False),
    ("monster_thrower", 54, False),
    ("monster_bomber", 59, False),
]

# The stretch of the curve each world climbs, from its first level to its last.
WORLDS = [
    {"from": 0, "to": 50, "isCooldown": False},
    {"from": 20, "to": 70, "isCooldown": False},
    {"from": 30, "to": 85, "isCooldown": True},
    {"from": 40, "to": 95, "isCooldown": True},
    {"from": 0, "to": 95, "isCooldown": True},
]


def first_level():
    # The very first battle teaches the game: slow grunts, one per lane and then one more per lane,
    # far apart, and gold for two heroes on every lane and some to spare, so even a hesitant
    # start holds.
    return {
        "delayOnWave": 15,
        "startGold": 1000,
        "winGold": 40,
        "monster": ["monster_grunt"],
        "isDrop": [False],
        "wave": [
            {"monsterNumber": LANES, "delayTimeSpawn": 6.0, "strMonster": "0"},
            {"monsterNumber": LANES, "delayTimeSpawn": 5.5, "strMonster": "0"},
        ],
    }


def difficulty(world, index):
    # A little slower at the start of a world than at its end: the first levels settle a player
    # in before the climb.
    w = WORLDS[world]
    return w["from"] + (w["to"] - w["from"]) * (index / (LEVELS - 1)) ** 1.2


def load_weights():
    """Health the heroes have to take down per monster of each kind, its split children included."""
    folder = os.path.join(ROOT, "assets", "templates", "monsters")
    t = {}
    for name in os.listdir(folder):
        if name.endswith(".json"):
            with open(os.path.join(folder, name)) as f:
                t[name[:-5]] = json.load(f)
    weights = {}
    for name, j in t.items():
        w = j["maxHealth"]
        if j.get("modeIndex") == 4:
            w += j["totalChild"] * t[j["childMonster"]]["maxHealth"]
        weights[name] = w
    return weights


# Kinds that weigh more than their health: the bomber's blast hits a whole group of heroes, the
# charger walks through them, the blob splits right in front of them.
THREAT = {"monster_bomber": 1.6, "monster_charger": 1.4, "monster_blob": 1.2}
WEIGHTS = {k: w * THREAT.get(k, 1.0) for k, w in load_weights().items()}
# The health per second the monsters bring onto the field, at difficulty 0 and growing by this
# factor up to difficulty 100: the pressure a player's heroes must answer. Spacing the monsters by
# what they carry keeps a level of heavy kinds as hard as one of light kinds at the same difficulty.
FLOW_AT_0 = 11.0
FLOW_GROWTH = 15.0
# Each wave lasts about this long, a little longer wave by wave.
WAVE_SECONDS = 30.0
MIN_GAP, MAX_GAP = 0.45, 8.0


def flow(d, wave):
    return FLOW_AT_0 * FLOW_GROWTH ** (d / 100.0) * (1 + 0.04 * wave)


def level_at(d, rng):
    unlocked = [k for k in ROSTER if k[1] <= d]
    # A kind just reached is the level's feature; once the whole roster is known, the feature
    # changes from level to level.
    newest = unlocked[-1] if d - unlocked[-1][1] < 6 or len(unlocked) == 1 else rng.choice(unlocked[1:])
    older = [k for k in unlocked if k is not newest]
    # The filler kind first (kind 0 of the level), then up to two older kinds, the newest last.
    filler = older[0] if older else newest
    extra = rng.sample(older[1:], min(2, len(older[1:]))) if len(older) > 1 else []
    kinds = [filler] + sorted(extra, key=lambda k: k[1]) + ([newest] if newest is not filler else [])
    n_kinds = len(kinds)

    waves = []
    n_waves = min(8, 2 + int(d) // 16)
    number = 0
    for k in range(n_waves):
        # Early waves are mostly filler with a second kind mixed in; each later wave brings in
        # one more of the stronger kinds.
        reach = min(n_kinds, 2 + (k * n_kinds) // max(1, n_waves - 1))
        pattern = [0]
        for kind in range(1, max(1, reach)):
            pattern += [kind, 0] if kind < reach - 1 else [kind]
        if k == n_waves - 1 and n_kinds > 1:
            # The last wave is led by its strongest kind, which the spawner lets lead once; the
            # cycle after the head brings every kind, the strongest too.
            pattern = [n_kinds - 1] + list(range(n_kinds))
        carried = sum(WEIGHTS[kinds[i][0]] for i in pattern) / len(pattern)
        delay = min(MAX_GAP, max(MIN_GAP, carried / flow(d, k)))
        number = max(number, LANES, round((WAVE_SECONDS + 2 * k) / delay))
        waves.append({"monsterNumber": number, "delayTimeSpawn": round(delay, 2), "strMonster": ",".join(map(str, pattern))})

    return {
        "delayOnWave": 12,
        # Plenty at the very start, where a newcomer still spends on the wrong heroes.
        "startGold": int(max(700 - 3 * d, 1000 - 18 * d)),
        "winGold": int(40 + 3 * d),
        "monster": [k[0] for k in kinds],
        "isDrop": [k[2] for k in kinds],
        "wave": waves,
    }


def world_levels(world):
    rng = random.Random(1000 + world)
    out = []
    for i in range(LEVELS):
        lv = level_at(difficulty(world, i), rng)
        if i == 0 and (world == 0 or world == 4):
            lv = first_level()
        out.append(lv)
    return out


def write_world(folder, world, levels, cooldown):
    lines = ["{", '  "isCooldown": %s,' % json.dumps(cooldown), '  "level": [']
    for i, lv in enumerate(levels):
        lines.append("    " + json.dumps(lv) + ("," if i + 1 < len(levels) else ""))
    lines += ["  ]", "}"]
    with open(os.path.join(folder, "world%d.json" % world), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description="writes assets/levels from the difficulty curve")
    ap.add_argument("--ramp", metavar="DIR", help="write a calibration copy of the assets to DIR instead")
    args = ap.parse_args()
    if args.ramp:
        if os.path.exists(args.ramp):
            shutil.rmtree(args.ramp)
        shutil.copytree(os.path.join(ROOT, "assets"), args.ramp)
        rng = random.Random(7)
        write_world(os.path.join(args.ramp, "levels"), 0, [level_at(2 * i, rng) for i in range(LEVELS)], False)
        return
    os.makedirs(OUT, exist_ok=True)
    for world in range(len(WORLDS)):
        write_world(OUT, world, world_levels(world), WORLDS[world]["isCooldown"])


if __name__ == "__main__":
    main()
