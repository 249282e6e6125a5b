/*
 * Checks that floating messages live and vanish independently, return to a pool for reuse, and
 * sound a warning. The fixture builds a small scene with sound, a canvas and the controller, and
 * the tests then read the messages from the canvas's children. Sounds and the animation clip must
 * be loaded before the scene opens.
 */
#include "command/FloatingTextController.h"

#include <vector>

#include "audio/game_content.h"
#include "command/FloatingText.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace lw {
namespace {

class FloatingTextTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::load_sound_lists();
        test::load_animation("floating_text");
        Engine::register_scene("Messages", [] {
            GM_Sound::create_in_scene();
            Object* canvas = Engine::create("Canvas");
            canvas->add<Canvas>();
            FloatingTextController::create_in_scene(*canvas, {0, 40});
        });
        Engine::open_scene_now("Messages");
        tick();  // the controller publishes itself when it starts
    }
    static std::vector<Object*> messages_on_screen() {
        std::vector<Object*> out;
        // Messages waiting for reuse are inactive, so the active check keeps them out of the
        // count.
        for (Object* o : Engine::find("Canvas")->children())
            if (o->get<FloatingText>() && o->active_in_hierarchy()) out.push_back(o);
        return out;
    }
    static int ticks_of_clip() {
        // The cast cuts off the fraction, so half is added to round: 114.9999 would become 114 but
        // gives 115.
        return static_cast<int>(Animations::get("floating_text")->find("float")->length * 100 + 0.5f);
    }
};

TEST_F(FloatingTextTest, TwoMessagesInARowEachVanishAfterTheirOwnClip) {
    FloatingTextController* c = FloatingTextController::ins.get();
    ASSERT_NE(c, nullptr);
    c->CreateFloatingText("first");
    tick(30);
    c->CreateFloatingText("second");
    auto shown = messages_on_screen();
    ASSERT_EQ(shown.size(), 2u) << "the second does not cut the first short";
    EXPECT_NE(shown[0], shown[1]);
    // Kept as a copy because shown is filled again below, when the reused message is compared with
    // these two.
    const std::vector<Object*> first_two = shown;
    EXPECT_EQ(shown[0]->get<Text>()->text, "first");
    EXPECT_EQ(shown[1]->get<Text>()->text, "second");
    EXPECT_EQ(shown[0]->local_position(), Engine::find("**/trans_txt")->local_position());

    const int life = ticks_of_clip();
    // The first message is already 30 ticks old. For a clip of 100 ticks this waits 69, leaving
    // the first at 99 and the second at 69; the next tick ends the first, and 30 more end the
    // second.
    tick(life - 30 - 1);
    EXPECT_EQ(messages_on_screen().size(), 2u);
    tick(1);
    ASSERT_EQ(messages_on_screen().size(), 1u);
    EXPECT_EQ(messages_on_screen()[0]->get<Text>()->text, "second");
    tick(29);
    EXPECT_EQ(messages_on_screen().size(), 1u);
    tick(1);
    EXPECT_TRUE(messages_on_screen().empty());

    // Both went back to the pool: the next message reuses one of them, on the canvas.
    c->CreateFloatingText("again");
    shown = messages_on_screen();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0] == first_two[0] || shown[0] == first_two[1]);
    EXPECT_EQ(shown[0]->get<Text>()->text, "again");
    EXPECT_EQ(shown[0]->parent(), Engine::find("Canvas"));
}

TEST_F(FloatingTextTest, EachMessagePlaysTheWarningSoundAndBShowsComingSoon) {
    InputEvents b;
    // The message here comes from the key alone, with no call to the controller.
    b.keys_down.push_back("B");
    Runner::step(b);
    auto shown = messages_on_screen();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->get<Text>()->text, "coming soon");
    int warnings = 0;
    for (const auto& r : Audio::records()) warnings += r.source == "sound_eff" && r.clip == "nope";
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace lw
