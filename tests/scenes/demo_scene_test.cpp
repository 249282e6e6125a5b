/*
 * Opens the Demo scene on the engine fixture and drives it with fixed frames and pointer events,
 * checking what a player would see and hear. Sounds, animations and the scene's registration must
 * be in place before the scene opens, so SetUp does them in that order and then runs one frame.
 * The tests read positions, sprites and texts from the live objects, and count sounds in the audio
 * records, which grow as the scene plays.
 */
#include "scenes/DemoScene.h"

#include <set>
#include <string>

#include "audio/GM_Sound.h"
#include "audio/game_content.h"
#include "platform/frame/draw.h"
#include "platform/render/graphics.h"
#include "platform/store/settings.h"
#include "platform/ui/ui.h"

namespace lw {
namespace {

// The Demo scene played frame by frame, as a player would see it.
class DemoSceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::load_sound_lists();
        for (const char* a : {"button", "touch_effect", "demo_walker"}) test::load_animation(a);
        register_demo_scene(test::assets_dir());
        Engine::open_scene_now("Demo");
        tick();
    }
    void tap(const char* path) {
        Object* o = Engine::find(path);
        ASSERT_NE(o, nullptr) << path;
        Rect r;
        ASSERT_TRUE(screen_rect_of(*o, Canvas::screen(), r));
        InputEvents down, up;
        down.pointer.push_back({InputEvents::PointerEvent::Down, r.centre()});
        up.pointer.push_back({InputEvents::PointerEvent::Up, r.centre()});
        Runner::step(down);
        Runner::step(up);
    }
    // Adds up the matching records, each comparison counting as 0 or 1, so the result covers the
    // whole test so far and not just the latest tap.
    static int played(std::string_view source, std::string_view clip) {
        int n = 0;
        for (const auto& r : Audio::records()) n += r.source == source && r.clip == clip;
        return n;
    }
};

TEST_F(DemoSceneTest, MonstersWalkTheirLanesSwappingFeet) {
    Object* grunt = Engine::find("monster_grunt");
    ASSERT_NE(grunt, nullptr);
    const float x0 = grunt->position().x;
    const float y0 = grunt->position().y;
    std::set<std::string> frames;
    for (int i = 0; i < 200; ++i) {
        tick();
        frames.insert(grunt->get<Sprite>()->sprite);
    }
    // The 200 frames stand for 2 seconds, and at 0.8 units a second to the left the grunt ends 1.6
    // units from its start.
    EXPECT_NEAR(grunt->position().x, x0 - 0.8f * 2.0f, 0.02f);
    EXPECT_FLOAT_EQ(grunt->position().y, y0);
    EXPECT_EQ(frames, (std::set<std::string>{"monster_grunt", "monster_grunt_b"}));
    // Lower lanes are drawn over upper ones.
    Object* runner = Engine::find("monster_runner");
    ASSERT_NE(runner, nullptr);
    EXPECT_GT(runner->get<Sprite>()->order, grunt->get<Sprite>()->order);
}

TEST_F(DemoSceneTest, AWalkerLeavingOnTheLeftComesBackOnTheRight) {
    Object* charger = Engine::find("monster_charger");
    ASSERT_NE(charger, nullptr);
    float lowest = charger->position().x, highest = lowest;
    for (int i = 0; i < 1000; ++i) {
        tick();
        lowest = std::min(lowest, charger->position().x);
        highest = std::max(highest, charger->position().x);
    }
    EXPECT_GE(lowest, -7.5f);
    EXPECT_LE(highest, 7.5f);
    // Both bounds above would also hold for a walker that hardly moved. A span of more than 10
    // units shows that it crossed the field.
    EXPECT_GT(highest - lowest, 10.0f) << "it went round";
}

TEST_F(DemoSceneTest, TheMenuMusicPlaysThroughTheSoundManager) {
    ASSERT_TRUE(GM_Sound::ins);
    EXPECT_EQ(played("bg_music", "music_menu"), 1);
    EXPECT_TRUE(GM_Sound::ins->bg_music.is_playing());
}

TEST_F(DemoSceneTest, ATapClicksAndFloatsAPlusOneThatGoesBackToThePool) {
    tap("Canvas/TapButton");
    EXPECT_EQ(played("sound_eff", "click"), 1);
    Object* text = Engine::find("Canvas/txt_plus_one_00");
    ASSERT_NE(text, nullptr) << "the floating text lives on the canvas";
    EXPECT_TRUE(text->active_in_hierarchy());
    EXPECT_EQ(text->get<Text>()->text, "+1");
    EXPECT_LT(text->local_scale().x, 1.0f);
    const float y_start = text->local_position().y;
    EXPECT_EQ(Engine::find("eff_touch_pool")->child_count(), 1) << "the tap also shows a touch ring";

    tick(40);
    EXPECT_FLOAT_EQ(text->local_scale().x, 1.0f);
    EXPECT_LT(text->local_position().y, y_start) << "it rises";

    tap("Canvas/TapButton");
    EXPECT_NE(Engine::find("Canvas/txt_plus_one_01"), nullptr) << "a second tap while the first floats";

    // By now the first text has gone back to the pool, and the 50 frames after the check return
    // the second as well. The pool hands out the one returned last, so the third tap takes 01
    // again and no 02 is made.
    tick(70);
    EXPECT_FALSE(text->active_self());
    tick(50);
    tap("Canvas/TapButton");
    EXPECT_EQ(played("sound_eff", "click"), 3);
    EXPECT_TRUE(Engine::find("Canvas/txt_plus_one_01")->active_self()) << "the last returned is reused";
    EXPECT_EQ(Engine::find("Canvas/txt_plus_one_02"), nullptr);
}

TEST_F(DemoSceneTest, EnteringAgainKeepsOneSoundManager) {
    GM_Sound* gm = GM_Sound::ins.get();
    Engine::load_scene("Demo");
    tick(3);
    EXPECT_EQ(GM_Sound::ins.get(), gm);
    int managers = 0;
    for (Object* r : Engine::roots()) managers += r->get<GM_Sound>() != nullptr;
    EXPECT_EQ(managers, 1);
    // The default of -1 tells a setting that was never stored from one stored as 0.
    EXPECT_EQ(Settings::get_int("isSound", -1), 1);
    tap("Canvas/TapButton");
    // A second manager left over from loading the scene again could play the click twice, so
    // exactly one is expected.
    EXPECT_EQ(played("sound_eff", "click"), 1);
}

}  // namespace
}  // namespace lw
