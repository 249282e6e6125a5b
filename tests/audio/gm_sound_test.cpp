/*
 * Checks the sound manager by what it leaves behind: play records in Audio, values in Settings,
 * the state of its sources and warnings in the log. Opening the Menu scene creates a manager,
 * which publishes itself in GM_Sound::ins, takes over the stored volumes and outlives later scene
 * changes, while Quiet creates none. Effects and jingles play on sound_eff, loops on sound_loop
 * and music on bg_music, so the tests sort records by source. Check_Sound, play_sound and
 * play_music depend on that manager and are silent without one.
 */
#include "audio/GM_Sound.h"

#include <fstream>
#include <string>
#include <vector>

#include "audio/Check_Sound.h"
#include "audio/Sounds.h"
#include "audio/game_content.h"
#include "platform/content/content_error.h"
#include "platform/store/settings.h"

namespace lw {
namespace {

class GMSoundTest : public test::EngineTest {
protected:
    // Scenes are only registered here, not opened, so a test can still write Settings before a
    // manager exists to read them. The clip lists are loaded before any manager is created.
    void SetUp() override {
        EngineTest::SetUp();
        test::load_sound_lists();
        Engine::register_scene("Menu", [] { GM_Sound::create_in_scene(); });
        Engine::register_scene("Quiet", [] {});
    }
    // Opens the scene at once, without a tick, and returns the published manager. If an earlier
    // one is still alive, that is the one returned, not the copy the scene makes.
    GM_Sound* open_menu() {
        Engine::open_scene_now("Menu");
        return GM_Sound::ins.get();
    }
    // The records of one source, oldest first.
    static std::vector<PlayRecord> played_on(std::string_view source) {
        // The result holds copies, so it stays usable after Audio::clear_records.
        std::vector<PlayRecord> out;
        for (const auto& r : Audio::records())
            if (r.source == source) out.push_back(r);
        return out;
    }
    // Authored while switched off, as a template would be, then enabled.
    static Object* with_check_sound(const char* name, const char* clip, bool loop) {
        Object* o = Engine::create(name);
        o->set_active(false);
        auto* cs = o->add<Check_Sound>();
        cs->clip = Audio::clip(clip);
        cs->isLoop = loop;
        // Switching on only now means the first enable already finds clip and isLoop set.
        o->set_active(true);
        return o;
    }
    static int managers() {
        int n = 0;
        for (Object* r : Engine::roots())
            if (r->get<GM_Sound>() && !r->is_destroyed()) ++n;
        return n;
    }
};

TEST_F(GMSoundTest, TheFirstManagerPublishesItselfAndKeepsTheStoredVolumes) {
    // The volumes must be stored before open_menu, because the manager takes them over when it is
    // created.
    Settings::set_float("voulum_music", 0.3f);
    Settings::set_float("voulum_sound", 0.6f);
    GM_Sound* gm = open_menu();
    ASSERT_NE(gm, nullptr);
    // The default of -1 tells a missing key from a stored 0. The first manager leaves 0 here, and
    // a later copy leaves 1.
    EXPECT_EQ(Settings::get_int("isSound", -1), 0);
    EXPECT_FLOAT_EQ(gm->volume_music, 0.3f);
    EXPECT_FLOAT_EQ(gm->volume_sound, 0.6f);
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_music"), 0.3f) << "creation must not store 1.0 over the choice";
    gm->setBgSound(0);
    gm->PlaySound("effect", 0);
    auto music = played_on("bg_music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].clip, "music_menu");
    EXPECT_FLOAT_EQ(music[0].volume, 0.3f);
    EXPECT_TRUE(music[0].loop) << "the music pieces loop";
    auto effects = played_on("sound_eff");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].clip, "click");
    EXPECT_FLOAT_EQ(effects[0].volume, 0.6f);
}

// The manager falls back to 1.0 without storing it, so a missing key goes on meaning that no
// volume was chosen.
TEST_F(GMSoundTest, WithNothingStoredTheVolumesAreFullAndNotWritten) {
    GM_Sound* gm = open_menu();
    EXPECT_FLOAT_EQ(gm->volume_music, 1.0f);
    EXPECT_FLOAT_EQ(gm->bg_music.volume(), 1.0f);
    EXPECT_FLOAT_EQ(gm->sound_loop.volume(), 1.0f);
    EXPECT_FALSE(Settings::has_key("voulum_music"));
    EXPECT_FALSE(Settings::has_key("voulum_sound"));
}

TEST_F(GMSoundTest, TheManagerOutlivesScenesAndCopiesRemoveThemselves) {
    GM_Sound* gm = open_menu();
    gm->setBgSound(0);
    // The music is started before the change and looked at after it, with no new setBgSound in
    // between. The tick lets the requested scene change take place.
    Engine::load_scene("Quiet");
    tick();
    ASSERT_TRUE(GM_Sound::ins);
    EXPECT_EQ(GM_Sound::ins.get(), gm);
    EXPECT_TRUE(gm->bg_music.is_playing()) << "music carries on across the change";

    Engine::load_scene("Menu");
    tick(2);
    EXPECT_EQ(GM_Sound::ins.get(), gm);
    EXPECT_EQ(managers(), 1);
    EXPECT_EQ(Settings::get_int("isSound", -1), 1);
    // One record in total, the one from before both scene changes, shows that neither the change
    // nor the copy started the piece again.
    EXPECT_EQ(played_on("bg_music").size(), 1u) << "the copy must not touch the music";
}

// A restart is a new run over the same store: the volume chosen in the options is heard again.
TEST_F(GMSoundTest, AChosenVolumeHoldsAfterARestart) {
    GM_Sound* gm = open_menu();
    gm->setVoulumeMusic(0.3f);
    // Saving writes both volumes, so the sound volume is stored as 1.0 although only the music was
    // changed.
    gm->saveVoulume();
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_music"), 0.3f);
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_sound"), 1.0f);

    // The reset ends the manager, so gm must not be used again until open_menu assigns it below.
    // Systems and scenes have to be set up anew, while Settings keeps its values and so plays the
    // part of the saved file.
    Engine::reset();
    Runner::install_systems();
    EXPECT_FALSE(GM_Sound::ins);
    Engine::register_scene("Menu", [] { GM_Sound::create_in_scene(); });
    gm = open_menu();
    ASSERT_NE(gm, nullptr);
    gm->setBgSound(0);
    EXPECT_FLOAT_EQ(played_on("bg_music").back().volume, 0.3f);
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_music"), 0.3f);
}

TEST_F(GMSoundTest, VolumeOperations) {
    GM_Sound* gm = open_menu();
    // The sound volume governs the effects source and the loop source together, and the music
    // source stays at 1.0.
    gm->setVoulumeSound(0.4f);
    EXPECT_FLOAT_EQ(gm->sound_eff.volume(), 0.4f);
    EXPECT_FLOAT_EQ(gm->sound_loop.volume(), 0.4f);
    EXPECT_FLOAT_EQ(gm->bg_music.volume(), 1.0f);
    // The jingles are one-shots on the effects source and follow the effects volume.
    gm->PlaySound("bg", 2);
    EXPECT_EQ(played_on("sound_eff").back().clip, "jingle_victory");
    EXPECT_FLOAT_EQ(played_on("sound_eff").back().volume, 0.4f);

    gm->setVoulumeMusic(0.2f);
    gm->saveVoulume();
    // Only the stored values go back to 1.0. The live music volume stays at 0.2, so the two differ
    // until something saves or a new manager reads them.
    gm->resetVoulume();
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_music"), 1.0f);
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_sound"), 1.0f);
    EXPECT_FLOAT_EQ(gm->volume_music, 0.2f) << "reset leaves the live volumes alone";
    EXPECT_FLOAT_EQ(gm->bg_music.volume(), 0.2f);
}

TEST_F(GMSoundTest, ClipAddresses) {
    struct Case {
        const char* type;
        int index;
        const char* clip;  // nullptr: nothing plays
    };
    // The type picks a list and the index a clip in it. The effect list has 13 clips, so 12 is its
    // last index and 13 plays nothing, as does a negative index in a known list. A type that
    // matches no list plays hurt_oof whatever the index: "Effect" with 3 and "sound" with 99 give
    // the same clip, and the first shows that case matters.
    const Case cases[] = {
        {"effect", 0, "click"},     {"effect", 6, "nope"},       {"effect", 12, "result_chime"},
        {"enemy", 3, "hit_thud"},   {"player", 2, "hurt_gasp"},  {"bg", 4, "alarm_final_wave"},
        {"Effect", 3, "hurt_oof"},  {"sound", 99, "hurt_oof"},   {"", -1, "hurt_oof"},
        {"effect", 13, nullptr},    {"bg", -1, nullptr},         {"player", 3, nullptr},
    };
    GM_Sound* gm = open_menu();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.index));
        Audio::clear_records();
        gm->PlaySound(c.type, c.index);
        auto played = played_on("sound_eff");
        if (!c.clip) {
            EXPECT_TRUE(played.empty());
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, c.clip);
    }
}

