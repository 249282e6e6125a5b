#include "content/Content.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/Disable_Animation.h"
#include "audio/Disable_Particle.h"
#include "battle/BridgeHero.h"
#include "battle/BridgeMonster.h"
#include "battle/Bullet.h"
#include "battle/BulletMonster.h"
#include "battle/HealthBar.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "foundation/Campaign.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"

namespace lw {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// The engine ticks at 0.01 s; at double speed a tick is 0.02 s of game time.
constexpr float kLongestTick = 0.02f;
// Default combatant placement (see the scene layout): feet a little below the lane centre.
constexpr Vec2 kSpriteSize{0.75f, 0.75f};
constexpr Vec2 kSpritePivot{0.5f, 0.12f};
// Tall enough that every shot height of the other side, from a cannon's low ball to a boulder
// thrown from the shoulder, meets the body (see check_shot_heights).
constexpr Vec2 kColliderSize{0.4f, 0.62f};
constexpr Vec2 kColliderOffset{0, 0.26f};
// Sane bounds for authored geometry, in world units: the whole field is about 12 by 6, so nothing
// drawn or hit measures more than kMaxExtent or sits further than that from its object.
constexpr float kMaxExtent = 20;
constexpr float kMinSpriteSize = 0.01f;
constexpr float kMinColliderSize = 0.01f;
// A pivot is a fraction of the sprite; a little outside 0 to 1 hangs the sprite off its point.
constexpr float kMaxPivot = 2;
// Lane orders run 10 to 75 and effects sit a few above them.
constexpr int kMaxOrder = 1000;
constexpr float kHealthBarGap = 0.05f;
constexpr float kHealthBarMinWidth = 0.34f;

enum class Kind { Monster, Hero, Bullet, BulletMonster, Effect };

struct TemplateFile {
    fs::path file;
    json j;
    std::string name;
    Kind kind = Kind::Effect;
    Object* obj = nullptr;
};

struct State {
    std::vector<LevelProperties> worlds;
    HeroCollection heroes;
    ShopItemCollection packs;
    std::map<std::string, Handle<Object>, std::less<>> templates;
    bool loaded = false;
};

State& S() {
    static State s;
    return s;
}

const char* kind_word(Kind k) {
    switch (k) {
        case Kind::Monster: return "monster";
        case Kind::Hero: return "hero";
        case Kind::Bullet: return "bullet";
        case Kind::BulletMonster: return "bullet_monster";
        case Kind::Effect: return "effect";
    }
    return "";
}

using Node = ContentNode;

// Each of x and y within min to max; def when the key is missing.
Vec2 read_vec2(const Node& n, std::string_view key, Vec2 def, double min, double max) {
    auto v = n.get(key);
    if (!v) return def;
    const auto xy = v->numbers<2>(min, max);
    return {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
}

Color read_color(const Node& n, std::string_view key, Color def) {
    auto v = n.get(key);
    if (!v) return def;
    const auto c = v->numbers<4>(0, 1);
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])};
}

bool sprite_exists(const fs::path& assets, const std::string& name) {
    const fs::path dir = assets / "sprites";
    return fs::exists(dir / (name + ".svg")) || fs::exists(dir / (name + ".png"));
}

std::string checked_sprite(const fs::path& assets, const Node& n, std::string_view key) {
    std::string name = n.text(key);
    if (!sprite_exists(assets, name)) n.fail(key, "no sprite named \"" + name + "\" in the sprites folder");
    return name;
}

std::shared_ptr<const AnimationController> checked_controller(const fs::path& assets, const Node& n, std::string_view key) {
    const std::string name = n.text(key);
    auto c = Animations::get(name);
    if (!c) n.fail(key, "no animation controller named \"" + name + "\" (assets/animations/" + name + ".json)");
    for (const AnimationClip& clip : c->states)
        for (const auto& k : clip.sprite)
            if (!sprite_exists(assets, k.sprite))
                n.fail(key, "the controller's clip \"" + clip.name + "\" shows the sprite \"" + k.sprite +
                                "\", which is not in the sprites folder");
    return c;
}

Sprite* add_sprite(const fs::path& assets, Object* obj, const Node& n, Vec2 size, Vec2 pivot) {
    auto* s = obj->add<Sprite>();
    s->sprite = checked_sprite(assets, n, "sprite");
    s->size = read_vec2(n, "size", size, kMinSpriteSize, kMaxExtent);
    s->pivot = read_vec2(n, "pivot", pivot, -kMaxPivot, kMaxPivot);
    s->color = read_color(n, "color", Color::white());
    s->order = n.integer_or("order", -kMaxOrder, kMaxOrder, 0);
    return s;
}

