#pragma once
// Battles played headless, frame by frame, on the real content: the animations are loaded once per
// test binary, the templates are rebuilt for every test (the engine forgets them between tests).
// Small levels written in a test go into GM_Map through its map_data.
#include <string>
#include <vector>

#include "battle/Bullet.h"
#include "battle/Field.h"
#include "battle/GM_Map.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "content/Content.h"
#include "foundation/Data.h"
#include "foundation/SmartPool.h"
#include "platform/anim/animation.h"
#include "support/engine_fixture.h"

namespace lw::test {

// Where the scene's combatants stand, lane 0 at the top, and the cells' columns.
inline constexpr const auto& kLaneY = Field::kLaneY;
inline constexpr const auto& kCellX = Field::kCellX;

class BattleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!Animations::get("monster_grunt")) Animations::load_dir(assets_dir() / "animations");
        Content::load(assets_dir());
    }

    // Ticks until done() holds, at most max_frames; says whether it came to hold.
    template <class Done>
    bool tick_until(Done done, int max_frames = 3000) {
        for (int i = 0; i < max_frames && !done(); ++i) tick();
        return done();
    }

    static Object* templ(const std::string& name) {
        Object* t = Content::get_template(name);
        EXPECT_NE(t, nullptr) << name;
        return t;
    }

    // A monster of the template standing at x on a lane, drawn and ordered as the spawner would.
    static Monster* spawn_monster(const std::string& name, int lane, float x) {
        Object* o = SmartPool::Spawn(templ(name), {x, kLaneY[lane], 0});
        auto* m = o->get<Monster>();
        m->order = Field::enemy_order[static_cast<size_t>(lane)];
        o->child(0)->get<Sprite>()->order = m->order;
        return m;
    }

    // A hero placed on a cell, as the hero bar would place it.
    static Hero* place_hero(const std::string& name, int lane, int col) { return spawn_hero(name, lane, kCellX[col]); }
    static Hero* spawn_hero(const std::string& name, int lane, float x) {
        const float y = kLaneY[lane];
        Object* o = SmartPool::Spawn(templ(name), {x, y, 0});
        auto* h = o->get<Hero>();
        h->order = Field::HeroOrder(y);
        o->child(0)->get<Sprite>()->order = h->order;
        return h;
    }

    // Active pooled objects made from the named template, in the order the pool made them.
    static std::vector<Object*> alive(const std::string& name) {
        std::vector<Object*> out;
        for (Object* r : Engine::roots())
            if (r->name == name + "_pool")
                for (Object* c : r->children())
                    if (c->active_self()) out.push_back(c);
        return out;
    }
};

}  // namespace lw::test
