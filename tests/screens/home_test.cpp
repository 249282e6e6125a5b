/*
 * Drives the home menu as a player would, with taps, drags and keys, and checks what then shows,
 * sounds, is logged or is stored. open_home also clears the audio records, so click counts start
 * from zero there. Progress and volumes are stored before the scene opens, because the menu is
 * checked against them right after its first tick. Popups take time to bounce in and out, so
 * checks of a settled popup follow a wait. The last part repeats a short visit with and without an
 * audio device to see which clips get rendered.
 */
#include "screens/GM_Home.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/Data.h"
#include "menu_fixture.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/frame/runner.h"
#include "platform/store/settings.h"

namespace lw {
namespace {

class HomeTest : public test::MenuTest {
protected:
    void open_home() {
        open("Home");
        Audio::clear_records();
    }
    // A tap returns after two input steps, while the popup is still moving, so the wait lets it
    // settle. A failed ASSERT inside tap ends only tap, and the test goes on.
    void show(const char* button) {
        tap(button);
        tick_seconds(kPopupSeconds);
    }
    static bool opened(const std::string& url) {
        const auto& urls = System::opened_urls();
        return std::find(urls.begin(), urls.end(), url) != urls.end();
    }
};

TEST_F(HomeTest, AFreshMenuPlaysTheMenuMusicWithFullVolumesAndLevelOne) {
    // Plain open, since open_home would clear the record of the menu music that this test looks
    // for.
    open("Home");
    EXPECT_EQ(text_of("txt_lv_adventure"), "Level 1 / 55");
    for (const char* bar : {"imgBarMusic", "imgBarSound"}) EXPECT_FLOAT_EQ(get<Image>(bar)->fill_amount, 1) << bar;
    const auto& r = Audio::records();
    ASSERT_FALSE(r.empty());
    EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](const PlayRecord& p) { return p.source == "bg_music" && p.clip == "music_menu"; }));
    EXPECT_TRUE(logged(LogLevel::Info, "1 - 1"));
    for (const char* popup : {"popup_option", "popup_quit", "popup_select_world", "bg_popup"}) EXPECT_FALSE(shown(popup)) << popup;
}