Kind kind_of(const Node& n) {
    return n.object()["type"].word<Kind>({{kind_word(Kind::Monster), Kind::Monster},
                                          {kind_word(Kind::Hero), Kind::Hero},
                                          {kind_word(Kind::Bullet), Kind::Bullet},
                                          {kind_word(Kind::BulletMonster), Kind::BulletMonster},
                                          {kind_word(Kind::Effect), Kind::Effect}});
}

// The fields Character holds, and the parts every combatant has: the root's box collider and the
// sprite child with its animator (and, for ranged ones, a shooting point).
void build_combatant(const fs::path& assets, TemplateFile& t, Character& c, const char* layer) {
    const Node n(t.j, t.file);
    Object* root = t.obj;
    auto* col = root->add<Collider>();
    col->set_layer(layer);
    col->size = read_vec2(n, "collider_size", kColliderSize, kMinColliderSize, kMaxExtent);
    col->offset = read_vec2(n, "collider_offset", kColliderOffset, -kMaxExtent, kMaxExtent);

    Object* sprite = Engine::create_template("sprite", root);
    add_sprite(assets, sprite, n, kSpriteSize, kSpritePivot);
    auto* anim = sprite->add<Animator>();
    anim->controller = checked_controller(assets, n, "animation");
    c.animator = anim;

    c.maxHealth = n.integer("maxHealth", 1, INT_MAX);
    c.attackDamage = n.integer_or("attackDamage", 0, INT_MAX, 0);
    c.attackRange = static_cast<float>(n.number_or("attackRange", 0.f, 20.f, 0.f));
    c.attackSpeed = static_cast<float>(n.number_or("attackSpeed", 0.05f, 60.f, 1.f));
    c.aoeRange = static_cast<float>(n.number_or("aoeRange", 0.f, 20.f, 0.f));
    if (n.has("shootPosition")) {
        Object* shoot = Engine::create_template("shoot", root);
        shoot->set_local_position({read_vec2(n, "shootPosition", {}, -kMaxExtent, kMaxExtent), 0});
        c.shootPosition = shoot->handle();
    }
}

void build_monster(const fs::path& assets, TemplateFile& t) {
    const Node n(t.j, t.file);
    auto* m = t.obj->add<Monster>();
    build_combatant(assets, t, *m, "enemy");
    m->direction = Direction::RightToLeft;
    m->enemyLayer = Layers::mask({"hero"});
    m->modeIndex = n.integer_or("modeIndex", 0, Monster::kModeCount - 1, 0);
    m->bonusCoin = n.integer_or("bonusCoin", 0, INT_MAX, 0);
    m->movementSpeed = static_cast<float>(n.number("movementSpeed", 0.f, 10.f));
    m->totalChild = n.integer_or("totalChild", 0, 20, 0);
    if (m->modeIndex == Monster::kModeSplits && (m->totalChild < 1 || !n.has("childMonster")))
        n.fail("totalChild", "a splitting monster (modeIndex 4) needs totalChild of 1 or more and a childMonster");
    t.obj->child(0)->add<BridgeMonster>();
    // The bar floats just over the sprite's head, as wide as the body it belongs to.
    const Sprite* drawn = t.obj->child(0)->get<Sprite>();
    HealthBar::add_to(*t.obj, drawn->size.y * (1 - drawn->pivot.y) + kHealthBarGap,
                      std::max(kHealthBarMinWidth, t.obj->get<Collider>()->size.x));
    if (n.boolean_or("thread", false)) {
        auto* line = t.obj->add<LineRenderer>();
        line->enabled = false;
        line->width = 0.025f;
        line->color = Color::rgba8(235, 235, 245, 230);
        m->thread = line;
    }
}

