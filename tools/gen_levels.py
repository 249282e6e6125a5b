#!/usr/bin/env python3
"""Writes the five worlds' level definitions, assets/levels/world0.json .. world4.json, from one
difficulty curve.

Every level has a difficulty d between 0 and 100. From d follow the number of waves, the health
per second the monsters bring onto the field (and from it and each kind's weight the spawn rhythm
and the monsters per wave), the gold, and which monster kinds appear: each kind joins the roster at
its own difficulty, a level fields its feature kind (the newest it has reached, later any) with a
few others, and later waves of a level lean on the stronger kinds.

Each world climbs its own stretch of the curve, a sawtooth: it starts below where the world before
ended and climbs a little higher, so a player who has just finished a world gets a breather. The
whole roster joins in the first world, one kind every few levels, and a level that brings a kind the
player has not met yet (in the order of play) plays gentler than its place on the curve, so a new
enemy arrives on an easy level before it is mixed with others. The adventure world (4) is played
straight from the home menu, often first: it starts as gently as the very first level and brings
the roster again.

What holds the line is checked by playing, not by reading this file: tools/balance plays every level
with idle play, the novice, the regular and the expert (see the README). Two rules are kept here by construction:
- every level's first wave brings at least one monster per lane, so a level cannot be won by
  leaving it to the walls (each lane's falling wall clears the lane once, and the first wave alone
  fells them all);
- a later wave never brings fewer monsters, nor a thinner stream of health, than the one before.

The output is committed; the game's content loader checks every level when it starts.

Run it from the repository root: python3 tools/gen_levels.py
  --ramp DIR   writes a calibration copy instead: world 0 of DIR/levels holds the whole curve,
               d = 0, 2, ..., 108, to be played with tools/balance --assets DIR.
  --measure DIR, --weigh RUNS_CSV   the threat measurement (see THREAT below).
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

# (template, difficulty at which it joins, drops from above). The whole roster joins within the
# first world's climb, a kind every few levels, so each is met there before the worlds mix them.
ROSTER = [
    ("monster_grunt", 0, False),
    ("monster_runner", 5, False),
    ("monster_spider", 9, True),
    ("monster_spitter", 13, False),
    ("monster_blob", 17, False),
    ("monster_wisp", 21, False),
    ("monster_shaman", 25, False),
    ("monster_brute", 29, False),
    ("monster_charger", 33, False),
    ("monster_thrower", 37, False),
    ("monster_bomber", 41, False),
]

# The climb of each world: the difficulty at some of its levels, straight between them. The
# newcomer's wins fall fastest in the middle of the curve (about difficulty 25 to 40) and hardly
# from 40 to 60, so the climb is slow there and quick at the end: every block of 11 levels asks
# about the same step more of the newcomer than the one before. Each world starts below where the
# one before ended, a little higher than it, and climbs a little higher.
WORLDS = [
    {"curve": [(0, 0), (10, 13), (21, 26), (32, 35), (43, 41), (54, 64)], "isCooldown": False},
    {"curve": [(0, 2), (10, 14), (21, 26), (32, 35), (43, 40), (54, 66)], "isCooldown": False},
    {"curve": [(0, 3), (10, 14), (21, 26), (32, 35), (43, 41), (54, 66)], "isCooldown": True},
    {"curve": [(0, 4), (10, 15), (21, 25), (32, 34), (43, 41), (54, 68)], "isCooldown": True},
    {"curve": [(0, 0), (10, 13), (21, 26), (32, 35), (43, 41), (54, 64)], "isCooldown": True},
]
# A level that brings a kind the player has not met plays at this share of its difficulty (the
# kind is still the one its difficulty reaches): a new enemy arrives on a gentle level.
FIRST_SIGHT_EASE = 0.35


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
    curve = WORLDS[world]["curve"]
    for (l0, d0), (l1, d1) in zip(curve, curve[1:]):
        if index <= l1:
            return d0 + (d1 - d0) * (index - l0) / (l1 - l0)
    return curve[-1][1]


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


# What each kind weighs beyond its health, as measured by playing: --measure writes levels of grunts
# alone over a stretch of difficulty and of each kind beside grunts (half of each), weighed by
# health alone, at difficulty 40; tools/balance plays them with the novice and the regular over 40
# seeds, and --weigh turns the wins into the factor that makes each kind's level as hard as grunts
# alone at its difficulty (the greater of the two players', kept within THREAT_MIN..THREAT_MAX, the
# range the measurement can tell). The spitter shoots the heroes from beyond a blocker's reach and
# the spider drops in behind the line: both weigh three times their health; the charger walks
# through the heroes and the thrower's boulders run over a lane's heroes one after the other; the
# wisp, the runner, the brute and the bomber weigh a little less than their health.
#   python3 tools/gen_levels.py --measure /tmp/m && tools/balance --assets /tmp/m --worlds 0 \
#       --levels 0-19 --seeds 40 --players novice,regular --out /tmp/m-out --no-plots
#   python3 tools/gen_levels.py --weigh /tmp/m-out/runs.csv
THREAT_MIN, THREAT_MAX = 0.7, 4.0
THREAT = {
    "monster_runner": 0.8, "monster_spider": 3.4, "monster_spitter": 3.2, "monster_blob": 1.0,
    "monster_wisp": 0.7, "monster_shaman": 2.3, "monster_brute": 0.9, "monster_charger": 3.7,
    "monster_thrower": 4.0, "monster_bomber": 0.8,
}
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


def start_gold(d):
    # Plenty at the very start, where a newcomer still spends on the wrong heroes; later enough for
    # a hero on every lane and a few more, so that what to buy first is a choice.
    return int(670 - 3 * d)


def level_at(d, rng, ease=None):
    """The level at difficulty d; ease, when given, is the difficulty its pressure and gold follow."""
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

    if ease is not None:
        d = ease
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
        "startGold": start_gold(d),
        "winGold": int(40 + 3 * d),
        "monster": [k[0] for k in kinds],
        "isDrop": [k[2] for k in kinds],
        "wave": waves,
    }


def duel_level(d, kinds, weights):
    """A calibration level at difficulty d: every wave the kinds in turn, spaced by those weights."""
    waves, number = [], 0
    pattern = list(range(len(kinds)))
    n_waves = min(8, 2 + int(d) // 16)
    for k in range(n_waves):
        carried = sum(weights[kinds[i][0]] for i in pattern) / len(pattern)
        delay = min(MAX_GAP, max(MIN_GAP, carried / flow(d, k)))
        number = max(number, LANES, round((WAVE_SECONDS + 2 * k) / delay))
        waves.append({"monsterNumber": number, "delayTimeSpawn": round(delay, 2), "strMonster": ",".join(map(str, pattern))})
    return {"delayOnWave": 12, "startGold": start_gold(d), "winGold": int(40 + 3 * d),
            "monster": [k[0] for k in kinds], "isDrop": [k[2] for k in kinds], "wave": waves}


# The threat measurement: grunts alone over a stretch of difficulty, then each other kind beside
# grunts, weighed by its health alone, at one difficulty.
MEASURE_REFERENCE = [10, 20, 30, 40, 50, 60, 70, 80, 90, 100]
MEASURE_AT = 40


def measure_levels():
    health = load_weights()
    grunt = ROSTER[0]
    out = [duel_level(d, [grunt], health) for d in MEASURE_REFERENCE]
    out += [duel_level(MEASURE_AT, [grunt, k], health) for k in ROSTER[1:]]
    return out + [out[-1]] * (LEVELS - len(out))  # a world has its full count of levels


def weigh(runs_csv, players):
    """Threat weights from a sweep of the measurement levels: a kind's level plays as hard as grunts
    alone at some difficulty; its weight is what makes its half of the health carry that much more.
    Each player gives a weight; the kind takes the greatest, so that it is no spike for any."""
    import csv
    rows = list(csv.DictReader(open(runs_csv)))
    health = load_weights()
    g = health[ROSTER[0][0]]
    out = {}
    for player in players:
        wins = {}
        for r in rows:
            if r["player"] == player:
                w = wins.setdefault(int(r["level"]), [0, 0])
                w[0] += r["result"] == "victory"
                w[1] += 1
        rate = {l: w[0] / w[1] for l, w in wins.items()}
        ref = [(d, rate[i]) for i, d in enumerate(MEASURE_REFERENCE)]

        def as_hard_as(r):
            # The difficulty at which grunts alone are won at rate r (the reference falls with d).
            for (d0, r0), (d1, r1) in zip(ref, ref[1:]):
                if r0 >= r >= r1 and r0 > r1:
                    return d0 + (d1 - d0) * (r0 - r) / (r0 - r1)
            return ref[0][0] if r > ref[0][1] else ref[-1][0]

        print("%s: grunts alone %s" % (player, " ".join("d=%d %.0f%%" % (d, r * 100) for d, r in ref)))
        low = min(r for _, r in ref)
        for i, k in enumerate(ROSTER[1:]):
            r = rate[len(MEASURE_REFERENCE) + i]
            if r >= low and ref[0][1] - low < 0.2:
                continue  # grunts alone never trouble this player: only a kind that does tells
            factor = FLOW_GROWTH ** ((as_hard_as(r) - MEASURE_AT) / 100.0)
            w = health[k[0]]
            threat = ((g + w) * factor - g) / w
            print("  %-16s wins %3.0f%%, as hard as grunts at d=%5.1f: threat %.2f" % (k[0], r * 100, as_hard_as(r), threat))
            out[k[0]] = max(out.get(k[0], -1e9), threat)
    print("THREAT = {")
    for k, t in out.items():
        print('    "%s": %.1f,' % (k, min(THREAT_MAX, max(THREAT_MIN, t))))
    print("}")
    return out


def world_levels(world, seen):
    """The world's levels; seen: the kinds met earlier in the order of play, updated."""
    rng = random.Random(1000 + world)
    out = []
    for i in range(LEVELS):
        d = difficulty(world, i)
        state = rng.getstate()
        lv = level_at(d, rng)
        if i == 0 and (world == 0 or world == 4):
            lv = first_level()
        elif any(k not in seen for k in lv["monster"]):
            rng.setstate(state)
            lv = level_at(d, rng, ease=d * FIRST_SIGHT_EASE)
        seen.update(lv["monster"])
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
    ap.add_argument("--measure", metavar="DIR", help="write the threat measurement's copy of the assets to DIR")
    ap.add_argument("--weigh", metavar="RUNS_CSV", help="print the threat weights from a sweep of the measurement")
    ap.add_argument("--players", default="novice,regular", help="whose wins --weigh reads (default novice,regular)")
    args = ap.parse_args()
    if args.weigh:
        weigh(args.weigh, args.players.split(","))
        return
    if args.measure:
        if os.path.exists(args.measure):
            shutil.rmtree(args.measure)
        shutil.copytree(os.path.join(ROOT, "assets"), args.measure)
        write_world(os.path.join(args.measure, "levels"), 0, measure_levels(), False)
        return
    if args.ramp:
        if os.path.exists(args.ramp):
            shutil.rmtree(args.ramp)
        shutil.copytree(os.path.join(ROOT, "assets"), args.ramp)
        rng = random.Random(7)
        write_world(os.path.join(args.ramp, "levels"), 0, [level_at(2 * i, rng) for i in range(LEVELS)], False)
        return
    os.makedirs(OUT, exist_ok=True)
    seen = set()
    for world in range(len(WORLDS)):
        if world == 4:
            seen = set()  # the Adventure is played from the home menu, often first
        write_world(OUT, world, world_levels(world, seen), WORLDS[world]["isCooldown"])


if __name__ == "__main__":
    main()