// Each named sound plays the catalog clip its name says, through the one call that plays sounds
// and music; with no manager in the scene the call is silent.
TEST_F(GMSoundTest, NamedSoundsPlayTheCatalogsClipsAndNeedNoManager) {
    open_menu();
    for (const Sound& s : sounds::kAll) {
        SCOPED_TRACE(std::string(s.clip));
        Audio::clear_records();
        play_sound(s);
        auto played = played_on("sound_eff");
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, s.clip);
    }
    play_music(sounds::kMusicBattle);
    EXPECT_EQ(played_on("bg_music").back().clip, "music_battle");

    // Leaving the Menu scene does not remove the manager, so it is destroyed by hand, and the tick
    // completes the removal before ins is checked.
    Engine::open_scene_now("Quiet");
    Engine::destroy(&GM_Sound::ins->object());
    tick();
    ASSERT_FALSE(GM_Sound::ins);
    Audio::clear_records();
    play_sound(sounds::kClick);
    play_sound(Audio::clip("click"));
    play_music(sounds::kMusicMenu);
    EXPECT_TRUE(Audio::records().empty());
}

TEST_F(GMSoundTest, AMissingAddressIsReportedOnce) {
    GM_Sound* gm = open_menu();
    // Counts only warnings that mention GM_Sound, so other log lines cannot change the result.
    auto warnings = [this] {
        int n = 0;
        for (auto& l : log_lines)
            if (l.level == LogLevel::Warning && l.text.find("GM_Sound") != std::string::npos) ++n;
        return n;
    };
    gm->PlaySound("effect", 40);
    gm->PlaySound("effect", 40);
    gm->setBgSound(40);
    // Three calls give two warnings: "effect" 40 is reported on its first use only, and
    // setBgSound(40) counts as a separate address, "bg" 40.
    EXPECT_EQ(warnings(), 2);
    EXPECT_TRUE(logged(LogLevel::Warning, "\"bg\" 40"));
    EXPECT_FALSE(gm->bg_music.is_playing());
}

