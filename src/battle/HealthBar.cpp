/*
 * Builds a two-line health readout under a combatant template and redraws it every frame from the
 * owner's health. add_to creates the lines on the template, remap carries their handles over to a
 * clone, and awake looks up the owner that update then reads.
 */
#include "battle/HealthBar.h"

#include <algorithm>

#include "battle/Character.h"
#include "platform/core/engine.h"
#include "platform/render/graphics.h"

namespace lw {

namespace {
constexpr float kThickness = 0.055f;
constexpr Color kTrack = Color::rgba8(30, 20, 20, 200);
// Green while most is left, then amber, then red: the colour says it before the length does.
constexpr Color kHealthy = Color::rgba8(110, 220, 80);
constexpr Color kHurt = Color::rgba8(240, 190, 60);
constexpr Color kDying = Color::rgba8(235, 70, 50);
// Above the combatant's own sprite and its hit sparks, below the next lane's monsters.
constexpr int kAboveOwner = 5;
}  // namespace

// Climbs the parents and stops at the nearest one carrying a Character.
void HealthBar::awake() {
    for (Object* o = object().parent(); o && !owner_; o = o->parent()) owner_ = o->get<Character>();
}

// Stays hidden until update has checked the owner, so a re-enabled bar does not flash its old
// length.
void HealthBar::on_enable() { show(false); }

// Without this a clone's handles would still name the template's lines.
void HealthBar::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(track);
    m(fill);
}

void HealthBar::show(bool on) {
    if (LineRenderer* t = track.get()) t->enabled = on;
    if (LineRenderer* f = fill.get()) f->enabled = on;
}

void HealthBar::update() {
    const Character* c = owner_.get();
    LineRenderer* t = track.get();
    LineRenderer* f = fill.get();
    if (!c || !t || !f) return;
    const bool hurt = c->isAlive && c->maxHealth > 0 && c->currentHealth < c->maxHealth;
    show(hurt);
    if (!hurt) return;
    // With 30 of 120 health left is 0.25, so a 0.4 wide bar gets a red fill 0.1 long. The clamp
    // keeps health below zero from drawing leftwards past the track.
    const float left = std::clamp(static_cast<float>(c->currentHealth) / static_cast<float>(c->maxHealth), 0.f, 1.f);
    const Vec2 at = c->object().position().xy() + Vec2{-width / 2, rise};
    t->points[0] = at;
    t->points[1] = at + Vec2{width, 0};
    f->points[0] = at;
    f->points[1] = at + Vec2{width * left, 0};
    f->color = left > 0.6f ? kHealthy : left > 0.3f ? kHurt : kDying;
    t->order = c->order + kAboveOwner;
    // One above the track, which it overlaps.
    f->order = c->order + kAboveOwner + 1;
}

HealthBar* HealthBar::add_to(Object& combatant, float rise, float width) {
    Object* bar = Engine::create_template("health_bar", &combatant);
    auto* hb = bar->add<HealthBar>();
    hb->rise = rise;
    hb->width = width;
    for (auto [name, colour, slot] : {std::tuple{"track", kTrack, &hb->track}, std::tuple{"fill", kHealthy, &hb->fill}}) {
        auto* line = Engine::create_template(name, bar)->add<LineRenderer>();
        line->width = kThickness;
        line->color = colour;
        line->enabled = false;
        *slot = line;
    }
    return hb;
}

}  // namespace lw
