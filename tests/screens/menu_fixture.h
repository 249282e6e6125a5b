#pragma once
// The menu scenes on a fresh headless engine, with the real sounds, animations and addresses, and
// a finger that taps, drags and presses keys as a player would.
#include <string>
#include <string_view>

#include "audio/GM_Sound.h"
#include "audio/game_content.h"
#include "platform/core/system.h"
#include "platform/ui/ui.h"
#include "scenes/MenuScenes.h"
#include "screens/AppSettings.h"
#include "support/engine_fixture.h"

namespace lw::test {

class MenuTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        load_sound_lists();
        for (const char* a : {"button", "touch_effect", "floating_text", "loading_screen"}) load_animation(a);
        AppSettings::load(assets_dir() / "settings.json");
        System::reset();
        System::set_headless(true);
        register_menu_scenes();
    }

    static void register_menu_scenes() {
        register_loading_scene();
        register_home_scene();
        register_map_scene();
    }

    // Opens a scene and runs its first tick.
    void open(const char* scene) {
        Engine::open_scene_now(scene);
        tick();
    }

    static Object* find(std::string_view name) { return Engine::find("**/" + std::string(name)); }
    template <class T>
    static T* get(std::string_view name) {
        Object* o = find(name);
        return o ? o->get<T>() : nullptr;
    }
    static std::string text_of(std::string_view name) {
        const Text* t = get<Text>(name);
        return t ? t->text : "<no text " + std::string(name) + ">";
    }
    static bool shown(std::string_view name) {
        const Object* o = find(name);
        return o && o->active_in_hierarchy();
    }

    // Presses at the centre of the control and lets go in the next tick.
    void tap(std::string_view name) {
        Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->active_in_hierarchy()) << name << " is not on screen";
        const Vec2 at = o->get<UIRect>()->canvas_rect().centre();
        press(at);
        release(at);
    }
    // Presses at the control's centre, drags to a fraction of its width and lets go.
    void drag(std::string_view name, float fraction) {
        Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        const Rect r = o->get<UIRect>()->canvas_rect();
        const Vec2 to{r.x + fraction * r.w, r.centre().y};
        press(r.centre());
        InputEvents move;
        move.pointer.push_back({InputEvents::PointerEvent::Move, to});
        Runner::step(move);
        release(to);
    }
    void key(const char* name) {
        InputEvents e;
        e.keys_down.push_back(name);
        Runner::step(e);
    }

    // One-shots of a clip on the effects source since the last clear_records().
    static int one_shots(std::string_view clip) {
        int n = 0;
        for (const auto& r : Audio::records())
            if (r.source == "sound_eff" && r.clip == clip) ++n;
        return n;
    }
    static int clicks() { return one_shots("click"); }

    static constexpr float kPopupSeconds = 0.45f;  // a popup's bounce in, with a little to spare

private:
    static void press(Vec2 at) {
        InputEvents e;
        e.pointer.push_back({InputEvents::PointerEvent::Down, at});
        Runner::step(e);
    }
    static void release(Vec2 at) {
        InputEvents e;
        e.pointer.push_back({InputEvents::PointerEvent::Up, at});
        Runner::step(e);
    }
};

}  // namespace lw::test