TEST_F(GMSoundTest, SetBgSoundRestartsTheSamePiece) {
    GM_Sound* gm = open_menu();
    gm->setBgSound(0);
    // The ticks in between give the two records different tick numbers, so the second can be told
    // from the first.
    tick(50);
    gm->setBgSound(0);
    auto music = played_on("bg_music");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[1].clip, "music_menu");
    EXPECT_GT(music[1].tick, music[0].tick);
    gm->setBgSound(1);
    EXPECT_EQ(played_on("bg_music").back().clip, "music_battle");
    EXPECT_EQ(gm->bg_music.clip(), Audio::clip("music_battle"));
}

TEST_F(GMSoundTest, LoopAndHitSounds) {
    GM_Sound* gm = open_menu();
    gm->LoopSound("effect", 5);
    ASSERT_EQ(played_on("sound_loop").size(), 1u);
    EXPECT_TRUE(played_on("sound_loop")[0].loop);
    EXPECT_TRUE(gm->sound_loop.is_playing());
    gm->StopSoundLoop();
    EXPECT_FALSE(gm->sound_loop.is_playing());

    Audio::clear_records();
    // Each round plays an enemy hit and then a hero hit, 40 records in all. Even positions must
    // therefore come from the enemy list and odd ones from the player list. Which clip of the list
    // was taken is left open, so a varying choice passes too.
    for (int i = 0; i < 20; ++i) {
        gm->enemyHit();
        gm->heroHit();
    }
    auto played = played_on("sound_eff");
    ASSERT_EQ(played.size(), 40u);
    for (size_t i = 0; i < played.size(); ++i) {
        const auto& list = i % 2 ? gm->player : gm->enemy;
        bool from_list = false;
        for (const AudioClip* c : list) from_list = from_list || c->name == played[i].clip;
        EXPECT_TRUE(from_list) << played[i].clip;
    }
}

