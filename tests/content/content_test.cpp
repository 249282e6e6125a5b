/*
 * Tests the content loader from two sides. One group loads the shipped assets and holds them to
 * rules of play, such as levels that cannot be won without heroes and ways of fighting that have
 * to occur somewhere. The other keeps a small valid tree as JSON in memory, changes one thing,
 * writes it out and expects a ContentError with the right file, pointer and words. Both need their
 * animations registered before Content::load, because templates are checked against the clips. A
 * last test feeds the parser of kind lists directly.
 */
#include "content/Content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "battle/Bullet.h"
#include "battle/BulletMonster.h"
#include "battle/Field.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "foundation/Campaign.h"
#include "platform/anim/animation.h"
#include "platform/content/content_error.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// --- the real content

class RealContent : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The shipped animations are loaded only if this one is not registered yet. They have to
        // be there before Content::load, which looks up the controllers that the templates name.
        if (!Animations::get("monster_grunt")) Animations::load_dir(assets_dir() / "animations");
        Content::load(assets_dir());
    }
};

TEST_F(RealContent, EveryLevelOfEveryWorldLoadsWithKindsInsideItsArrays) {
    ASSERT_EQ(Content::world_count(), 5);
    std::vector<int> kinds;
    for (int w = 0; w < Content::world_count(); ++w) {
        const LevelProperties& lp = Content::world(w);
        ASSERT_EQ(lp.level.size(), 55u) << "world " << w;
        for (size_t l = 0; l < lp.level.size(); ++l) {
            const Level& L = lp.level[l];
            // isDrop runs parallel to monster: entry k is the drop flag of kind k, so the two
            // lengths have to agree.
            ASSERT_EQ(L.monster.size(), L.isDrop.size());
            ASSERT_FALSE(L.wave.empty());
            for (const Handle<Object>& m : L.monster) ASSERT_TRUE(m && m->get<Monster>()) << w << "/" << l;
            for (const Wave& wave : L.wave) {
                EXPECT_GE(wave.monsterNumber, 1);
                // strMonster lists kinds as indices into L.monster. In a level with two kinds
                // "0,1" names both, and a 2 would reach past the list.
                ASSERT_TRUE(parse_kind_list(wave.strMonster, kinds));
                for (int k : kinds) ASSERT_TRUE(k >= 0 && k < static_cast<int>(L.monster.size())) << w << "/" << l;
            }
        }
    }
}

// The first battle of the campaign and of the adventure teaches: one slow kind, one monster per lane
// and then one more per lane, far apart, and gold for two heroes on every lane.
TEST_F(RealContent, TheFirstBattlesTeachAndLevelSixOutnumbersTheLanes) {
    for (int world : {0, kAdventureWorld}) {
        SCOPED_TRACE("world " + std::to_string(world));
        const Level& first = Content::world(world).level[0];
        ASSERT_EQ(first.monster.size(), 1u);
        const Monster* grunt = first.monster[0]->get<Monster>();
        EXPECT_LT(grunt->movementSpeed, 0.35f) << "the first monsters are slow";
        int total = 0;
        for (const Wave& w : first.wave) {
            // The sum over the waves is what the limit of two monsters per lane applies to; the
            // pause is checked for each wave by itself.
            total += w.monsterNumber;
            EXPECT_GE(w.delayTimeSpawn, 5.f) << "time to answer each one";
        }
        EXPECT_LE(total, 2 * Field::kLanes);
        // The dearest hero without a ruby price sets the measure, so the start gold pays for two
        // heroes per lane whichever free ones are taken. With a dearest price of 20, for example,
        // it would have to be at least 40 for each lane.
        int dearest_free = 0;
        for (const auto& h : Content::heroes().hero)
            if (h.ruby == 0) dearest_free = std::max(dearest_free, h.price);
        EXPECT_GE(first.startGold, 2 * Field::kLanes * dearest_free);
    }

    // Levels count from 0, so index 5 is the sixth.
    const Level& sixth = Content::world(0).level[5];
    EXPECT_GT(sixth.wave.size(), 1u);
    int total = 0;
    for (const Wave& w : sixth.wave) total += w.monsterNumber;
    EXPECT_GT(total, 6);
}

