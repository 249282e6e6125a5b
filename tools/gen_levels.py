#!/usr/bin/env python3
"""Writes the five worlds' level definitions, assets/levels/world0.json .. world4.json, from one
difficulty curve.

A level's difficulty d grows by one per level and starts higher in later worlds; the adventure
world (4) climbs faster. From d follow the number of waves, the monsters per wave, the spawn
rhythm, the gold, and which monster kinds appear: each kind joins the roster at its own
difficulty, a level fields its feature kind (the newest it has reached, later any) with a few others, and later waves
of a level lean on the stronger kinds. The output is committed; the game's content loader checks
every level when it starts.

Run it from the repository root: python3 tools/gen_levels.py
"""
import json
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "levels")
LEVELS = 55

# (template, difficulty at which it joins, drops from above)
ROSTER = [
    ("monster_grunt", 0, False),
    ("monster_runner", 4, False),
    ("monster_spider", 7, True),
    ("monster_spitter", 10, False),
    ("monster_blob", 14, False),
    ("monster_wisp", 18, False),
    ("monster_shaman", 22, False),
    ("monster_brute", 26, False),
    ("monster_charger", 30, False),
    ("monster_thrower", 34, False),
    ("monster_bomber", 38, False),
]

# Where each world starts on the curve and how fast it climbs per level.
WORLDS = [
    {"start": 0, "step": 1.0, "isCooldown": False},
    {"start": 14, "step": 1.0, "isCooldown": False},
    {"start": 26, "step": 1.0, "isCooldown": True},
    {"start": 38, "step": 1.0, "isCooldown": True},
    {"start": 10, "step": 1.4, "isCooldown": True},
]


def first_level():
    # The very first battle teaches the game: a handful of slow grunts, gold for a hero per lane.
    return {
        "delayOnWave": 15,
        "startGold": 250,
        "winGold": 40,
        "monster": ["monster_grunt"],
        "isDrop": [False],
        "wave": [
            {"monsterNumber": 3, "delayTimeSpawn": 5.0, "strMonster": "0"},
            {"monsterNumber": 4, "delayTimeSpawn": 4.5, "strMonster": "0"},
        ],
    }


def level(world, index, rng):
    if world == 0 and index == 0:
        return first_level()
    w = WORLDS[world]
    d = int(w["start"] + index * w["step"])
    unlocked = [k for k in ROSTER if k[1] <= d]
    # A kind just reached is the level's feature; once the whole roster is known, the feature
    # changes from level to level.
    newest = unlocked[-1] if d - unlocked[-1][1] < 4 else rng.choice(unlocked[1:])
    older = [k for k in unlocked if k is not newest]
    # The filler kind first (kind 0 of the level), then up to two older kinds, the newest last.
    filler = older[0] if older else newest
    extra = rng.sample(older[1:], min(2, len(older[1:]))) if len(older) > 1 else []
    kinds = [filler] + sorted(extra, key=lambda k: k[1]) + ([newest] if newest is not filler else [])
    n_kinds = len(kinds)

    waves = []
    n_waves = min(8, 2 + d // 10)
    for k in range(n_waves):
        number = 3 + d // 3 + k
        delay = round(max(0.8, 3.4 - d * 0.04 - k * 0.15), 2)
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
        waves.append({"monsterNumber": number, "delayTimeSpawn": delay, "strMonster": ",".join(map(str, pattern))})

    return {
        "delayOnWave": 12,
        "startGold": min(420, 200 + 10 * (d // 4)),
        "winGold": 40 + 3 * d,
        "monster": [k[0] for k in kinds],
        "isDrop": [k[2] for k in kinds],
        "wave": waves,
    }


def write_world(world):
    rng = random.Random(1000 + world)
    levels = [level(world, i, rng) for i in range(LEVELS)]
    lines = ["{", '  "isCooldown": %s,' % json.dumps(WORLDS[world]["isCooldown"]), '  "level": [']
    for i, lv in enumerate(levels):
        lines.append("    " + json.dumps(lv) + ("," if i + 1 < len(levels) else ""))
    lines += ["  ]", "}"]
    with open(os.path.join(OUT, "world%d.json" % world), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for world in range(len(WORLDS)):
        write_world(world)


if __name__ == "__main__":
    main()
