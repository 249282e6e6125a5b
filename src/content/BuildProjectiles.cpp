// The projectiles: a hero's shots (bullet) and a monster's (bullet_monster).
#include <string>

#include "battle/Bullet.h"
#include "battle/BulletMonster.h"
#include "content/TemplateParts.h"
#include "platform/anim/animation.h"

namespace lw::templates {

namespace fs = std::filesystem;

namespace {

// A projectile's reach and speed, read after its own flags.
void read_flight(const ContentNode& n, Projectile& p) {
    // Distance falls back to 0.2, while speed has no fallback. check_projectile_reach later ties
    // the two together: speed 100 covers 2 units in a 0.02 s tick, so with distance 0.2 the
    // narrowest target must be at least 1.8 wide.
    p.distance = static_cast<float>(n.number_or("distance", 0.01, 5, 0.2));
    p.speed = static_cast<float>(n.number("speed", 0, 100));
}

// A projectile's look: its sprite unless it has none, and its animation if it names one.
void add_projectile_look(const fs::path& assets, TemplateFile& t, const ContentNode& n, const Projectile& p) {
    // Reads isNone from the object, so the builders must set that flag before calling this. When
    // it is set, the "sprite" key is not looked at.
    if (!p.isNone) add_sprite(assets, t.obj, n, {0.4f, 0.2f}, {0.5f, 0.5f});
    if (n.has("animation")) t.obj->add<Animator>()->controller = checked_controller(assets, n, "animation");
}

}  // namespace

void build_bullet(const fs::path& assets, TemplateFile& t) {
    const ContentNode n(t.j, t.file);
    auto* b = t.obj->add<Bullet>();
    b->isDestroy = n.boolean_or("isDestroy", false);
    b->isNone = n.boolean_or("isNone", false);
    b->isEffParticle = n.boolean_or("isEffParticle", false);
    read_flight(n, *b);
    b->f_move_back = static_cast<float>(n.number_or("f_move_back", 0, 100, 0));
    add_projectile_look(assets, t, n, *b);
}

void build_bullet_monster(const fs::path& assets, TemplateFile& t) {
    const ContentNode n(t.j, t.file);
    auto* b = t.obj->add<BulletMonster>();
    b->isNone = n.boolean_or("isNone", false);
    b->isSuper = n.boolean_or("isSuper", false);
    read_flight(n, *b);
    // Only the key's presence is tested here, because the effect it names may not be built yet;
    // resolve_bullet_monster does the lookup.
    if (!n.has("eff_bullet")) n.fail("eff_bullet", "is missing: a monster's projectile always shows its hit");
    add_projectile_look(assets, t, n, *b);
}

void resolve_bullet(const TemplatesByName& by_name, TemplateFile& t) {
    // Runs after every template is built, since the handle comes from the other template's object.
    // Without the key, eff_bullet becomes an empty handle.
    t.obj->get<Bullet>()->eff_bullet = reference(by_name, ContentNode(t.j, t.file), "eff_bullet", Kind::Effect);
}

void resolve_bullet_monster(const TemplatesByName& by_name, TemplateFile& t) {
    t.obj->get<BulletMonster>()->eff_bullet = reference(by_name, ContentNode(t.j, t.file), "eff_bullet", Kind::Effect, true);
}

}  // namespace lw::templates