// Each lane's wall, falling, clears its lane once; a level whose first wave missed a lane, or that
// had a single wave, could be won by placing no hero at all.
TEST_F(RealContent, NoLevelCanBeLeftToTheWalls) {
    for (int w = 0; w < Content::world_count(); ++w)
        for (size_t l = 0; l < Content::world(w).level.size(); ++l) {
            const Level& L = Content::world(w).level[l];
            EXPECT_GE(L.wave.size(), 2u) << w << "/" << l;
            // With fewer monsters than lanes the first wave is sure to leave at least one lane
            // empty, and the wall there would still stand for the second wave.
            EXPECT_GE(L.wave[0].monsterNumber, Field::kLanes) << w << "/" << l;
        }
}

TEST_F(RealContent, MonstersCoverEveryModeAndAttack) {
    // The sets and flags gather what is found over the kinds that levels list. A monster template
    // that no level uses adds nothing, so the checks at the end speak of monsters a player can
    // meet.
    std::set<std::string> kinds, events;
    std::set<int> modes;
    bool drops = false, ranged = false, super = false, poisons = false, own_death = false, run_blows = false;
    for (const LevelProperties& lp : Content::worlds())
        for (const Level& L : lp.level)
            for (size_t k = 0; k < L.monster.size(); ++k) {
                const Monster* m = L.monster[k]->get<Monster>();
                kinds.insert(L.monster[k]->name);
                modes.insert(m->modeIndex);
                // A drop needs both halves: the level's flag for this kind and the thread on the
                // monster itself.
                drops = drops || (L.isDrop[k] && m->thread);
                // The conditional chooses which of the two flags is set. A monster without a
                // projectile sets neither.
                if (const Object* p = m->projectile.get()) (p->get<BulletMonster>()->isSuper ? super : ranged) = true;
                const AnimationController& c = *m->animator->controller;
                // A controller may lack a fight clip; such a kind then adds no attack events.
                if (const AnimationClip* f = c.find("fight"))
                    for (const auto& e : f->events) {
                        events.insert(e.name);
                        poisons = poisons || e.name == "AoeDamage";
                        own_death = own_death || e.name == "Dead";
                    }
                // A blow fired by the run clip belongs to a monster that strikes while it runs,
                // which the fight clip alone would not show.
                for (const auto& e : c.find("run")->events) run_blows = run_blows || e.name == "MeleeDamage";
            }
    // Names go into a set, so a kind that returns in many levels counts once.
    EXPECT_GE(kinds.size(), 10u);
    for (int mode : {Monster::kModeFighter, Monster::kModeNoDeathEffect, Monster::kModeNeverStops, Monster::kModeSplits})
        EXPECT_TRUE(modes.count(mode)) << "mode " << mode;
    EXPECT_TRUE(events.count("MeleeDamage"));
    EXPECT_TRUE(events.count("MeleeDamageAll"));
    EXPECT_TRUE(drops && ranged && super && poisons && own_death && run_blows);
}