void build_hero(const fs::path& assets, TemplateFile& t) {
    const Node n(t.j, t.file);
    auto* h = t.obj->add<Hero>();
    build_combatant(assets, t, *h, "hero");
    h->direction = Direction::LeftToRight;
    h->enemyLayer = Layers::mask({"enemy"});
    h->slowSpeed = n.integer_or("slowSpeed", 0, 100, 0);
    h->max_bullet = n.integer_or("max_bullet", 0, Hero::kMaxBullet, 1);
    h->type_shoot = n.integer_or("type_shoot", 0, Hero::kShootTypeCount - 1, 0);
    h->modeIndex = n.integer_or("modeIndex", 0, Hero::kModeCount - 1, 0);
    auto* bridge = t.obj->child(0)->add<BridgeHero>();
    if (n.has("attack_sound")) {
        const std::string clip = n.text("attack_sound");
        bridge->clip = Audio::clip(clip);
        // A run that read no recipes (tests) has no clips at all; then there is nothing to check.
        if (!bridge->clip && !Audio::clip_names().empty()) n.fail("attack_sound", "no sound clip named \"" + clip + "\"");
    }
}

// A projectile's reach and speed, read after its own flags.
void read_flight(const Node& n, Projectile& p) {
    p.distance = static_cast<float>(n.number_or("distance", 0.01f, 5.f, 0.2f));
    p.speed = static_cast<float>(n.number("speed", 0.f, 100.f));
}

// A projectile's look: its sprite unless it has none, and its animation if it names one.
void add_projectile_look(const fs::path& assets, TemplateFile& t, const Node& n, const Projectile& p) {
    if (!p.isNone) add_sprite(assets, t.obj, n, {0.4f, 0.2f}, {0.5f, 0.5f});
    if (n.has("animation")) t.obj->add<Animator>()->controller = checked_controller(assets, n, "animation");
}

void build_bullet(const fs::path& assets, TemplateFile& t) {
    const Node n(t.j, t.file);
    auto* b = t.obj->add<Bullet>();
    b->isDestroy = n.boolean_or("isDestroy", false);
    b->isNone = n.boolean_or("isNone", false);
    b->isEffParticle = n.boolean_or("isEffParticle", false);
    read_flight(n, *b);
    b->f_move_back = static_cast<float>(n.number_or("f_move_back", 0.f, 100.f, 0.f));
    add_projectile_look(assets, t, n, *b);
}

void build_bullet_monster(const fs::path& assets, TemplateFile& t) {
    const Node n(t.j, t.file);
    auto* b = t.obj->add<BulletMonster>();
    b->isNone = n.boolean_or("isNone", false);
    b->isSuper = n.boolean_or("isSuper", false);
    read_flight(n, *b);
    if (!n.has("eff_bullet")) n.fail("eff_bullet", "is missing: a monster's projectile always shows its hit");
    add_projectile_look(assets, t, n, *b);
}

bool ends_itself(const AnimationController& c) {
    // Follows the chain of states from the default one; an effect returns to the pool when one of
    // them calls DisableObj.
    const AnimationClip* clip = c.find(c.default_state);
    for (size_t steps = 0; clip && steps <= c.states.size(); ++steps) {
        for (const auto& e : clip->events)
            if (e.name == "DisableObj") return true;
        if (clip->loop || clip->next.empty()) return false;
        clip = c.find(clip->next);
    }
    return false;
}

void build_effect(const fs::path& assets, TemplateFile& t) {
    const Node n(t.j, t.file);
    if (n.has("sprite")) add_sprite(assets, t.obj, n, {0.5f, 0.5f}, {0.5f, 0.5f});
    if (n.has("particle")) {
        const Node p = n["particle"].object();
        auto* pr = t.obj->add<ParticleRenderer>();
        pr->sprite = checked_sprite(assets, p, "sprite");
        pr->count = p.integer_or("count", 1, 64, 8);
        pr->lifetime = static_cast<float>(p.number_or("lifetime", 0.05f, 10.f, 0.5f));
        pr->speed_min = static_cast<float>(p.number_or("speed_min", 0.f, 20.f, 0.5f));
        pr->speed_max = static_cast<float>(p.number_or("speed_max", pr->speed_min, 20.f, 1.5f));
        pr->size_start = static_cast<float>(p.number_or("size_start", 0.f, 5.f, 0.15f));
        pr->size_end = static_cast<float>(p.number_or("size_end", 0.f, 5.f, 0.02f));
        pr->color_start = read_color(p, "color_start", Color::white());
        pr->color_end = read_color(p, "color_end", {1, 1, 1, 0});
        pr->gravity = static_cast<float>(p.number_or("gravity", -50.f, 50.f, -2.f));
    }
    if (!n.has("sprite") && !n.has("particle")) n.fail("an effect needs a \"sprite\" or a \"particle\" burst to show");
    std::shared_ptr<const AnimationController> anim;
    if (n.has("animation")) {
        anim = checked_controller(assets, n, "animation");
        t.obj->add<Animator>()->controller = anim;
    }
    const bool persistent = n.boolean_or("persistent", false);
    if (persistent) return;
    if (n.has("lifetime")) {
        t.obj->add<Disable_Particle>()->time = static_cast<float>(n.number("lifetime", 0.01f, 60.f));
    } else if (anim && ends_itself(*anim)) {
        t.obj->add<Disable_Animation>();
    } else {
        n.fail("an effect goes back to the pool: give it a \"lifetime\", an animation whose clips end in a "
               "DisableObj event, or mark it \"persistent\"");
    }
}