TEST_F(GMSoundTest, CheckSoundPlaysOnEveryEnableAndStopsOnlyALoop) {
    GM_Sound* gm = open_menu();
    Object* once = with_check_sound("Once", "coin_ding", false);
    Object* looping = with_check_sound("Looping", "reel_tick", true);
    // Both objects play once on the effects source when enabled, the looping one included. What
    // isLoop changes shows on disabling, where it stops the manager's loop source.
    EXPECT_EQ(played_on("sound_eff").size(), 2u);

    // Starts a loop that belongs to neither object, to see which of them stops it.
    gm->LoopSound("effect", 5);
    once->set_active(false);
    EXPECT_TRUE(gm->sound_loop.is_playing()) << "a non-looping Check_Sound leaves the loop alone";
    once->set_active(true);
    EXPECT_EQ(played_on("sound_eff").size(), 3u);
    EXPECT_EQ(played_on("sound_eff").back().clip, "coin_ding");
    looping->set_active(false);
    EXPECT_FALSE(gm->sound_loop.is_playing());
}

TEST_F(GMSoundTest, CheckSoundWithoutAManagerIsSilent) {
    Engine::open_scene_now("Quiet");
    // The loop flag is set so that switching off also goes through the stopping of a loop with no
    // manager there.
    Object* o = with_check_sound("Once", "coin_ding", true);
    o->set_active(false);
    EXPECT_TRUE(Audio::records().empty());
}

TEST_F(GMSoundTest, BrokenListsNameTheFileThePointerAndTheFault) {
    struct Case {
        const char* json;
        const char* pointer;
        const char* fault;
    };
    // The pointer leads to the faulty value and is empty when the whole document is at fault. In
    // the third case "click" and "pluck" are accepted and the unknown clip is the third entry,
    // hence /effect/2.
    const Case cases[] = {
        {"[1, 2]", "", "expected an object"},
        {R"({"player": [], "enemy": [], "effect": []})", "/bg", "is missing"},
        {R"({"player": [], "enemy": [], "effect": ["click", "pluck", "no_such_clip"], "bg": []})", "/effect/2", "no_such_clip"},
        {R"({"player": [3], "enemy": [], "effect": [], "bg": []})", "/player/0", "is 3, expected a string"},
        {R"({"player": [)", "", "not valid JSON"},
    };
    const auto file = save_dir / "manager.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The temporary stream is closed at the end of this statement, so the loader reads the
        // complete text. Each case overwrites the file of the one before.
        std::ofstream(file) << c.json;
        try {
            GM_Sound::load_clip_lists(file);
            // Reached only if the loader did not throw. It records a failure and the remaining
            // cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file, file);
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.fault;
        }
    }
    // Some cases hold lists that are valid in themselves, so the loader must not replace the
    // loaded lists until the whole file has been accepted.
    EXPECT_EQ(GM_Sound::clip_lists().effect.size(), 13u) << "a broken file leaves the loaded lists as they were";
    EXPECT_THROW(GM_Sound::load_clip_lists(save_dir / "missing.json"), ContentError);
}

}  // namespace
}  // namespace lw