TEST_F(RealContent, HeroesCoverEveryWayOfFightingAndFourAreFree) {
    const auto& heroes = Content::heroes().hero;
    ASSERT_GE(heroes.size(), 10u);
    std::set<int> shoots;
    int free = 0, fan = 0;
    bool blocker = false, slow = false, push = false, pierce = false, none = false, skill = false, melee = false;
    for (const auto& entry : heroes) {
        // The comparison yields 1 for a hero without a ruby price and 0 for one that has it.
        free += entry.ruby == 0;
        const Hero* h = entry.hero->get<Hero>();
        blocker = blocker || h->modeIndex == Hero::kModeBlocker;
        skill = skill || h->eff_skill;
        // Heroes split three ways here: those with a projectile, blockers without one, and the
        // rest, which count as melee. type_shoot is gathered in the first branch only, so a value
        // on a hero that shoots nothing does not count as covered.
        if (const Object* p = h->projectile.get()) {
            shoots.insert(h->type_shoot);
            const Bullet* b = p->get<Bullet>();
            slow = slow || h->slowSpeed > 0;
            push = push || b->f_move_back > 0;
            pierce = pierce || b->isDestroy;
            none = none || b->isNone;
            // max_bullet counts as a fan only for type_shoot 0; a large number on another way of
            // shooting would not satisfy the check below.
            if (h->type_shoot == 0) fan = std::max(fan, h->max_bullet);
        } else if (h->modeIndex != Hero::kModeBlocker) {
            melee = true;
        }
    }
    EXPECT_GE(free, 4);
    // Equality, not inclusion: each of the three ways has to occur, and a fourth would fail here
    // until the set is extended.
    EXPECT_EQ(shoots, (std::set<int>{0, 1, 2}));
    EXPECT_GE(fan, 5);
    EXPECT_TRUE(blocker && slow && push && pierce && none && skill && melee);
    EXPECT_GE(Content::ruby_packs().items.size(), 7u);
}

TEST_F(RealContent, AWorldOutsideTheContentIsBroughtIntoRange) {
    // Addresses are compared, so -3 has to give the first world itself and 99 the last of the
    // five, index 4, not just equal contents.
    EXPECT_EQ(&Content::world(-3), &Content::world(0));
    EXPECT_EQ(&Content::world(99), &Content::world(4));
}

// --- broken content: a small valid tree, then one fault at a time

