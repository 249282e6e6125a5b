// The combatants: monsters and heroes, and the parts they share.
#include <algorithm>
#include <climits>
#include <string>

#include "battle/BridgeHero.h"
#include "battle/BridgeMonster.h"
#include "battle/HealthBar.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "content/CrossChecks.h"
#include "content/TemplateParts.h"
#include "foundation/MonsterCollection.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace lw::templates {

namespace fs = std::filesystem;

namespace {

// Default combatant placement (see the scene layout): feet a little below the lane centre.
constexpr Vec2 kSpriteSize{0.75f, 0.75f};
// The pivot's height is a fraction of the sprite measured from its bottom edge: at 0.12 of 0.75,
// the root sits 0.09 above that edge and 0.66 below the top.
constexpr Vec2 kSpritePivot{0.5f, 0.12f};
// Tall enough that every shot height of the other side, from a cannon's low ball to a boulder
// thrown from the shoulder, meets the body (see check_shot_heights).
constexpr Vec2 kColliderSize{0.4f, 0.62f};
constexpr Vec2 kColliderOffset{0, 0.26f};
constexpr float kHealthBarGap = 0.05f;
constexpr float kHealthBarMinWidth = 0.34f;

// The fields Character holds, and the parts every combatant has: the root's box collider and the
// sprite child with its animator (and, for ranged ones, a shooting point).
void build_combatant(const fs::path& assets, TemplateFile& t, Character& c, const char* layer) {
    const ContentNode n(t.j, t.file);
    Object* root = t.obj;
    auto* col = root->add<Collider>();
    col->set_layer(layer);
    col->size = read_vec2(n, "collider_size", kColliderSize, kMinColliderSize, kMaxExtent);
    col->offset = read_vec2(n, "collider_offset", kColliderOffset, -kMaxExtent, kMaxExtent);

    // The sprite must be the root's first child, so it is created before the shooting point:
    // build_monster, build_hero and the first-sight card all reach it as child(0).
    Object* sprite = Engine::create_template("sprite", root);
    add_sprite(assets, sprite, n, kSpriteSize, kSpritePivot);
    auto* anim = sprite->add<Animator>();
    anim->controller = checked_controller(assets, n, "animation");
    c.animator = anim;

    // Health is the one number here without a default, and it starts at 1 so that no combatant is
    // built without any. The lower bound on attackSpeed keeps it above zero.
    c.maxHealth = n.integer("maxHealth", 1, INT_MAX);
    c.attackDamage = n.integer_or("attackDamage", 0, INT_MAX, 0);
    c.attackRange = static_cast<float>(n.number_or("attackRange", 0, 20, 0));
    c.attackSpeed = static_cast<float>(n.number_or("attackSpeed", 0.05, 60, 1));
    c.aoeRange = static_cast<float>(n.number_or("aoeRange", 0, 20, 0));
    // Without this field the handle stays empty, which is fine for a melee fighter;
    // resolve_monster and resolve_hero reject it once a projectile is named.
    if (n.has("shootPosition")) {
        Object* shoot = Engine::create_template("shoot", root);
        shoot->set_local_position({read_vec2(n, "shootPosition", {}, -kMaxExtent, kMaxExtent), 0});
        c.shootPosition = shoot->handle();
    }
}

}  // namespace

// Builds the monster from its own file alone. References to other templates (effects, projectile,
// child) are left to resolve_monster, so the checks here can only ask whether such a field is
// present.
void build_monster(const fs::path& assets, TemplateFile& t) {
    const ContentNode n(t.j, t.file);
    auto* m = t.obj->add<Monster>();
    build_combatant(assets, t, *m, "enemy");
    m->direction = Direction::RightToLeft;
    // Mirrors build_hero: monsters sit on the "enemy" layer and target "hero", heroes the reverse.
    // The layer passed to build_combatant and this mask must change together on both sides, or one
    // side would stop finding the other.
    m->enemyLayer = Layers::mask({"hero"});
    // The range check comes before the cast, so a number outside the known modes never becomes a
    // Mode.
    m->modeIndex = static_cast<Monster::Mode>(n.integer_or("modeIndex", 0, Monster::kModeCount - 1, Monster::kModeFighter));
    m->bonusCoin = n.integer_or("bonusCoin", 0, INT_MAX, 0);
    m->kindId = n.integer("id", 0, MonsterCollection::kMaxId);
    m->movementSpeed = static_cast<float>(n.number("movementSpeed", 0, 10));
    m->totalChild = n.integer_or("totalChild", 0, 20, 0);
    // The other modes may leave out both fields, since totalChild then defaults to 0.
    if (m->modeIndex == Monster::kModeSplits && (m->totalChild < 1 || !n.has("childMonster")))
        n.fail("totalChild", "a splitting monster (modeIndex 4) needs totalChild of 1 or more and a childMonster");
    t.obj->child(0)->add<BridgeMonster>();
    // The bar floats just over the sprite's head, as wide as the body it belongs to.
    const Sprite* drawn = t.obj->child(0)->get<Sprite>();
    // With the default sprite the bar sits at 0.75 * (1 - 0.12) + 0.05 = 0.71 above the root. Its
    // width follows the collider, so the default gives 0.4, while a collider 0.2 wide still gets
    // the minimum of 0.34.
    HealthBar::add_to(*t.obj, drawn->size.y * (1 - drawn->pivot.y) + kHealthBarGap,
                      std::max(kHealthBarMinWidth, t.obj->get<Collider>()->size.x));
    // The line starts disabled; the monster holds it in its thread field, which stays empty for
    // kinds that do not ask for one.
    if (n.boolean_or("thread", false)) {
        auto* line = t.obj->add<LineRenderer>();
        line->enabled = false;
        line->width = 0.025f;
        line->color = Color::rgba8(235, 235, 245, 230);
        m->thread = line;
    }
}

