#!/usr/bin/env python3
"""Writes the animation controllers of the battle's combatants, projectiles and effects into
assets/animations/.

Every combatant follows one pattern, so its feel is tuned here in one table rather than in two
dozen hand-edited files:
- walking swaps the two walk frames and bobs the body with a little squash (floating monsters
  only bob, slower and higher);
- an attack winds up (leaning back), lunges forward on the attack frame and recovers; the damage
  event sits on the lunge frame, which the content loader requires to lie in the first half of
  the clip and no later than half the combatant's attack interval.

Run it from the repository root after changing the table; the output is committed.
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "animations")


def r(x):
    return round(x, 4)


def walk(name, period, floating=False, alpha=1.0, events=()):
    half, quarter = period / 2, period / 4
    clip = {"length": r(period), "loop": True}
    if floating:
        clip["sprite"] = [[0, name], [r(half), name + "_b"]]
        clip["offset"] = [[0, 0, 0.02], [r(half), 0, 0.09], [r(period), 0, 0.02]]
    else:
        clip["sprite"] = [[0, name], [r(half), name + "_b"]]
        clip["offset"] = [[0, 0, 0], [r(quarter), 0, 0.045], [r(half), 0, 0], [r(half + quarter), 0, 0.045], [r(period), 0, 0]]
        clip["scale"] = [[0, 1.04, 0.96], [r(quarter), 0.97, 1.04], [r(half), 1.04, 0.96],
                         [r(half + quarter), 0.97, 1.04], [r(period), 1.04, 0.96]]
    if alpha < 1:
        clip["color"] = [[0, 1, 1, 1, alpha], [r(period), 1, 1, 1, alpha]]
    if events:
        clip["events"] = [[r(t), e] for t, e in events]
    return clip


def stand(name, period, alpha=1.0, floating=False):
    clip = {"length": r(period), "loop": True, "sprite": [[0, name]]}
    if floating:
        clip["offset"] = [[0, 0, 0.02], [r(period / 2), 0, 0.08], [r(period), 0, 0.02]]
    else:
        clip["scale"] = [[0, 1, 1], [r(period / 2), 1.02, 0.98], [r(period), 1, 1]]
    if alpha < 1:
        clip["color"] = [[0, 1, 1, 1, alpha], [r(period), 1, 1, 1, alpha]]
    return clip


def fight(name, length, hit, events, facing, rest_sprite, alpha=1.0, base_y=0.0):
    """facing: +1 for heroes (lunge to +x), -1 for monsters."""
    wind = hit * 0.55
    lunge = hit * 0.8
    back = hit + (length - hit) * 0.55
    f = facing
    clip = {
        "length": r(length),
        "next": "idle",
        "sprite": [[0, rest_sprite], [r(lunge), name + "_attack"], [r(back), rest_sprite]],
        "offset": [[0, 0, base_y], [r(wind), -0.06 * f, base_y + 0.02], [r(hit), 0.1 * f, base_y],
                   [r(back), 0.02 * f, base_y], [r(length), 0, base_y]],
        "rotation": [[0, 0], [r(wind), 7 * f], [r(hit), -6 * f], [r(back), 0], [r(length), 0]],
        "scale": [[0, 1, 1], [r(wind), 0.96, 1.04], [r(hit), 1.07, 0.95], [r(back), 1, 1], [r(length), 1, 1]],
        "events": [[r(t), e] for t, e in events],
    }
    if alpha < 1:
        clip["color"] = [[0, 1, 1, 1, alpha], [r(length), 1, 1, 1, alpha]]
    return clip


def bomber_fight(name, length):
    # The fuse shakes the goblin, then the bomb on its back bursts: the blast poisons all around,
    # the figure stops being a target and the bomber is gone.
    return {
        "length": length,
        "next": "idle",
        "sprite": [[0, name], [0.38, name + "_attack"]],
        "rotation": [[0, 0], [0.06, 6], [0.12, -6], [0.18, 6], [0.24, -6], [0.3, 6], [0.36, 0]],
        "scale": [[0, 1, 1], [0.36, 0.92, 1.08], [0.42, 1.3, 1.3], [0.5, 1.45, 1.45], [length, 1.45, 1.45]],
        "events": [[0.44, "AoeDamage"], [0.46, "disableBox"], [0.5, "Dead"]],
    }


# name: (walk period, fight length, damage time, damage event, options)
MONSTERS = {
    "monster_grunt": (0.5, 0.6, 0.28, "MeleeDamage", {}),
    "monster_runner": (0.36, 0.4, 0.18, "MeleeDamage", {}),
    "monster_brute": (0.66, 0.8, 0.38, "MeleeDamageAll", {}),
    "monster_spitter": (0.6, 0.6, 0.28, "RangeDamage", {}),
    "monster_thrower": (0.6, 0.8, 0.36, "RangeDamage", {}),
    "monster_shaman": (0.9, 0.8, 0.36, "AoeDamage", {"floating": True}),
    "monster_blob": (0.6, 0.6, 0.28, "MeleeDamage", {}),
    "monster_blobling": (0.4, 0.4, 0.18, "MeleeDamage", {}),
    "monster_spider": (0.3, 0.5, 0.22, "MeleeDamage", {}),
    # Never stops: its gallop strikes whatever stands in its way, once a stride.
    "monster_charger": (0.32, None, None, None, {"run_events": [(0.16, "MeleeDamage")]}),
    "monster_wisp": (0.8, 0.5, 0.22, "MeleeDamage", {"floating": True, "alpha": 0.85}),
    "monster_bomber": (0.5, 1.0, None, None, {"bomber": True}),
}

# name: (fight length, damage time, damage event); None: the hero never attacks
HEROES = {
    "hero_knight": (0.5, 0.2, "MeleeDamage"),
    "hero_archer": (0.6, 0.25, "RangeDamage"),
    "hero_stonewall": None,
    "hero_frost": (0.6, 0.28, "RangeDamage"),
    "hero_cannon": (0.8, 0.3, "RangeDamage"),
    "hero_lancer": (0.8, 0.3, "RangeDamage"),
    "hero_sorcerer": (0.6, 0.28, "RangeDamage"),
    "hero_ranger": (0.6, 0.25, "RangeDamage"),
    "hero_priest": (0.6, 0.28, "RangeDamage"),
    "hero_berserker": (0.6, 0.26, "MeleeDamage"),
}


def fade(length, start_alpha=1.0, hold=0.4):
    return [[0, 1, 1, 1, start_alpha], [r(length * hold), 1, 1, 1, start_alpha], [r(length), 1, 1, 1, 0]]


EFFECTS = {
    "fx_burst": {"default": "burst", "states": {"burst": {
        "length": 0.35, "scale": [[0, 0.5, 0.5], [0.12, 1.1, 1.1], [0.35, 1.25, 1.25]],
        "color": fade(0.35), "events": [[0.35, "DisableObj"]]}}},
    "fx_burst_big": {"default": "burst", "states": {"burst": {
        "length": 0.6, "scale": [[0, 0.4, 0.4], [0.15, 1.15, 1.15], [0.6, 1.35, 1.35]],
        "color": fade(0.6, hold=0.5), "events": [[0.6, "DisableObj"]]}}},
    "fx_flash": {"default": "flash", "states": {"flash": {
        "length": 0.3, "scale": [[0, 0.7, 0.7], [0.3, 1.1, 1.1]],
        "color": fade(0.3, hold=0.3), "events": [[0.3, "DisableObj"]]}}},
    "fx_poof": {"default": "poof", "states": {"poof": {
        "length": 0.5, "scale": [[0, 0.6, 0.6], [0.18, 1.15, 1.15], [0.5, 1.3, 1.3]],
        "offset": [[0, 0, 0], [0.5, 0, 0.15]], "color": fade(0.5), "events": [[0.5, "DisableObj"]]}}},
    "fx_soul": {"default": "soul", "states": {"soul": {
        "length": 0.9, "scale": [[0, 0.7, 0.7], [0.2, 1.1, 1.1], [0.9, 1.1, 1.1]],
        "offset": [[0, 0, 0], [0.9, 0, 0.45]], "color": fade(0.9, hold=0.5), "events": [[0.9, "DisableObj"]]}}},
    # The heap of a fallen wall stays for the rest of the battle.
    "fx_rubble_in": {"default": "settle", "states": {"settle": {
        "length": 0.35, "scale": [[0, 1.0, 0.2], [0.2, 1.05, 1.1], [0.35, 1, 1]]}}},
    "fx_fall": {"default": "fall", "states": {"fall": {
        "length": 0.6, "offset": [[0, 0, 0.9], [0.35, 0, 0], [0.45, 0, 0.08], [0.55, 0, 0]],
        "rotation": [[0, 0], [0.55, 220]], "color": fade(0.6, hold=0.75), "events": [[0.6, "DisableObj"]]}}},
    "proj_spin": {"default": "spin", "states": {"spin": {
        "length": 0.4, "loop": True, "rotation": [[0, 0], [0.4, -360]]}}},
    "proj_roll": {"default": "roll", "states": {"roll": {
        "length": 0.5, "loop": True, "rotation": [[0, 0], [0.5, 360]]}}},
    "proj_pulse": {"default": "pulse", "states": {"pulse": {
        "length": 0.3, "loop": True, "scale": [[0, 0.9, 0.9], [0.15, 1.12, 1.12], [0.3, 0.9, 0.9]]}}},
}


def monster_controller(name, period, length, hit, event, opt):
    floating = opt.get("floating", False)
    alpha = opt.get("alpha", 1.0)
    states = {
        "run": walk(name, period, floating, alpha, opt.get("run_events", ())),
        "idle": stand(name, 0.8, alpha, floating),
    }
    if opt.get("bomber"):
        states["fight"] = bomber_fight(name, length)
    elif length:
        states["fight"] = fight(name, length, hit, [(hit, event)], -1, name, alpha, 0.02 if floating else 0.0)
    return {"default": "run", "states": states}


def hero_controller(name, attack):
    states = {"idle": stand(name, 1.2)}
    if attack:
        length, hit, event = attack
        states["fight"] = fight(name, length, hit, [(hit, event)], 1, name)
    return {"default": "idle", "states": states}


def write(name, data):
    # One line per clip property keeps the files short and their diffs readable.
    lines = ["{", '  "default": %s,' % json.dumps(data["default"]), '  "states": {']
    states = list(data["states"].items())
    for i, (state, clip) in enumerate(states):
        lines.append("    %s: {" % json.dumps(state))
        props = list(clip.items())
        for j, (key, value) in enumerate(props):
            comma = "," if j + 1 < len(props) else ""
            lines.append("      %s: %s%s" % (json.dumps(key), json.dumps(value), comma))
        lines.append("    }" + ("," if i + 1 < len(states) else ""))
    lines += ["  }", "}"]
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    for name, (period, length, hit, event, opt) in MONSTERS.items():
        write(name, monster_controller(name, period, length, hit, event, opt))
    for name, attack in HEROES.items():
        write(name, hero_controller(name, attack))
    for name, data in EFFECTS.items():
        write(name, data)


if __name__ == "__main__":
    main()