class BrokenContent : public EngineTest {
protected:
    // Registers the animations and writes the sprites at once, but only fills the map with the
    // JSON files. Nothing of that map is on disk until a test calls write_all(), which leaves room
    // to change it first.
    void SetUp() override {
        EngineTest::SetUp();
        root = save_dir / "assets";
        // The blow at 0.2 s falls in the first half of the 0.6 s clip, as the loader demands. The
        // late_fighter below has it at 0.4 s, past the middle at 0.3 s, and is refused when
        // monster_a is given it.
        add_animation("walker", R"({"default": "run", "states": {
            "run": {"length": 0.4, "loop": true, "sprite": [[0, "m"]]},
            "idle": {"length": 0.4, "loop": true},
            "fight": {"length": 0.6, "next": "idle", "events": [[0.2, "MeleeDamage"]]}}})");
        add_animation("late_fighter", R"({"default": "run", "states": {
            "run": {"length": 0.4, "loop": true},
            "fight": {"length": 0.6, "events": [[0.4, "MeleeDamage"]]}}})");
        // Shoots at 0.2 s. The hero's attackSpeed of 1.0 allows a blow up to half of it, 0.5 s;
        // the case that sets 0.3 allows only 0.15 s, so this same clip then comes too late.
        add_animation("shooter", R"({"default": "idle", "states": {
            "idle": {"length": 1, "loop": true},
            "fight": {"length": 0.6, "next": "idle", "events": [[0.2, "RangeDamage"]]}}})");
        // No behaviour of a monster handles Mumble. The event sits in the run clip, so the case
        // that uses it also shows that the check goes beyond the fight clip.
        add_animation("mumbler", R"({"default": "run", "states": {
            "run": {"length": 0.4, "loop": true, "events": [[0.1, "Mumble"]]},
            "fight": {"length": 0.6, "events": [[0.2, "MeleeDamage"]]}}})");
        // DisableObj at the end of the clip is what sends an effect back to its pool. An effect
        // without an animation has no such event and is refused.
        add_animation("puff", R"({"default": "go", "states": {"go": {"length": 0.3, "events": [[0.3, "DisableObj"]]}}})");
        // An empty drawing is enough, as the loader only has to find a sprite of that name. There
        // is none called "ghost", which the missing-sprite case relies on.
        for (const char* s : {"m", "h", "p", "fx", "icon"}) write_text("sprites/" + std::string(s) + ".svg", "<svg/>");
        // What the game's code asks for by name.
        for (const char* name : {"axe", "hint_hand", "button", "floating_text", "loading_screen", "ruby_icon", "ruby_text",
                                 "bet_hero"})
            add_animation(name, R"({"default": "go", "states": {"go": {"length": 1, "loop": true}}})");

        files["templates/monster_a.json"] = {{"type", "monster"}, {"sprite", "m"}, {"animation", "walker"},
                                             {"maxHealth", 10}, {"movementSpeed", 0.5}, {"attackRange", 0.4},
                                             {"attackSpeed", 1.0}, {"effDie", "fx_a"}, {"id", 0},
                                             {"name", "A"}, {"role", "Walks"}, {"tip", "Stop it"}};
        // A copy of monster_a with two differences: a thread, which a kind flagged as a drop must
        // have, and an id of its own, because two monsters may not share one.
        files["templates/monster_drop.json"] = files["templates/monster_a.json"];
        files["templates/monster_drop.json"]["thread"] = true;
        files["templates/monster_drop.json"]["id"] = 1;
        files["templates/hero_a.json"] = {{"type", "hero"}, {"sprite", "h"}, {"animation", "shooter"}, {"maxHealth", 10},
                                          {"attackRange", 5}, {"attackSpeed", 1.0}, {"projectile", "shot_a"},
                                          {"shootPosition", {0.3, 0.3}}};
        files["templates/shot_a.json"] = {{"type", "bullet"}, {"sprite", "p"}, {"speed", 5}};
        // No template in the valid tree uses this shot. A case below gives it to monster_a to set
        // a monster's shot against a hero's height.
        files["templates/shot_m.json"] = {{"type", "bullet_monster"}, {"sprite", "p"}, {"speed", 5}, {"eff_bullet", "fx_a"}};
        files["templates/fx_a.json"] = {{"type", "effect"}, {"sprite", "fx"}, {"animation", "puff"}};
        // The loader requires these by name and by type, so copies of the small effect will do
        // here, and a copy of the hero's shot for wall_shot.
        for (const char* name : {"eff_build", "eff_wall_collapse", "eff_wall_stone"})
            files["templates/" + std::string(name) + ".json"] = files["templates/fx_a.json"];
        files["templates/wall_shot.json"] = files["templates/shot_a.json"];
        // The drop flags follow the order of the monsters: kind 0 has no thread and is false, kind
        // 1 has one and is true. The wave uses both indices, so any higher number in strMonster is
        // past the list.
        json level = {{"delayOnWave", 3}, {"startGold", 100}, {"winGold", 10},
                      {"monster", {"monster_a", "monster_drop"}}, {"isDrop", {false, true}},
                      {"wave", {{{"monsterNumber", 2}, {"delayTimeSpawn", 1}, {"strMonster", "0,1"}}}}};
        // The loader wants the full size, five worlds of 55 levels each; a world cut to 54 is one
        // of the cases below.
        for (int w = 0; w < 5; ++w) {
            json world = {{"isCooldown", false}, {"level", json::array()}};
            for (int l = 0; l < 55; ++l) world["level"].push_back(level);
            files["levels/world" + std::to_string(w) + ".json"] = world;
        }
        // The ruby price of 0 matters: this is the only hero, and a catalog in which each hero
        // costs rubies is refused because a new player would own none.
        files["catalogs/heroes.json"] = {{"hero", {{{"price", 10}, {"sell", 5}, {"icon", "icon"}, {"spChoseHero", "icon"},
                                                    {"hero", "hero_a"}, {"name_hero", "A"}, {"role", "Shoots"}, {"cooldown", 1}, {"ruby", 0}}}}};
        files["catalogs/ruby_packs.json"] = {{"items", {{{"ruby", 10}, {"id_hero", 0}}}}};
    }

    // Goes straight into the registry of animations. The path is only handed to the parser and no
    // file is written there, so Content::load finds these controllers by name and not in the tree.
    void add_animation(const std::string& name, const std::string& text) {
        Animations::add(Animations::parse(name, text, root / "animations" / (name + ".json")));
    }
    // Makes the folders on the way and replaces a file that is already there. The path is relative
    // to the assets root.
    void write_text(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // Overwrites each file of the map and so brings back one that a test removed or spoiled. It
    // deletes nothing: a file whose entry left the map would stay on disk.
    void write_all() {
        for (auto& [rel, j] : files) write_text(rel, j.dump(1));
    }

    fs::path root;
    // Keyed by path relative to root. A change here reaches the loader only through write_all().
    std::map<std::string, json> files;
};

