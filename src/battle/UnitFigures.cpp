/*
 * Turns a hero or monster template into the numbers and one-line notes a player reads.
 * unit_figures starts from the defaults, fills in what Character holds, then lets the hero and
 * monster branches override or add to it. The damage per second is multiplied out last, so it
 * follows whatever those branches changed. A template without a Character gets the defaults back
 * untouched.
 */
#include "battle/UnitFigures.h"

#include <cmath>
#include <cstdio>

#include "battle/Bullet.h"
#include "battle/Hero.h"
#include "battle/Monster.h"

namespace lw {

namespace {
std::string percent(float p) { return figure_text(p) + " %"; }
}  // namespace

std::string figure_text(float value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    // Trimming stops at the last digit that counts: "1.50" becomes "1.5", while "6.00" becomes
    // "6." and then loses its point below.
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A tiny negative such as -0.001 prints as "-0.00" and is trimmed to "-0".
    return s == "-0" ? "0" : s;
}

UnitFigures unit_figures(const Object& t) {
    UnitFigures f;
    const Character* c = t.get<Character>();
    if (!c) return f;
    f.health = c->maxHealth;
    f.damage = c->attackDamage;
    f.range = c->attackRange;
    // attackSpeed is the interval between attacks, so 0.8 gives 1.25 a second; zero or less gives
    // 0 instead of a division by zero.
    f.attacksPerSecond = c->attackSpeed > 0 ? 1.f / c->attackSpeed : 0;
    const Object* shot = c->projectile.get();
    const Bullet* bullet = shot ? shot->get<Bullet>() : nullptr;

    if (const Hero* h = t.get<Hero>()) {
        if (h->modeIndex == Hero::kModeBlocker) {
            f.damage = 0;
            f.attacksPerSecond = 0;
            f.range = 0;
            f.specials.push_back("Blocks its lane: monsters must fell it");
        }
        if (shot) f.shots = std::max(1, h->max_bullet);
        if (f.shots > 1)
            f.specials.push_back(std::to_string(f.shots) + (h->type_shoot == Hero::kShootFan ? " shots in a fan" : " shots, each at its own monster"));
        // The hero's own slow wins over its bullet's; the bullet's counts only when the hero has
        // none.
        const float slow = h->slowSpeed > 0 ? static_cast<float>(h->slowSpeed) : bullet ? bullet->slowSpeed : 0;
        if (slow > 0) f.specials.push_back("Slows what it hits by " + percent(slow));
        if (bullet && bullet->isDestroy) f.specials.push_back("Piercing shots: on through the whole lane");
    }
    if (const Monster* m = t.get<Monster>()) {
        f.speed = m->movementSpeed;
        f.bounty = m->bonusCoin;
        if (m->modeIndex == Monster::kModeSplits) {
            f.specials.push_back("Splits into " + std::to_string(m->totalChild) + " small ones when it falls");
        }
        if (m->modeIndex == Monster::kModeNeverStops) f.specials.push_back("Walks on through heroes without stopping");
        if (m->thread) f.specials.push_back("Drops from above onto the field");
        if (shot) f.specials.push_back("Throws at heroes from up to " + figure_text(c->attackRange) + " away");
    }
    if (c->aoeRange > 0)
    {
        f.specials.push_back("Area blows: all within " + figure_text(c->aoeRange));
        f.specials.push_back("Poisons what it strikes: it fights slower");
    }
    // 10 damage, 3 shots and one attack every 2 seconds give 10 * 3 * 0.5 = 15.
    f.damagePerSecond = static_cast<float>(f.damage) * static_cast<float>(f.shots) * f.attacksPerSecond;
    return f;
}

}  // namespace lw