// --- references between templates, once all exist

Handle<Object> reference(const std::map<std::string, TemplateFile*, std::less<>>& by_name, const Node& n,
                         std::string_view key, Kind expected, bool required = false) {
    if (!n.has(key)) {
        if (required) n.fail(key, "is missing");
        return {};
    }
    const std::string name = n.text(key);
    auto it = by_name.find(name);
    if (it == by_name.end()) n.fail(key, "no template named \"" + name + "\"");
    if (it->second->kind != expected)
        n.fail(key, "\"" + name + "\" is a " + kind_word(it->second->kind) + " template, expected a " + kind_word(expected));
    return it->second->obj->handle();
}

bool is_damage_event(const std::string& e) {
    return e == "MeleeDamage" || e == "MeleeDamageAll" || e == "RangeDamage" || e == "AoeDamage";
}

// The damage of a blow must land while the blow is still being struck: in the first half of the
// "fight" clip, and no later than half the attack interval, so that a poisoned combatant (half
// animation speed) still lands it before its next attack restarts the clip.
void check_fight_clip(const TemplateFile& t, const Character& c, bool attacks) {
    const Node n(t.j, t.file);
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

void resolve(const std::map<std::string, TemplateFile*, std::less<>>& by_name, TemplateFile& t) {
    const Node n(t.j, t.file);
    switch (t.kind) {
        case Kind::Monster: {
            auto* m = t.obj->get<Monster>();
            m->effTakeDamage = reference(by_name, n, "effTakeDamage", Kind::Effect);
            m->effDie = reference(by_name, n, "effDie", Kind::Effect);
            m->projectile = reference(by_name, n, "projectile", Kind::BulletMonster);
            m->childMonster = reference(by_name, n, "childMonster", Kind::Monster);
            if (Object* child = m->childMonster.get()) {
                if (child == t.obj) n.fail("childMonster", "a monster cannot split into itself");
                if (child->get<Monster>()->modeIndex == Monster::kModeSplits)
                    n.fail("childMonster", "the children of a split must not split again, or a wave could never end");
            }
            if (m->projectile && !m->shootPosition) n.fail("shootPosition", "is missing for a monster with a projectile");
            if (!m->animator->controller->find("run"))
                n.fail("animation", "the controller \"" + m->animator->controller->name + "\" has no \"run\" clip");
            check_fight_clip(t, *m, m->modeIndex != Monster::kModeNeverStops);
            break;
        }
        case Kind::Hero: {
            auto* h = t.obj->get<Hero>();
            h->effTakeDamage = reference(by_name, n, "effTakeDamage", Kind::Effect);
            h->effDie = reference(by_name, n, "effDie", Kind::Effect);
            h->eff_skill = reference(by_name, n, "eff_skill", Kind::Effect);
            h->projectile = reference(by_name, n, "projectile", Kind::Bullet);
            if (h->projectile && !h->shootPosition) n.fail("shootPosition", "is missing for a hero with a projectile");
            check_fight_clip(t, *h, h->modeIndex != Hero::kModeBlocker);
            break;
        }
        case Kind::Bullet:
            t.obj->get<Bullet>()->eff_bullet = reference(by_name, n, "eff_bullet", Kind::Effect);
            break;
        case Kind::BulletMonster:
            t.obj->get<BulletMonster>()->eff_bullet = reference(by_name, n, "eff_bullet", Kind::Effect, true);
            break;
        case Kind::Effect: break;
    }
}

// A projectile looks for its victim with a short ray each tick; if it moved further than the ray
// plus the narrowest target in one tick, it could fly through that target unseen.
void check_projectile_reach(std::vector<TemplateFile>& files) {
    float narrowest_monster = 1e9f, narrowest_hero = 1e9f;
    for (auto& t : files) {
        if (t.kind != Kind::Monster && t.kind != Kind::Hero) continue;
        float& narrowest = t.kind == Kind::Monster ? narrowest_monster : narrowest_hero;
        narrowest = std::min(narrowest, t.obj->get<Collider>()->size.x);
    }
    for (auto& t : files) {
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
                    Node(t.j, t.file)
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

std::vector<TemplateFile> load_templates(const fs::path& assets) {
    const std::vector<fs::path> paths = content_files_in(assets / "templates", ".json", "the templates folder");

    std::vector<TemplateFile> files;
    files.reserve(paths.size());
    std::map<std::string, TemplateFile*, std::less<>> by_name;
    for (const auto& p : paths) {
        TemplateFile t;
        t.file = p;
        t.j = load_content_json(p);
        t.name = p.stem().string();
        const Node n(t.j, t.file);
        t.kind = kind_of(n);
        files.push_back(std::move(t));
    }
    for (auto& t : files) {
        auto [it, fresh] = by_name.emplace(t.name, &t);
        if (!fresh) throw ContentError(t.file, "", "a template named \"" + t.name + "\" is also defined in " + it->second->file.string());
    }
    for (auto& t : files) {
        t.obj = Engine::create_template(t.name);
        switch (t.kind) {
            case Kind::Monster: build_monster(assets, t); break;
            case Kind::Hero: build_hero(assets, t); break;
            case Kind::Bullet: build_bullet(assets, t); break;
            case Kind::BulletMonster: build_bullet_monster(assets, t); break;
            case Kind::Effect: build_effect(assets, t); break;
        }
    }
    for (auto& t : files) resolve(by_name, t);
    for (const auto& t : files) check_animation_events(t);
    check_projectile_reach(files);
    check_shot_heights(files);
    return files;
}

const TemplateFile* find_template(const std::vector<TemplateFile>& files, const std::string& name) {
    for (const auto& t : files)
        if (t.name == name) return &t;
    return nullptr;
}

Handle<Object> template_of_kind(const std::vector<TemplateFile>& files, const Node& n, std::string_view key,
                                const std::string& name, Kind kind) {
    const TemplateFile* t = find_template(files, name);
    if (!t) n.fail(key, "no template named \"" + name + "\"");
    if (t->kind != kind) n.fail(key, "\"" + name + "\" is a " + kind_word(t->kind) + " template, expected a " + kind_word(kind));
    return t->obj->handle();
}

Wave load_wave(const Node& n, const Level& level) {
    Wave w;
    w.monsterNumber = n.integer("monsterNumber", 1, 10000);
    w.delayTimeSpawn = static_cast<float>(n.number("delayTimeSpawn", 0.f, 600.f));
    w.strMonster = n.text("strMonster");
    std::vector<int> kinds;
    int bad = 0;
    if (!parse_kind_list(w.strMonster, kinds, &bad))
        n.fail("strMonster", "piece " + std::to_string(bad) + " of \"" + w.strMonster + "\" is not a decimal whole number");
    for (int k : kinds)
        if (k < 0 || k >= static_cast<int>(level.monster.size()))
            n.fail("strMonster", "kind " + std::to_string(k) + " is not an index of \"monster\" (" +
                                     std::to_string(level.monster.size()) + " kinds)");
    return w;
}

Level load_level(const Node& n, const std::vector<TemplateFile>& files) {
    Level L;
    L.delayOnWave = n.integer("delayOnWave", 0, 600);
    L.startGold = n.integer("startGold", 0, INT_MAX);
    L.winGold = n.integer("winGold", 0, INT_MAX);
    const Node monsters = n["monster"];
    if (monsters.array().size() == 0) monsters.fail("is empty: a level needs at least one monster kind");
    monsters.each([&](const Node& m) {
        const std::string& name = m.text();
        const TemplateFile* t = find_template(files, name);
        if (!t) m.fail("no template named \"" + name + "\"");
        if (t->kind != Kind::Monster) m.fail("\"" + t->name + "\" is a " + kind_word(t->kind) + " template, expected a monster");
        L.monster.push_back(t->obj->handle());
    });
    const Node drops = n["isDrop"];
    if (drops.array().size() != monsters.size())
        drops.fail("has " + std::to_string(drops.size()) + " entries, \"monster\" has " + std::to_string(monsters.size()));
    drops.each([&](const Node& d) {
        const bool drop = d.boolean();
        const Object& monster = *L.monster[L.isDrop.size()];
        if (drop && !monster.get<Monster>()->thread)
            d.fail("\"" + monster.name + "\" drops but has no thread (\"thread\": true in its template)");
        L.isDrop.push_back(drop);
    });
    const Node waves = n["wave"];
    if (waves.array().size() == 0) waves.fail("is empty: a level needs at least one wave");
    waves.each([&](const Node& w) { L.wave.push_back(load_wave(w.object(), L)); });
    return L;
}

LevelProperties load_world(const fs::path& file, const std::vector<TemplateFile>& files) {
    const json j = load_content_json(file);
    const Node n(j, file);
    LevelProperties lp;
    lp.isCooldown = n.boolean_or("isCooldown", false);
    const Node levels = n["level"];
    if (levels.array().size() != kLevelsPerWorld)
        levels.fail("has " + std::to_string(levels.size()) + " levels, a world has " + std::to_string(kLevelsPerWorld));
    levels.each([&](const Node& l) { lp.level.push_back(load_level(l.object(), files)); });
    return lp;
}

HeroCollection load_heroes(const fs::path& assets, const std::vector<TemplateFile>& files) {
    const fs::path file = assets / "catalogs" / "heroes.json";
    const json j = load_content_json(file);
    const Node n(j, file);
    HeroCollection hc;
    const Node list = n["hero"];
    if (list.array().size() == 0) list.fail("is empty: the catalog needs at least one hero");
    list.each([&](const Node& h) {
        HeroCollection::Hero e;
        e.price = h.integer("price", 0, INT_MAX);
        e.sell = h.integer("sell", 0, INT_MAX);
        e.icon = checked_sprite(assets, h, "icon");
        e.spChoseHero = checked_sprite(assets, h, "spChoseHero");
        e.hero = template_of_kind(files, h, "hero", h.text("hero"), Kind::Hero);
        e.name_hero = h.text("name_hero");
        e.cooldown = static_cast<float>(h.number("cooldown", 0, 600));
        e.ruby = h.integer("ruby", 0, INT_MAX);
        hc.hero.push_back(std::move(e));
    });
    return hc;
}

ShopItemCollection load_packs(const fs::path& assets, int hero_count) {
    const fs::path file = assets / "catalogs" / "ruby_packs.json";
    const json j = load_content_json(file);
    const Node n(j, file);
    ShopItemCollection sc;
    const Node list = n["items"];
    if (list.array().size() == 0) list.fail("is empty: the shop needs at least one pack");
    list.each([&](const Node& p) {
        ShopItemCollection::Item it;
        it.ruby = p.integer("ruby", 1, INT_MAX);
        it.id_hero = p.integer_or("id_hero", 0, hero_count - 1, 0);
        it.name_pack = p.text_or("name_pack", "");
        it.price = p.text_or("price", "");
        sc.items.push_back(std::move(it));
    });
    return sc;
}

}  // namespace

void Content::load(const fs::path& assets) {
    State fresh;
    std::vector<TemplateFile> files = load_templates(assets);
    for (int w = 0; w < kWorldCount; ++w)
        fresh.worlds.push_back(load_world(assets / "levels" / ("world" + std::to_string(w) + ".json"), files));
    fresh.heroes = load_heroes(assets, files);
    fresh.packs = load_packs(assets, static_cast<int>(fresh.heroes.hero.size()));
    for (auto& t : files) fresh.templates.emplace(t.name, t.obj->handle());
    fresh.loaded = true;
    S() = std::move(fresh);
}

bool Content::loaded() { return S().loaded; }
const HeroCollection& Content::heroes() { return S().heroes; }
const ShopItemCollection& Content::ruby_packs() { return S().packs; }
int Content::world_count() { return static_cast<int>(S().worlds.size()); }
const std::vector<LevelProperties>& Content::worlds() { return S().worlds; }

const LevelProperties& Content::world(int w) {
    static const LevelProperties empty;
    const auto& worlds = S().worlds;
    if (worlds.empty()) return empty;
    return worlds[static_cast<size_t>(std::clamp(w, 0, static_cast<int>(worlds.size()) - 1))];
}

Object* Content::get_template(std::string_view name) {
    const auto& t = S().templates;
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

}  // namespace lw