TEST_F(BrokenContent, TheSmallTreeLoads) {
    write_all();
    // The ground for the tests that follow: only if this tree loads does an error there come from
    // the change that was made.
    EXPECT_NO_THROW(Content::load(root));
    EXPECT_NE(Content::get_template("monster_a"), nullptr);
}

// A template the code asks for by name, missing: refused at start-up, not when a wall falls.
TEST_F(BrokenContent, ATemplateTheGameNamesIsRequired) {
    for (const char* name : {"eff_build", "eff_wall_collapse", "eff_wall_stone", "wall_shot"}) {
        SCOPED_TRACE(name);
        // Puts back the template removed in the round before, so that exactly one is absent each
        // time; the removal has to come after it.
        write_all();
        fs::remove(root / "templates" / (std::string(name) + ".json"));
        try {
            Content::load(root);
            ADD_FAILURE() << "loaded without " << name;
        } catch (const ContentError& e) {
            // A template that is not there has no file to blame, so the error names the folder.
            EXPECT_EQ(e.file, root / "templates");
            EXPECT_NE(e.fault.find("no template named \"" + std::string(name) + "\": the game shows it"),
                      std::string::npos)
                << e.what();
        }
    }
}

// One row of the table below: a change to the tree and the three parts of the error it must lead
// to.
struct Fault {
    const char* what;
    std::string file;                       // relative to the assets folder
    // Gets the whole map, because the file that is changed need not be the one reported: a
    // monster's new shot can make a hero's collider too small.
    std::function<void(std::map<std::string, json>&)> change;
    std::string pointer;                    // where the loader must say the fault is
    std::string words;                      // part of its description
};