TEST_F(HomeTest, TheMusicBarDraggedToAQuarterIsStoredByOKAndShownByTheNextMenusAlsoAfterARestart) {
    open_home();
    show("showOption");
    drag("scrollMusic", 0.25f);
    GM_Sound* gm = GM_Sound::ins.get();
    EXPECT_NEAR(gm->volume_music, 0.25f, 1e-5f) << "the live volume follows the bar at once";
    EXPECT_NEAR(get<Image>("imgBarMusic")->fill_amount, 0.25f, 1e-5f);
    // The default of 1 covers a missing key, so only an early write of another volume fails here.
    // The -1 defaults after OK work the other way: a key that OK did not write reads as -1 and
    // fails.
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_music", 1), 1) << "nothing is stored before OK";
    EXPECT_FLOAT_EQ(gm->volume_sound, 1);

    tap("btOK");
    EXPECT_NEAR(Settings::get_float("voulum_music", -1), 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_sound", -1), 1);
    tick_seconds(kPopupSeconds);
    EXPECT_FALSE(shown("popup_option"));

    Engine::load_scene("Home");
    tick(2);
    EXPECT_NEAR(get<Scrollbar>("scrollMusic")->value(), 0.25f, 1e-5f);
    EXPECT_NEAR(get<Image>("imgBarMusic")->fill_amount, 0.25f, 1e-5f);

    // A restart: a new engine on the same save.
    Engine::reset();
    // Closing the store and opening it again on the same directory makes the values come from the
    // save and not from memory.
    Settings::close();
    Settings::open(save_dir);
    register_menu_scenes();
    open("Home");
    EXPECT_NEAR(get<Image>("imgBarMusic")->fill_amount, 0.25f, 1e-5f);
    EXPECT_NEAR(get<Scrollbar>("scrollMusic")->value(), 0.25f, 1e-5f);
    EXPECT_NEAR(GM_Sound::ins->volume_music, 0.25f, 1e-5f);
    EXPECT_FLOAT_EQ(get<Image>("imgBarSound")->fill_amount, 1);
}

TEST_F(HomeTest, StoredVolumesOutsideZeroToOneAreBroughtIntoRangeWhereverTheyAreRead) {
    struct Case {
        float stored, shown;
    };
    // Strays end at the nearer bound: 7.5 and INFINITY at 1, -2 and -INFINITY at 0. The last three
    // are in range and must come through unchanged, so a stored 0 is not taken for a missing
    // value.
    const Case cases[] = {{7.5f, 1}, {-2, 0}, {INFINITY, 1}, {-INFINITY, 0}, {0.4f, 0.4f}, {0, 0}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case is a fresh start of the game on a save that holds the stray volumes.
        Engine::reset();
        Tween::reset();
        Runner::install_systems();
        // Both volumes go in before open, because the checks right after it expect the bars and
        // the music's play to have them already in range.
        Settings::set_float("voulum_music", c.stored);
        Settings::set_float("voulum_sound", c.stored);
        register_menu_scenes();
        Audio::clear_records();
        open("Home");
        EXPECT_FLOAT_EQ(GM_Sound::ins->volume_music, c.shown);
        EXPECT_FLOAT_EQ(GM_Sound::ins->volume_sound, c.shown);
        EXPECT_FLOAT_EQ(get<Image>("imgBarMusic")->fill_amount, c.shown);
        EXPECT_FLOAT_EQ(get<Scrollbar>("scrollSound")->value(), c.shown);
        const auto& r = Audio::records();
        // The first play on bg_music is taken, so a start at the stray volume that was corrected
        // later would still fail.
        const auto music = std::find_if(r.begin(), r.end(), [](const PlayRecord& p) { return p.source == "bg_music"; });
        ASSERT_NE(music, r.end());
        EXPECT_FLOAT_EQ(music->volume, c.shown);
        // The options' OK stores the volume the player sees, not the stray value.
        show("showOption");
        tap("btOK");
        EXPECT_FLOAT_EQ(Settings::get_float("voulum_music", -1), c.shown);
    }
}

TEST_F(HomeTest, EveryPopupBouncesInThenDimsTheMenuAndCanBeClosed) {
    struct Case {
        const char* open;
        const char* close;
        const char* popup;
    };
    for (Case c : {Case{"showOption", "btOK", "popup_option"}, Case{"showQuit", "btNo", "popup_quit"},
                   Case{"showSelectWorld", "hideSelectWorld", "popup_select_world"}}) {
        SCOPED_TRACE(c.popup);
        open_home();
        tap(c.open);
        // The waits cut the bounce in two: after 0.2 s the popup is active with no dim yet, and
        // 0.25 s later, 0.45 s in all like kPopupSeconds, it stands at scale 1 over the dim.
        // Closing gets 0.25 s to bring the scale back to 0.
        tick_seconds(0.2f);
        EXPECT_TRUE(shown(c.popup));
        EXPECT_FALSE(shown("bg_popup")) << "the dim comes once the bounce is over";
        EXPECT_GT(find(c.popup)->local_scale().x, 0);
        tick_seconds(0.25f);
        EXPECT_TRUE(shown("bg_popup"));
        EXPECT_FLOAT_EQ(find(c.popup)->local_scale().x, 1);
        EXPECT_EQ(clicks(), 1);

        tap(c.close);
        tick_seconds(0.25f);
        EXPECT_FALSE(shown(c.popup));
        EXPECT_FALSE(shown("bg_popup"));
        EXPECT_FLOAT_EQ(find(c.popup)->local_scale().x, 0);
        EXPECT_EQ(clicks(), 2);
    }
}

// Escape asks to quit, and on the open quit popup closes it as No does, as on every other popup.
TEST_F(HomeTest, EscapeShowsTheQuitPopupAndOnTheOpenPopupClosesItAsNoDoes) {
    open_home();
    key("Escape");
    tick_seconds(kPopupSeconds);
    EXPECT_TRUE(shown("popup_quit"));
    key("Escape");
    tick_seconds(kPopupSeconds);
    EXPECT_FALSE(shown("popup_quit"));
    EXPECT_FALSE(Engine::quit_requested());
    EXPECT_EQ(clicks(), 2) << "the show and the hide, each with its click";
    key("Escape");
    tick_seconds(kPopupSeconds);
    EXPECT_TRUE(shown("popup_quit"));
    tap("btNo");
    tick_seconds(kPopupSeconds);
    EXPECT_FALSE(shown("popup_quit"));
    EXPECT_EQ(clicks(), 4);
}

TEST_F(HomeTest, QuitEndsTheRunWithCodeZeroAndNoClick) {
    open_home();
    show("showQuit");
    Audio::clear_records();
    tap("btQuit");
    EXPECT_TRUE(Engine::quit_requested());
    EXPECT_EQ(Engine::exit_code(), 0);
    EXPECT_EQ(clicks(), 0);
}

TEST_F(HomeTest, TheAdventureButtonStartsTheAdventureWorldsNextLevelAndTheLastOnceAllAreWon) {
    struct Case {
        int stored_next;
        const char* label;
        int cur_level;
    };
    // The stored number counts won levels, so it is also the zero-based index of the next one: 7
    // gives label 8 and current level 7. At 55 there is no next level, so both stop at the last,
    // label 55 and index 54.
    for (Case c : {Case{0, "Level 1 / 55", 0}, Case{7, "Level 8 / 55", 7}, Case{55, "Level 55 / 55", 54}}) {
        SCOPED_TRACE(c.stored_next);
        Data::setLevel(4, c.stored_next);
        open_home();
        EXPECT_EQ(text_of("txt_lv_adventure"), c.label);
        tap("btAdventure");
        EXPECT_EQ(Data::getMap(), 4);
        EXPECT_EQ(Data::getCurLevel(), c.cur_level);
        EXPECT_EQ(clicks(), 1);
    }
}

TEST_F(HomeTest, AScenePlannedButNotYetInTheGameLogsAnErrorAndTheMenuStays) {
    struct Case {
        const char* button;
        const char* scene;
    };
    // The fixture registers only the Loading, Home and Map scenes, so each of these three names is
    // unknown to the engine.
    for (Case c : {Case{"btAdventure", "Game"}, Case{"btShop", "Shop"}, Case{"btBet", "Bet"}}) {
        SCOPED_TRACE(c.button);
        open_home();
        log_lines.clear();
        tap(c.button);
        tick(2);
        EXPECT_TRUE(logged(LogLevel::Error, std::string("\"") + c.scene + "\""));
        EXPECT_EQ(Engine::current_scene(), "Home");
        EXPECT_EQ(clicks(), 1);
        tap("showQuit");
        tick_seconds(kPopupSeconds);
        EXPECT_TRUE(shown("popup_quit")) << "the menu still answers";
    }
}

TEST_F(HomeTest, RateAndPrivacyOpenTheAuthoredAddresses) {
    struct Case {
        const char* popup_button;  // nullptr: the button is on the menu itself
        const char* button;
        std::string url;
    };
    const AppSettings& a = AppSettings::get();
    for (const Case& c : {Case{nullptr, "btRate", a.store_url}, Case{nullptr, "btPrivate", a.privacy_url},
                          Case{"showQuit", "Bt_Rate", a.store_url}}) {
        SCOPED_TRACE(c.button);
        // Empties the list of opened addresses left by the case before. The size check of exactly
        // one relies on it, and together with opened it shows that no other address was asked for.
        System::reset();
        System::set_headless(true);
        open_home();
        if (c.popup_button) show(c.popup_button);
        tap(c.button);
        ASSERT_EQ(System::opened_urls().size(), 1u);
        EXPECT_TRUE(opened(c.url));
        // Whether or not a browser came up, the address is on the screen in words.
        tick_seconds(kPopupSeconds);
        EXPECT_TRUE(shown("popup_link"));
        EXPECT_EQ(text_of("txt_link"), c.url);
        key("Escape");
        tick_seconds(kPopupSeconds);
        EXPECT_FALSE(shown("popup_link")) << "the back key closes it as OK does";
        // With Bt_Rate the link popup was opened from the quit popup, so one Escape must close
        // just the link: popup_quit and bg_popup stay. From the menu's own buttons neither may
        // show, so Escape has not asked to quit either.
        EXPECT_EQ(shown("popup_quit"), c.popup_button != nullptr) << "and only it";
        EXPECT_EQ(shown("bg_popup"), c.popup_button != nullptr) << "the quit popup keeps its dim";
    }
}

// The options' gear is plainly a picture: no button, no face of one, and a tap on it does nothing.
TEST_F(HomeTest, TheGearOfTheOptionsIsADecorationThatTakesNoTap) {
    open_home();
    show("showOption");
    // get also returns nullptr when no such object exists; the sprite check on the next line reads
    // the same object and so proves that it is there and merely has no Button.
    EXPECT_EQ(get<Button>("btSetting"), nullptr);
    EXPECT_EQ(get<Image>("btSetting")->sprite, "icon_settings");
    Audio::clear_records();
    tap("btSetting");
    tick_seconds(kPopupSeconds);
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(shown("popup_option"));
    EXPECT_EQ(Engine::current_scene(), "Home");
}

TEST_F(HomeTest, TheDevelopmentKeyBShowsComingSoon) {
    open_home();
    key("B");
    const Object* message = nullptr;
    for (Object* o : find("Canvas")->children())
        if (o->name.rfind("txt_floating", 0) == 0 && o->active_in_hierarchy()) message = o;
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->get<Text>()->text, "coming soon");
    EXPECT_EQ(one_shots("nope"), 1);
}