// Same order as build_monster: the Hero component is added first because build_combatant fills its
// shared fields, and the sprite child must exist before the bridge can be put on it.
void build_hero(const fs::path& assets, TemplateFile& t) {
    const ContentNode n(t.j, t.file);
    auto* h = t.obj->add<Hero>();
    build_combatant(assets, t, *h, "hero");
    h->direction = Direction::LeftToRight;
    h->enemyLayer = Layers::mask({"enemy"});
    h->slowSpeed = n.integer_or("slowSpeed", 0, 100, 0);
    h->max_bullet = n.integer_or("max_bullet", 0, Hero::kMaxBullet, 1);
    h->type_shoot = static_cast<Hero::ShootType>(n.integer_or("type_shoot", 0, Hero::kShootTypeCount - 1, Hero::kShootFan));
    h->modeIndex = static_cast<Hero::Mode>(n.integer_or("modeIndex", 0, Hero::kModeCount - 1, Hero::kModeFighter));
    auto* bridge = t.obj->child(0)->add<BridgeHero>();
    if (n.has("attack_sound")) {
        const std::string clip = n.text("attack_sound");
        bridge->clip = Audio::clip(clip);
        // A run that read no recipes (tests) has no clips at all; then there is nothing to check.
        if (!bridge->clip && !Audio::clip_names().empty()) n.fail("attack_sound", "no sound clip named \"" + clip + "\"");
    }
}

// Second pass over a monster, turning the names in its file into templates. It needs the other
// monsters to have been through build_monster already, because it reads the child's modeIndex.
void resolve_monster(const TemplatesByName& by_name, TemplateFile& t) {
    const ContentNode n(t.j, t.file);
    auto* m = t.obj->get<Monster>();
    m->effTakeDamage = reference(by_name, n, "effTakeDamage", Kind::Effect);
    m->effDie = reference(by_name, n, "effDie", Kind::Effect);
    m->projectile = reference(by_name, n, "projectile", Kind::BulletMonster);
    m->childMonster = reference(by_name, n, "childMonster", Kind::Monster);
    if (Object* child = m->childMonster.get()) {
        // Tested before the mode, so a monster naming itself gets this message, and it applies
        // even to one that does not split.
        if (child == t.obj) n.fail("childMonster", "a monster cannot split into itself");
        // Splitting stops after one generation: a splitter may name a plain fighter as its child,
        // but not another splitter, even a different one.
        if (child->get<Monster>()->modeIndex == Monster::kModeSplits)
            n.fail("childMonster", "the children of a split must not split again, or a wave could never end");
    }
    // A shot needs a point to leave from. The check waits until here because the projectile is
    // known only once its name has been resolved.
    if (m->projectile && !m->shootPosition) n.fail("shootPosition", "is missing for a monster with a projectile");
    // Each monster needs a "run" clip, whatever its mode; resolve_hero has no such demand.
    if (!m->animator->controller->find("run"))
        n.fail("animation", "the controller \"" + m->animator->controller->name + "\" has no \"run\" clip");
    check_fight_clip(t, *m, m->modeIndex != Monster::kModeNeverStops);
}

// Counterpart of resolve_monster for heroes: the projectile is looked up among Kind::Bullet rather
// than Kind::BulletMonster, so the two sides cannot share a projectile template. The mode passed
// over in the clip check is kModeBlocker here and kModeNeverStops for monsters.
void resolve_hero(const TemplatesByName& by_name, TemplateFile& t) {
    const ContentNode n(t.j, t.file);
    auto* h = t.obj->get<Hero>();
    h->effTakeDamage = reference(by_name, n, "effTakeDamage", Kind::Effect);
    h->effDie = reference(by_name, n, "effDie", Kind::Effect);
    h->eff_skill = reference(by_name, n, "eff_skill", Kind::Effect);
    h->projectile = reference(by_name, n, "projectile", Kind::Bullet);
    if (h->projectile && !h->shootPosition) n.fail("shootPosition", "is missing for a hero with a projectile");
    check_fight_clip(t, *h, h->modeIndex != Hero::kModeBlocker);
}

}  // namespace lw::templates