TEST_F(BrokenContent, EachFaultNamesTheFileThePointerAndWhatIsWrong) {
    const std::string w2 = "levels/world2.json", hero = "templates/hero_a.json", mon = "templates/monster_a.json";
    // Returns a reference, so that an edit lands in the map and not in a copy. It picks level 3 of
    // world 2, away from the first of each, so a loader that always reported index 0 or the wrong
    // world would be caught; hence the pointers that begin with /level/3.
    auto level0 = [](std::map<std::string, json>& f) -> json& { return f["levels/world2.json"]["level"][3]; };
    // Each row makes one fault in a tree that is otherwise valid. The range rows use values that
    // are fine as JSON numbers but not for the game: 1e39 fits a double, yet it is above the
    // largest float, about 3.4e38, and far above the 600 allowed for a pause.
    const std::vector<Fault> faults = {
        {"a kind past the monster list", w2, [&](auto& f) { level0(f)["wave"][0]["strMonster"] = "0,7"; },
         "/level/3/wave/0/strMonster", "kind 7 is not an index"},
        {"a kind that is not a number", w2, [&](auto& f) { level0(f)["wave"][0]["strMonster"] = "0, x"; },
         "/level/3/wave/0/strMonster", "piece 1"},
        {"a negative kind", w2, [&](auto& f) { level0(f)["wave"][0]["strMonster"] = "-1"; },
         "/level/3/wave/0/strMonster", "kind -1"},
        {"a wave that spawns nothing", w2, [&](auto& f) { level0(f)["wave"][0]["monsterNumber"] = 0; },
         "/level/3/wave/0/monsterNumber", "expected 1 to"},
        {"a level without waves", w2, [&](auto& f) { level0(f)["wave"] = json::array(); }, "/level/3/wave", "at least one wave"},
        {"drop flags that do not match the kinds", w2, [&](auto& f) { level0(f)["isDrop"] = {false}; },
         "/level/3/isDrop", "has 1 entries"},
        {"an unknown monster", w2, [&](auto& f) { level0(f)["monster"][1] = "nobody"; }, "/level/3/monster/1",
         "no template named \"nobody\""},
        {"a hero in the monster list", w2, [&](auto& f) { level0(f)["monster"][1] = "hero_a"; }, "/level/3/monster/1",
         "expected a monster"},
        {"a drop without a thread", w2, [&](auto& f) { level0(f)["isDrop"] = {true, true}; }, "/level/3/isDrop/0",
         "no thread"},
        {"a world short of levels", w2, [](auto& f) { f["levels/world2.json"]["level"].erase(0); }, "/level",
         "has 54 levels"},
        {"a fan of ten", hero, [&](auto& f) { f[hero]["max_bullet"] = 10; }, "/max_bullet", "expected"},
        {"a blow later than half the interval", hero, [&](auto& f) { f[hero]["attackSpeed"] = 0.3; }, "/attackSpeed",
         "half the attackSpeed"},
        {"a blow in the second half of the clip", mon, [&](auto& f) { f[mon]["animation"] = "late_fighter"; },
         "/animation", "first half"},
        {"a projectile that could fly through a monster", "templates/shot_a.json",
         [](auto& f) { f["templates/shot_a.json"]["speed"] = 40; }, "/speed", "pass through"},
        {"an unknown projectile", hero, [&](auto& f) { f[hero]["projectile"] = "nope"; }, "/projectile",
         "no template named"},
        {"an effect for a projectile", hero, [&](auto& f) { f[hero]["projectile"] = "fx_a"; }, "/projectile",
         "expected a bullet"},
        {"a monster too short for a hero's shot", mon, [&](auto& f) { f[mon]["collider_size"] = {0.4, 0.3}; f[mon]["collider_offset"] = {0, 0.15}; },
         "/collider_size", "hero_a (" + (root / hero).string() + ") shoots at 0.2 to 0.4: its shots would pass over this monster"},
        {"a monster floating above a hero's shot", mon, [&](auto& f) { f[mon]["collider_offset"] = {0, 0.7}; },
         "/collider_offset", "pass under this monster"},
        {"a hero too short for a monster's shot", hero,
         [&](auto& f) {
             // The edits are made to the monster, but the error belongs to the hero: its collider
             // does not reach a shot at height 0.7, and any hero may stand in the way of that
             // monster.
             f[mon]["projectile"] = "shot_m";
             f[mon]["shootPosition"] = {-0.3, 0.7};
         },
         "/collider_size", "monster_a (" + (root / mon).string() + ") shoots at 0.7 to 0.7: its shots would pass over this hero"},
        {"a shot from nowhere", hero, [&](auto& f) { f[hero].erase("shootPosition"); }, "/shootPosition", "is missing"},
        {"a missing sprite", mon, [&](auto& f) { f[mon]["sprite"] = "ghost"; }, "/sprite", "no sprite named"},
        {"an animation event that nothing on the monster handles", mon, [&](auto& f) { f[mon]["animation"] = "mumbler"; },
         "/animation", "the \"run\" clip of \"mumbler\" fires \"Mumble\", which no behaviour of the monster handles"},
        {"a missing animation", mon, [&](auto& f) { f[mon]["animation"] = "nothing"; }, "/animation",
         "no animation controller"},
        {"a monster that splits into itself", mon,
         [&](auto& f) {
             // The three keys work together: the mode that splits, the number of children and
             // their template. With itself as the child, each death would bring two more of the
             // same monster, without end.
             f[mon]["modeIndex"] = 4;
             f[mon]["totalChild"] = 2;
             f[mon]["childMonster"] = "monster_a";
         },
         "/childMonster", "into itself"},
        {"an effect that never goes back", "templates/fx_a.json", [](auto& f) { f["templates/fx_a.json"].erase("animation"); },
         "", "goes back to the pool"},
        {"an unknown template type", mon, [&](auto& f) { f[mon]["type"] = "dragon"; }, "/type", "is \"dragon\", expected one of: monster, hero"},
        {"a catalog hero that is a monster", "catalogs/heroes.json",
         [](auto& f) { f["catalogs/heroes.json"]["hero"][0]["hero"] = "monster_a"; }, "/hero/0/hero", "expected a hero"},
        // What the almanac and the first-sight cards show is content too, checked as the rest.
        {"a catalog hero without its role", "catalogs/heroes.json",
         [](auto& f) { f["catalogs/heroes.json"]["hero"][0].erase("role"); }, "/hero/0/role", "is missing"},
        {"a monster without a name", mon, [&](auto& f) { f[mon]["name"] = ""; }, "/name", "empty"},
        {"a monster without a tip", mon, [&](auto& f) { f[mon].erase("tip"); }, "/tip", "is missing"},
        {"two monsters of one id", "templates/monster_drop.json",
         [](auto& f) { f["templates/monster_drop.json"]["id"] = 0; }, "/id", "already the id of monster_a.json"},
        // Content that loads but could not be played.
        {"every hero priced in rubies", "catalogs/heroes.json",
         [](auto& f) { f["catalogs/heroes.json"]["hero"][0]["ruby"] = 5; }, "/hero", "a new player owns none"},
        {"a template the game names, of the wrong kind", "templates/eff_wall_collapse.json",
         [](auto& f) { f["templates/eff_wall_collapse.json"] = f["templates/shot_a.json"]; }, "/type",
         "needs an effect template"},
        {"an empty ruby pack", "catalogs/ruby_packs.json",
         [](auto& f) { f["catalogs/ruby_packs.json"]["items"][0]["ruby"] = 0; }, "/items/0/ruby", "is 0, expected 1 or more"},
        // Range, not only type: finite numbers a float cannot hold, negative lengths and counts,
        // indices past their table.
        {"a sprite as tall as the sky", mon, [&](auto& f) { f[mon]["size"] = {0.5, 1e300}; }, "/size/1",
         "expected 0.01 to 20"},
        {"a sprite of negative width", hero, [&](auto& f) { f[hero]["size"] = {-0.5, 0.5}; }, "/size/0",
         "expected 0.01 to 20"},
        {"a pivot far off the sprite", hero, [&](auto& f) { f[hero]["pivot"] = {0.5, -1e12}; }, "/pivot/1",
         "expected -2 to 2"},
        {"a collider of no size", mon, [&](auto& f) { f[mon]["collider_size"] = {0, 0.5}; }, "/collider_size/0",
         "expected 0.01 to 20"},
        {"a collider far from its monster", mon, [&](auto& f) { f[mon]["collider_offset"] = {1e300, 0}; },
         "/collider_offset/0", "expected -20 to 20"},
        {"a shot from beyond the field", hero, [&](auto& f) { f[hero]["shootPosition"] = {0.3, 1e300}; },
         "/shootPosition/1", "expected -20 to 20"},
        {"a reach too large for a float", hero, [&](auto& f) { f[hero]["attackRange"] = 1e300; }, "/attackRange",
         "expected 0 to 20"},
        {"a monster walking backwards", mon, [&](auto& f) { f[mon]["movementSpeed"] = -0.3; }, "/movementSpeed",
         "expected 0 to 10"},
        {"a negative fan", hero, [&](auto& f) { f[hero]["max_bullet"] = -1; }, "/max_bullet", "expected 0 to 9"},
        {"a way of shooting there is not", hero, [&](auto& f) { f[hero]["type_shoot"] = 3; }, "/type_shoot",
         "expected 0 to 2"},
        {"a hero mode there is not", hero, [&](auto& f) { f[hero]["modeIndex"] = 7; }, "/modeIndex", "expected 0 to 2"},
        {"a monster mode there is not", mon, [&](auto& f) { f[mon]["modeIndex"] = -1; }, "/modeIndex",
         "expected 0 to 4"},
        {"a drawing order out of sight", mon, [&](auto& f) { f[mon]["order"] = 2000000000; }, "/order",
         "expected -1000 to 1000"},
        {"a price too large for 64 bits", "catalogs/heroes.json",
         [](auto& f) { f["catalogs/heroes.json"]["hero"][0]["price"] = 18446744073709551615ull; }, "/hero/0/price",
         "is 18446744073709551615"},
        {"a cool-down too long for a float", "catalogs/heroes.json",
         [](auto& f) { f["catalogs/heroes.json"]["hero"][0]["cooldown"] = -1e300; }, "/hero/0/cooldown",
         "expected 0 to 600"},
        {"a spawn pause too long for a float", w2, [&](auto& f) { level0(f)["wave"][0]["delayTimeSpawn"] = 1e39; },
         "/level/3/wave/0/delayTimeSpawn", "expected 0 to 600"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Kept before the change and moved back at the end of the round, so faults do not pile up.
        auto original = files;
        fault.change(files);
        // Writes the whole tree, not only the changed file. This also replaces the file that the
        // last round left broken.
        write_all();
        try {
            Content::load(root);
            ADD_FAILURE() << "loaded without a fault";
        } catch (const ContentError& e) {
            // All three parts are compared, since an error with the right words at the wrong place
            // would send an author to the wrong line. The pointer must match exactly, while the
            // words need only occur in the description.
            EXPECT_EQ(e.file, root / fault.file);
            EXPECT_EQ(e.pointer, fault.pointer);
            EXPECT_NE(e.fault.find(fault.words), std::string::npos) << e.what();
        }
        files = std::move(original);
    }
}

TEST_F(BrokenContent, UnreadableFilesAreNamed) {
    write_all();
    // Cut off inside an open array, so the text cannot be parsed at all. It is written after
    // write_all(), which would otherwise replace it with the good file.
    write_text("levels/world1.json", "{ \"level\": [");
    try {
        Content::load(root);
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, root / "levels/world1.json");
        EXPECT_NE(e.fault.find("not valid JSON"), std::string::npos);
    }
    // Makes world1 readable again, so that the absent world4 is the only fault left. Without this
    // the error would still be the one about world1.
    write_all();
    fs::remove(root / "levels/world4.json");
    try {
        Content::load(root);
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, root / "levels/world4.json");
        EXPECT_NE(e.fault.find("cannot be read"), std::string::npos);
    }
}

// Needs no engine or assets, since parse_kind_list works on the text alone.
TEST(KindList, ReadsDecimalPiecesWithBlanksAndSigns) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> kinds;
    };
    // Empty text stands for kind 0 alone. Blanks around a piece and one sign are accepted; an
    // empty piece, a second sign, a trailing letter, another separator or a number past the range
    // of int refuse the whole list. -1 passes here because the parser does not know the level's
    // list: the loader refuses it afterwards as an index.
    const Case cases[] = {
        {"", true, {0}},         {"3,1,2", true, {3, 1, 2}}, {" 4 , +2,-1", true, {4, 2, -1}},
        {"1,,2", false, {}},     {"1;2", false, {}},         {"2x", false, {}},
        {"+-1", false, {}},      {"99999999999", false, {}},
    };
    // Shared by the cases, so each success must also replace what the one before left: after {3,
    // 1, 2} the next list has to be exactly {4, 2, -1}.
    std::vector<int> out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_kind_list(c.text, out), c.ok);
        // After a refusal the contents of out are left open, so callers must look at the result
        // before they read the list.
        if (c.ok) {
            EXPECT_EQ(out, c.kinds);
        }
    }
}

}  // namespace
}  // namespace lw::test