// A clip is rendered when a device first plays it, and not before: the menu's music at the menu's
// first tick, the click at the first tap, never the battle's music. Headless, the same plays are
// recorded and nothing is rendered at all.
class FirstPlayTest : public HomeTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        Audio::init(true);  // closes the device before the next test
        HomeTest::TearDown();
    }
};

TEST_P(FirstPlayTest, RendersAClipAtItsFirstPlayThroughADeviceOnly) {
    const bool device = GetParam();
    // Fresh clips, none rendered, read as a start-up reads them.
    Audio::shutdown();
    // The pointer later only tells whether the variable was set. Its text is copied at once,
    // because setenv may overwrite or move what getenv pointed to.
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    // SDL reads the variable when its audio starts, so it must be in place before init; the dummy
    // driver needs no sound hardware. Directly after init the variable is put back, or removed if
    // it was not set.
    if (device) ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::init(!device);
    if (before) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    if (device && !Audio::has_device()) GTEST_SKIP() << "this SDL has no dummy audio driver";
    test::load_sound_lists();
    for (std::string_view name : Audio::clip_names()) EXPECT_FALSE(Audio::clip(name)->rendered()) << name;

    // Lists the rendered names in the order clip_names gives them. The comparisons below go by
    // position, so the expected click stands before music_menu.
    auto rendered = [] {
        std::vector<std::string_view> names;
        for (std::string_view name : Audio::clip_names())
            if (Audio::clip(name)->rendered()) names.push_back(name);
        return names;
    };
    using Names = std::vector<std::string_view>;
    open("Home");
    EXPECT_TRUE(GM_Sound::ins->bg_music.is_playing());
    EXPECT_EQ(rendered(), (device ? Names{"music_menu"} : Names{}));
    tick(10);
    EXPECT_EQ(rendered(), (device ? Names{"music_menu"} : Names{})) << "nothing more until something else plays";

    show("showOption");
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(rendered(), (device ? Names{"click", "music_menu"} : Names{}));
    show("btOK");
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(rendered(), (device ? Names{"click", "music_menu"} : Names{})) << "a clip is rendered once";
    // Checked headless too, where the list above is empty, so the length cannot have come from
    // rendering.
    EXPECT_EQ(Audio::clip("music_menu")->frames(), 882000u) << "its length was known before it was rendered";
}

INSTANTIATE_TEST_SUITE_P(Output, FirstPlayTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ThroughADevice" : "Headless"; });

}  // namespace
}  // namespace lw
