#include "content/CrossChecks.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "battle/Bullet.h"
#include "battle/BulletMonster.h"
#include "battle/Character.h"
#include "battle/Hero.h"
#include "platform/anim/animation.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/behaviour.h"
#include "platform/physics/collider.h"

namespace lw::templates {

namespace {

// The engine ticks at 0.01 s; at double speed a tick is 0.02 s of game time.
constexpr float kLongestTick = 0.02f;

bool is_damage_event(const std::string& e) {
    return e == "MeleeDamage" || e == "MeleeDamageAll" || e == "RangeDamage" || e == "AoeDamage";
}

}  // namespace

// The damage of a blow must land while the blow is still being struck: in the first half of the
// "fight" clip, and no later than half the attack interval, so that a poisoned combatant (half
// animation speed) still lands it before its next attack restarts the clip.
void check_fight_clip(const TemplateFile& t, const Character& c, bool attacks) {
    const ContentNode n(t.j, t.file);
    const AnimationController& ctl = *c.animator->controller;
    const AnimationClip* fight = ctl.find("fight");
    if (!fight) {
        if (attacks) n.fail("animation", "the controller \"" + ctl.name + "\" has no \"fight\" clip");
        return;
    }
    bool lands = false;
    for (const auto& e : fight->events) {
        if (!is_damage_event(e.name)) continue;
        lands = true;
        if (e.name == "RangeDamage" && !c.projectile)
            n.fail("projectile", "is missing: the \"fight\" clip of \"" + ctl.name + "\" fires RangeDamage");
        if (e.t > fight->length / 2) {
            std::ostringstream os;
            os << "the \"fight\" clip of \"" << ctl.name << "\" lands " << e.name << " at " << e.t
               << " s, after the first half of its " << fight->length << " s";
            n.fail("animation", os.str());
        }
        if (e.t > c.attackSpeed / 2) {
            std::ostringstream os;
            os << "the \"fight\" clip of \"" << ctl.name << "\" lands " << e.name << " at " << e.t
               << " s, later than half the attackSpeed of " << c.attackSpeed << " s";
            n.fail("attackSpeed", os.str());
        }
    }
    if (attacks && !lands)
        n.fail("animation", "the \"fight\" clip of \"" + ctl.name + "\" has no damage event (MeleeDamage, "
                            "MeleeDamageAll, RangeDamage or AoeDamage)");
}

// A projectile looks for its victim with a short ray each tick; if it moved further than the ray
// plus the narrowest target in one tick, it could fly through that target unseen.
void check_projectile_reach(const std::vector<TemplateFile>& files) {
    float narrowest_monster = 1e9f, narrowest_hero = 1e9f;
    for (const auto& t : files) {
        if (t.kind != Kind::Monster && t.kind != Kind::Hero) continue;
        float& narrowest = t.kind == Kind::Monster ? narrowest_monster : narrowest_hero;
        narrowest = std::min(narrowest, t.obj->get<Collider>()->size.x);
    }
    for (const auto& t : files) {
        float speed = 0, distance = 0, width = 0;
        const char* targets = "";
        if (auto* b = t.obj->get<Bullet>()) {
            speed = b->speed, distance = b->distance, width = narrowest_monster, targets = "monster";
        } else if (auto* bm = t.obj->get<BulletMonster>()) {
            speed = bm->speed, distance = bm->distance, width = narrowest_hero, targets = "hero";
        } else {
            continue;
        }
        if (width > 1e8f) continue;
        if (speed * kLongestTick > distance + width) {
            std::ostringstream os;
            os << "at double speed it moves " << speed * kLongestTick << " per tick, more than its ray distance "
               << distance << " plus the narrowest " << targets << "'s width " << width << ": it could pass through";
            throw ContentError(t.file, "/speed", os.str());
        }
    }
}

// Every event a template's clips fire needs a behaviour on the animated object to take it: the
// animator binds them by name, and a misspelt one would otherwise do nothing in the middle of a
// battle.
void check_animation_events(const TemplateFile& t) {
    std::vector<Object*> stack{t.obj};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (Object* c : o->children()) stack.push_back(c);
        const Animator* a = o->get<Animator>();
        if (!a || !a->controller) continue;
        for (const AnimationClip& clip : a->controller->states)
            for (const auto& e : clip.events) {
                bool handled = false;
                for (const auto& comp : o->components())
                    if (const auto* b = dynamic_cast<const Behaviour*>(comp.get()); b && b->animation_event(e.name)) handled = true;
                if (!handled)
                    ContentNode(t.j, t.file)
                        .fail("animation", "the \"" + clip.name + "\" clip of \"" + a->controller->name + "\" fires \"" + e.name +
                                               "\", which no behaviour of the " + kind_word(t.kind) + " handles");
            }
    }
}

// Shots fly level and test their hits with a level ray, so a shot can only strike a body whose
// collider spans the height it was fired at; a body shorter than a shooter of the other side would
// let that shooter's shots pass over or under it for ever. Heroes and monsters stand on the same
// lane line, so heights compare directly from the feet.
void check_shot_heights(const std::vector<TemplateFile>& files) {
    struct Shooter {
        const TemplateFile* t;
        float low, high;
    };
    std::vector<Shooter> by_heroes, by_monsters;
    for (const auto& t : files) {
        if (t.kind != Kind::Monster && t.kind != Kind::Hero) continue;
        const auto* c = t.obj->get<Character>();
        const Object* shoot = c->shootPosition.get();
        if (!c->projectile || !shoot) continue;
        const float y = shoot->local_position().y;
        const float jitter = t.kind == Kind::Hero ? Hero::kShotJitter : 0.f;
        (t.kind == Kind::Hero ? by_heroes : by_monsters).push_back({&t, y - jitter, y + jitter});
    }
    for (const auto& t : files) {
        if (t.kind != Kind::Monster && t.kind != Kind::Hero) continue;
        const auto* col = t.obj->get<Collider>();
        const float bottom = col->offset.y - col->size.y / 2, top = col->offset.y + col->size.y / 2;
        for (const Shooter& s : t.kind == Kind::Monster ? by_heroes : by_monsters) {
            if (s.low >= bottom && s.high <= top) continue;
            std::ostringstream os;
            os << "the collider spans heights " << bottom << " to " << top << ", but " << s.t->name << " ("
               << s.t->file.string() << ") shoots at " << s.low << " to " << s.high
               << ": its shots would pass " << (s.high > top ? "over" : "under") << " this "
               << (t.kind == Kind::Monster ? "monster" : "hero");
            throw ContentError(t.file, s.high > top ? "/collider_size" : "/collider_offset", os.str());
        }
    }
}

}  // namespace lw::templates
