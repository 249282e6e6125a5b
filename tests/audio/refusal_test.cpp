#include "audio/EffectRefuse.h"

#include <cmath>
#include <functional>
#include <string>

#include "command/command_fixture.h"
#include "foundation/Data.h"

namespace lw::test {
namespace {

class RefusalTest : public CommandTest {
protected:
    // The largest sideways shake of the control over the next ticks, and whether it is still when
    // its 0.2 s are over.
    struct Shake {
        float widest = 0;
        bool still_after = false;
        float press_scale = 1;
    };
    Shake watch(const std::string& control) {
        Shake s;
        Object* o = find(control);
        for (int i = 0; i < 25 && o; ++i) {
            s.widest = std::max(s.widest, std::fabs(o->anim_offset.x));
            s.press_scale = std::max(s.press_scale, o->anim_scale.x);
            tick();
        }
        s.still_after = o && o->anim_offset.x == 0;
        return s;
    }
};

// Every tap the game turns down is answered with the refusal sound and a short shake of what was
// tapped, and still does nothing else.
TEST_F(RefusalTest, ARefusedTapSoundsAndShakesTheControlAndDoesNothingElse) {
    struct Case {
        const char* what;
        std::function<void()> setup;  // brings the screen to the moment of the tap
        std::function<void()> tap;
        const char* control;                      // what shakes
        std::function<bool()> nothing_happened;
        bool disabled;                            // a disabled button shows no press feedback
    };
    const Case cases[] = {
        {"a locked level card",
         [this] {
             Settings::set_int("map", 0);
             open(scene_names::kMap);
         },
         [this] { tap("btPlay3"); }, "btPlay3",
         [] { return Engine::current_scene() == scene_names::kMap && Data::getCurLevel() == 0; }, true},
        {"GO with no hero chosen",
         [this] {
             battle(0, 0);
             to_selection();
         },
         [this] { tap("bt_Done"); }, "bt_Done", [] { return shown("panel_chose_hero"); }, true},
        {"a slot too dear",
         [this] {
             play({kArcher});
             coin().setStartCoin(price(kArcher) - 1);
         },
         [this] { tap("bt_hero_0"); }, "bt_hero_0", [] { return !bar().isBuildHero; }, false},
        {"a slot cooling down",
         [this] {
             play({kArcher});
             bar().setIsCoolDown(true);  // as from the first wave on
             place(0, 2, 2);
         },
         [this] { tap("bt_hero_0"); }, "bt_hero_0", [] { return !bar().isBuildHero; }, false},
        {"the axe on an empty cell",
         [this] { play({kArcher}); },
         [this] { chop_at(cell_at(4, 4)); }, "btCaiRiu",
         [] { return !bar().isDigHero && one_shots("axe_chop") == 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        tick(20);  // the controls have settled from being shown
        Audio::clear_records();
        c.tap();
        EXPECT_EQ(one_shots("refused"), 1);
        EXPECT_EQ(one_shots("nope"), 0) << "the ruby warning is another sound";
        const Shake s = watch(c.control);
        EXPECT_GT(s.widest, 3.f) << "it shakes";
        EXPECT_TRUE(s.still_after) << "for 0.2 s";
        if (c.disabled) {
            EXPECT_EQ(s.press_scale, 1.f) << "no press feedback on a disabled button";
        }
        EXPECT_TRUE(c.nothing_happened());
    }
}

}  // namespace
}  // namespace lw::test
