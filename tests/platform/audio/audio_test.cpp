// Audio: recipes become the PCM they describe, broken recipes say where they are broken, the
// game's sound lists point at real clips, and sources record and time what they play.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"
#include "platform/content/content_error.h"
#include "platform/core/log.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
// Frames in a second. The frame counts written out in the tests assume 44100, so that 0.5 s is
// 22050 frames.
constexpr int kRate = AudioClip::kSampleRate;

// --- reading PCM

struct Span {
    // Only a reference: the clip belongs to Audio, so a Span must not be used after
    // Audio::shutdown().
    const AudioClip& clip;
    double from, to;  // seconds
    // 0 is the only channel of a mono clip and the left one of a stereo clip.
    int channel = 0;

    // Hands f the samples of one channel in order, scaled so that 32767 becomes 1. The window
    // includes its first frame and excludes its last: 0.25 to 0.5 s reads frames 11025 to 22049.
    // An end past the clip is cut to the clip's length, and a start past it reads nothing.
    template <class F>
    void each(F f) const {
        auto a = static_cast<std::size_t>(from * kRate), b = std::min(clip.frames(), static_cast<std::size_t>(to * kRate));
        // Channels are interleaved, so in a stereo clip frame 3 of the right channel is sample 3 *
        // 2 + 1 = 7. Calling samples() is also what renders a clip that has not been rendered yet.
        for (std::size_t k = a; k < b; ++k) f(clip.samples()[k * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(channel)] / 32767.0);
    }
    double peak() const {
        double p = 0;
        each([&](double s) { p = std::max(p, std::abs(s)); });
        return p;
    }
    // The mean is taken over the samples really read, and an empty window gives 0 instead of a
    // division by zero.
    double rms() const {
        double sum = 0;
        int n = 0;
        each([&](double s) { sum += s * s, ++n; });
        return n ? std::sqrt(sum / n) : 0;
    }
    // Rising zero crossings per second: the frequency of a clean periodic wave.
    double frequency() const {
        int crossings = 0;
        double last = 0;
        // The comma keeps both steps in one statement: the test uses the previous sample, then
        // last moves on. As last starts at 0, the first sample of a window cannot count as a
        // crossing.
        each([&](double s) { crossings += last < 0 && s >= 0, last = s; });
        // Whole crossings over the length of the window, so the result moves in steps of 1 / (to -
        // from): 20 Hz for a window of 0.05 s. The tolerances of the tests must leave room for
        // that.
        return crossings / (to - from);
    }
    // Share of samples strictly above the one before, the first being compared with 0. Equal
    // neighbours count as not rising. The window must hold at least one sample, or the division
    // has no meaningful result.
    double rising_share() const {
        int up = 0, n = 0;
        double last = 0;
        each([&](double s) { up += s > last, ++n, last = s; });
        return static_cast<double>(up) / n;
    }
};

// Gives each test a headless Audio and an empty scratch folder of its own. Audio and Log are
// global, so TearDown has to put both back before the next test starts.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::set_quiet(true);
        Audio::init(true);
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folder.
        dir = fs::temp_directory_path() /
              ("lastwall-audio-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        Audio::shutdown();
        fs::remove_all(dir);
        Log::set_quiet(false);
    }

    fs::path write(const std::string& relative, const std::string& text) {
        fs::path file = dir / relative;
        fs::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a test loads the folder.
        std::ofstream(file) << text;
        return file;
    }
    // Loads a single recipe and returns its clip.
    const AudioClip& synth(const std::string& name, const std::string& recipe) {
        write(name + ".json", recipe);
        // This reads the whole folder, not just the new file. A clip name can be taken only once,
        // so a second call in the same test needs a shutdown or the removal of the earlier recipe
        // first.
        Audio::load_recipes(dir);
        const AudioClip* c = Audio::clip(name);
        EXPECT_NE(c, nullptr);
        return *c;
    }

    fs::path dir;
};

// --- sounds

TEST_F(AudioTest, SineVoiceHasItsPitchLengthAndVolume) {
    // With attack and release at 0 the sine is at full level from end to end, so its peak is the
    // volume of the recipe, and 0.5 s at 44100 gives the 22050 frames.
    const AudioClip& c = synth("tone", R"({"type": "sound", "volume": 0.5, "voices": [
        {"wave": "sine", "pitch": 441, "duration": 0.5, "envelope": {"attack": 0, "release": 0}}]})");
    EXPECT_EQ(c.name, "tone");
    EXPECT_EQ(c.channels, 1);
    EXPECT_EQ(c.frames(), 22050u);
    EXPECT_FLOAT_EQ(c.length(), 0.5f);
    EXPECT_NEAR(Span({c, 0, 0.5}).frequency(), 441, 4);
    EXPECT_NEAR(Span({c, 0, 0.5}).peak(), 0.5, 0.01);
}

// Expected figures of one wave form. At full scale a sine has an rms of 1/sqrt(2) = 0.707; a
// triangle, a saw and evenly spread noise have 1/sqrt(3) = 0.577; a square stays near 1
// throughout.
struct WaveCase {
    const char* wave;
    double rms;     // of a full-scale wave
    double rising;  // share of samples above the one before; < 0: not checked
    // Decides whether the recipe gets a pitch, and whether the frequency is checked against it or
    // only for being high.
    bool periodic;
};

class WaveformTest : public AudioTest, public ::testing::WithParamInterface<WaveCase> {};

TEST_P(WaveformTest, HasTheShapeOfItsName) {
    const WaveCase& w = GetParam();
    const std::string pitch = w.periodic ? R"("pitch": 441, )" : "";  // 441 Hz: a cycle of exactly 100 samples
    const AudioClip& c = synth("wave", std::string(R"({"type": "sound", "voices": [{"wave": ")") + w.wave + "\", " + pitch +
                                           R"("duration": 0.3, "envelope": {"attack": 0, "release": 0}}]})");
    // The window keeps 0.01 s away from both ends of the 0.3 s clip.
    Span s{c, 0.01, 0.29};
    EXPECT_NEAR(s.rms(), w.rms, 0.05);
    if (w.rising >= 0) {
        EXPECT_NEAR(s.rising_share(), w.rising, 0.05);
    }
    if (w.periodic) {
        EXPECT_NEAR(s.frequency(), 441, 8);
    } else {
        // Independent samples go from negative to positive in about one pair out of four, some
        // 11000 times a second, so 5000 clearly separates noise from a tone.
        EXPECT_GT(s.frequency(), 5000);
    }
}

// The last argument names each test after its wave, so the names must be unique and made of
// characters allowed in a test name. A saw falls once in its 100 samples and rises in the others,
// which is within 0.05 of 0.97. The square's rising share goes unchecked, as its level runs do not
// rise.
INSTANTIATE_TEST_SUITE_P(Waves, WaveformTest,
                         ::testing::Values(WaveCase{"sine", 0.707, 0.5, true}, WaveCase{"square", 0.98, -1, true},
                                           WaveCase{"triangle", 0.577, 0.5, true}, WaveCase{"saw", 0.577, 0.97, true},
                                           WaveCase{"noise", 0.577, 0.5, false}),
                         [](const auto& info) { return std::string(info.param.wave); });

TEST_F(AudioTest, NoisePitchIsHowOftenItTakesANewValue) {
    const AudioClip& c = synth("rumble", R"({"type": "sound", "voices": [{"wave": "noise", "pitch": 200, "duration": 1}]})");
    // New values 200 times a second, joined smoothly: it crosses zero at most that often.
    EXPECT_LT(Span({c, 0.1, 0.9}).frequency(), 200);
    // The lower bound rules out silence or a stuck value, which would pass the upper one.
    EXPECT_GT(Span({c, 0.1, 0.9}).frequency(), 20);
}

TEST_F(AudioTest, PitchSweepsFromFirstToLastValue) {
    const AudioClip& c = synth("sweep", R"({"type": "sound", "voices": [
        {"wave": "sine", "pitch": [2000, 500], "duration": 1, "envelope": {"attack": 0, "release": 0}}]})");
    // An exponential sweep is at 2000 * 4^-u at u of the way: about 1680 Hz around u = 1/8.
    EXPECT_NEAR(Span({c, 0.1, 0.15}).frequency(), 2000 * std::pow(0.25, 0.125), 60);
    // Here u is 0.875, which gives about 595 Hz. A linear sweep would be near 688 Hz here and 1812
    // Hz in the window before, outside both tolerances, so the two checks together fix the shape
    // of the sweep.
    EXPECT_NEAR(Span({c, 0.85, 0.9}).frequency(), 2000 * std::pow(0.25, 0.875), 30);
}

TEST_F(AudioTest, VoicesSitWhereTheyStartAndTheTailIsSilence) {
    const AudioClip& c = synth("late", R"({"type": "sound", "tail": 0.1, "voices": [
        {"wave": "sine", "pitch": 441, "start": 0.25, "duration": 0.25}]})");
    // Start 0.25, duration 0.25 and tail 0.1 add up to 0.6 s.
    EXPECT_NEAR(c.length(), 0.6, 1e-4);
    // Exactly 0, not merely quiet: nothing may be written before the voice starts, and the same
    // goes for the tail below.
    EXPECT_EQ(Span({c, 0, 0.25}).peak(), 0);
    EXPECT_GT(Span({c, 0.3, 0.45}).peak(), 0.9);
    EXPECT_EQ(Span({c, 0.5, 0.6}).peak(), 0);
}

TEST_F(AudioTest, EnvelopeRisesDecaysToSustainAndReleases) {
    // The release lies inside the duration of a sound's voice. The attack ends at 0.2 s, the decay
    // at 0.4 s, the sustain holds until 0.8 s and the release takes the last 0.2 s.
    const AudioClip& c = synth("adsr", R"({"type": "sound", "voices": [
        {"wave": "sine", "pitch": 441, "duration": 1,
         "envelope": {"attack": 0.2, "decay": 0.2, "sustain": 0.5, "release": 0.2}}]})");
    EXPECT_NEAR(Span({c, 0.095, 0.105}).peak(), 0.5, 0.04);  // half way up the attack
    EXPECT_NEAR(Span({c, 0.19, 0.21}).peak(), 1.0, 0.03);    // top of the attack
    EXPECT_NEAR(Span({c, 0.45, 0.75}).peak(), 0.5, 0.02);    // held at the sustain level
    // A quarter of the way through the release a straight line from 0.5 would still be at 0.375,
    // so this bound asks for a curve that falls faster at first.
    EXPECT_LT(Span({c, 0.85, 0.9}).peak(), 0.3);             // dying away in the release
    EXPECT_GT(Span({c, 0.85, 0.9}).peak(), 0.1);
    EXPECT_LT(Span({c, 0.995, 1.0}).peak(), 0.01);
}

TEST_F(AudioTest, AStruckNoteLetGoBeforeItHasDiedAwayRingsThroughItsRelease) {
    // With a duration of 0.3 s and a release of 0.2 s the note is let go at 0.1 s, half way down
    // its decay. The release has to start from the level reached there: starting from the sustain
    // level of 0 would cut the note off at once.
    const AudioClip& c = synth("short", R"({"type": "sound", "voices": [
        {"wave": "sine", "pitch": 441, "duration": 0.3,
         "envelope": {"attack": 0, "decay": 0.2, "sustain": 0, "release": 0.2}}]})");
    EXPECT_GT(Span({c, 0.2, 0.25}).peak(), 0.05);  // released at 0.1, silent only at 0.3
    EXPECT_LT(Span({c, 0.299, 0.3}).peak(), 0.01);
}

TEST_F(AudioTest, PanningMakesAStereoClip) {
    const AudioClip& c = synth("left", R"({"type": "sound", "voices": [
        {"wave": "sine", "pitch": 441, "duration": 0.2, "pan": -1}]})");
    EXPECT_EQ(c.channels, 2);
    // Frames count both channels together: 0.2 s is 8820 frames, whatever the number of channels.
    EXPECT_EQ(c.frames(), 8820u);
    EXPECT_GT(Span({c, 0, 0.2, 0}).peak(), 0.9);
    // A pan of -1 leaves nothing at all in the right channel, hence the exact 0.
    EXPECT_EQ(Span({c, 0, 0.2, 1}).peak(), 0);
}

TEST_F(AudioTest, RepeatsFadeAndStepThePitch) {
    // The copies start at 0, 0.2 and 0.4 s, so the clip ends at 0.5 s. Each is half as loud and
    // twice as high as the one before: the third peaks at 0.25 and sounds at 441 * 2 * 2 = 1764
    // Hz.
    const AudioClip& c = synth("echoes", R"({"type": "sound", "voices": [
        {"wave": "sine", "pitch": 441, "duration": 0.1, "envelope": {"attack": 0, "release": 0},
         "repeat": {"count": 3, "every": 0.2, "fade": 0.5, "pitch_step": 2}}]})");
    EXPECT_NEAR(c.length(), 0.5, 1e-4);
    EXPECT_NEAR(Span({c, 0.0, 0.1}).peak(), 1.0, 0.01);
    EXPECT_NEAR(Span({c, 0.2, 0.3}).peak(), 0.5, 0.01);
    EXPECT_NEAR(Span({c, 0.4, 0.5}).peak(), 0.25, 0.01);
    EXPECT_NEAR(Span({c, 0.4, 0.5}).frequency(), 1764, 30);
    // Each copy lasts 0.1 s of the 0.2 s between starts, so the gap must be empty.
    EXPECT_EQ(Span({c, 0.1, 0.2}).peak(), 0);
}

TEST_F(AudioTest, TheSameRecipeGivesTheSameSamplesEveryRun) {
    const std::string recipe = R"({"type": "sound", "voices": [
        {"wave": "noise", "pitch": [9000, 300], "duration": 0.3, "lowpass": [5000, 400]},
        {"wave": "saw", "pitch": 220, "duration": 0.3, "vibrato": {"rate": 6, "depth": 0.5}}]})";
    // Taken as a copy, because the shutdown below drops the clip that owns the samples.
    std::vector<int16_t> first = synth("poof", recipe).samples();
    Audio::shutdown();
    Audio::init(true);
    // The name must be the same again as well as the recipe, since noise is seeded from the name.
    EXPECT_EQ(synth("poof", recipe).samples(), first);
}

// --- music

constexpr const char* kSineInstrument = R"("instruments": {"flute": {"wave": "sine",
    "envelope": {"attack": 0.001, "decay": 0, "sustain": 1, "release": 0.2}}})";

TEST_F(AudioTest, NotesPlayAtTheirPitchAndTimeAndRestsAreSilent) {
    // 120 quarter notes a minute: a quarter lasts 0.5 s.
    const AudioClip& c = synth("tune", std::string(R"({"type": "music", "tempo": 120, )") + kSineInstrument + R"(,
        "tracks": [{"instrument": "flute", "gate": 0.8, "notes": "A4:1/4 R:1/4 | A5:1/2"}]})");
    // In music the release follows the held part. A5 starts at 1.0 s, is held for 0.8 of its 1.0 s
    // and rings for 0.2 s, so the piece ends at 2.0 s.
    EXPECT_NEAR(c.length(), 1.0 + 1.0 * 0.8 + 0.2, 1e-4);  // the last note's start, held part, release
    EXPECT_NEAR(Span({c, 0.05, 0.35}).frequency(), 440, 8);
    // A4 is held for 0.8 of 0.5 s and released for 0.2 s, so it is over at 0.6 s and the rest is
    // silent until A5 starts.
    EXPECT_EQ(Span({c, 0.61, 1.0}).peak(), 0);
    EXPECT_NEAR(Span({c, 1.05, 1.7}).frequency(), 880, 8);
}

TEST_F(AudioTest, ChordsArraysOfBarsRepeatsAndDotsAddUp) {
    // At this tempo the dotted quarter lasts 0.75 s, the eighth rest 0.25 s and the half note 1 s,
    // which makes the bar of 2 s. The two array entries follow each other as one line of notes,
    // and the repeat covers both.
    const AudioClip& c = synth("bars", std::string(R"({"type": "music", "tempo": 120, "loop": true, "volume": 0.2, )") +
                                           kSineInstrument + R"(,
        "tracks": [{"instrument": "flute", "gate": 1, "notes": ["C4+E4+G4:1/4.", "R:1/8 Bb3:1/2"], "repeat": 3}]})");
    // An exact count: a looping piece must end on the beat, so the release of the last note may
    // not lengthen it.
    EXPECT_EQ(c.frames(), static_cast<std::size_t>(3 * 2.0 * kRate));  // three bars of 2 s
    // One note alone peaks at the volume of 0.2, so anything above 0.3 needs notes added together.
    EXPECT_GT(Span({c, 0.1, 0.6}).peak(), 0.2 * 1.5) << "the three notes of the chord sound together";
    EXPECT_NEAR(Span({c, 1.1, 1.9}).peak(), 0.2, 0.01) << "a single note";
    // The third bar starts at 4 s and its Bb3 at 5 s.
    EXPECT_NEAR(Span({c, 5.1, 5.9}).frequency(), 233.1, 3) << "Bb3 of the third bar";
}

TEST_F(AudioTest, ALoopingPieceFoldsWhatRingsPastItsEndOntoItsBeginning) {
    // Loads one recipe and deletes its file, because the next load reads the folder again and
    // would find the name already taken. The clip stays in Audio, and can still be rendered after
    // its file is gone.
    auto piece = [&](const std::string& name, bool loop) -> const AudioClip& {
        write(name + ".json", std::string(R"({"type": "music", "tempo": 120, "loop": )") + (loop ? "true" : "false") + ", " +
                                  kSineInstrument + R"(, "tracks": [{"instrument": "flute", "gate": 1, "notes": "R:1/2 A4:1/2"}]})");
        Audio::load_recipes(dir);
        fs::remove(dir / (name + ".json"));
        return *Audio::clip(name);
    };
    const AudioClip& once = piece("once", false);
    const AudioClip& looped = piece("looped", true);
    // The rest takes 1 s, the note 1 s and its release 0.2 s. The looping piece keeps only the 2 s
    // of its notes.
    EXPECT_NEAR(once.length(), 2.2, 1e-4);
    EXPECT_NEAR(looped.length(), 2.0, 1e-4);
    EXPECT_EQ(Span({once, 0, 0.2}).peak(), 0);
    EXPECT_GT(Span({looped, 0, 0.05}).peak(), 0.2);  // the release of the last note
    // The folded release covers only the first 0.2 s. The remainder of the rest must stay empty.
    EXPECT_EQ(Span({looped, 0.3, 0.9}).peak(), 0);
}

TEST_F(AudioTest, EchoRepeatsATrackAfterItsDelayAtItsFeedback) {
    // At tempo 120 the sixteenth lasts 0.125 s and the echo's quarter 0.5 s, so copies start at
    // 0.5 s and 1.0 s with levels 0.5 and 0.5 * 0.5 = 0.25. The windows end just before each copy
    // does.
    const AudioClip& c = synth("echo", R"({"type": "music", "tempo": 120, "tail": 1,
        "instruments": {"blip": {"wave": "sine", "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}},
        "tracks": [{"instrument": "blip", "gate": 1, "notes": "A4:1/16", "echo": {"delay": "1/4", "feedback": 0.5}}]})");
    EXPECT_NEAR(Span({c, 0.0, 0.12}).peak(), 1.0, 0.02);
    EXPECT_EQ(Span({c, 0.13, 0.49}).peak(), 0);
    EXPECT_NEAR(Span({c, 0.5, 0.62}).peak(), 0.5, 0.02);
    EXPECT_NEAR(Span({c, 1.0, 1.12}).peak(), 0.25, 0.02);
}

// --- broken recipes

struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    const char* recipe;
    // A JSON Pointer to the faulty value, such as /voices/0/wave. It is empty when the fault
    // concerns the whole file.
    const char* pointer;
    const char* fault;  // a part of the fault's text
};

class BrokenRecipeTest : public AudioTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenRecipeTest, NamesTheFileThePointerAndTheFault) {
    const BrokenCase& b = GetParam();
    // A valid neighbour of the broken recipe. It must not turn up as a clip afterwards, whichever
    // of the two files is read first.
    write("good.json", R"({"type": "sound", "voices": [{"wave": "sine", "pitch": 440, "duration": 0.1}]})");
    // The subfolder also shows that the loader looks below the folder it is given.
    fs::path file = write("sub/broken.json", b.recipe);
    try {
        Audio::load_recipes(dir);
        // FAIL returns from the test body, so nothing after the try block runs when no error was
        // thrown.
        FAIL() << "loaded a broken recipe";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file, file);
        EXPECT_EQ(e.pointer, b.pointer);
        EXPECT_NE(e.fault.find(b.fault), std::string::npos) << e.fault;
        // A fault of the whole file (not JSON, too long) has no pointer to name.
        EXPECT_EQ(std::string(e.what()), file.string() + ": " + (*b.pointer ? std::string(b.pointer) + ": " : std::string()) + e.fault);
    }
    EXPECT_EQ(Audio::clip("good"), nullptr) << "a folder with a broken recipe adds nothing";
}

constexpr const char* kMusicHead = R"({"type": "music", "tempo": 120, "instruments": {"i": {"wave": "sine"}}, )";

// Rows whose reason is less plain: too_long starts its copies at 0, 20, 40, 60 and 80 s and would
// end at 100 s. In escaped_key the slash of "lead/2" is written ~1 in a JSON Pointer, giving
// lead~12. The count in huge_repeat_count is 2^64 - 1, which would read as -1 in a signed integer,
// so it has to be reported as written. The tracks of uneven_loop last 2 s and 1 s.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenRecipeTest,
    ::testing::Values(
        BrokenCase{"not_json", R"({"type": "sound",)", "", "not valid JSON"},
        BrokenCase{"not_an_object", "[1, 2]", "", "is an array, expected an object"},
        BrokenCase{"no_type", R"({"voices": []})", "/type", "is missing"},
        BrokenCase{"unknown_type", R"({"type": "noise"})", "/type", "is \"noise\", expected one of: sound, music"},
        BrokenCase{"no_voices", R"({"type": "sound"})", "/voices", "is missing"},
        BrokenCase{"empty_voices", R"({"type": "sound", "voices": []})", "/voices", "has 0 entries, expected 1 or more"},
        BrokenCase{"unknown_wave", R"({"type": "sound", "voices": [{"wave": "sinus", "pitch": 1, "duration": 1}]})",
                   "/voices/0/wave", "is \"sinus\", expected one of: sine, square"},
        BrokenCase{"no_pitch", R"({"type": "sound", "voices": [{"wave": "sine", "duration": 1}]})", "/voices/0/pitch", "is missing"},
        BrokenCase{"duration_text", R"({"type": "sound", "voices": [{"wave": "noise", "duration": "1"}]})",
                   "/voices/0/duration", "is \"1\", expected a number from 0.001 to 30"},
        BrokenCase{"negative_attack",
                   R"({"type": "sound", "voices": [{"wave": "noise", "duration": 1}, {"wave": "noise", "duration": 1, "envelope": {"attack": -1}}]})",
                   "/voices/1/envelope/attack", "is -1, expected 0 to 10"},
        BrokenCase{"misspelt_key", R"({"type": "sound", "voices": [{"wave": "noise", "duration": 1, "envelope": {"atack": 0.1}}]})",
                   "/voices/0/envelope/atack", "is not a key of this object, expected one of: \"attack\""},
        BrokenCase{"sweep_point", R"({"type": "sound", "voices": [{"wave": "sine", "pitch": [440, 0], "duration": 1}]})",
                   "/voices/0/pitch/1", "is 0, expected 1 to 20000"},
        BrokenCase{"too_long", R"({"type": "sound", "voices": [{"wave": "noise", "duration": 20, "repeat": {"count": 5, "every": 20}}]})",
                   "", "at most 60 s"},
        BrokenCase{"bad_note", "{\"type\": \"music\", \"tempo\": 120, \"instruments\": {\"i\": {\"wave\": \"sine\"}}, \"tracks\": [{\"instrument\": \"i\", \"notes\": \"A4:1/4 H4:1/4\"}]}",
                   "/tracks/0/notes", "note \"H4:1/4\""},
        BrokenCase{"bad_length_in_bar", "{\"type\": \"music\", \"tempo\": 120, \"instruments\": {\"i\": {\"wave\": \"sine\"}}, \"tracks\": [{\"instrument\": \"i\", \"notes\": [\"A4:1/4\", \"A4:x\"]}]}",
                   "/tracks/0/notes/1", "the length must look like"},
        BrokenCase{"unknown_instrument", "{\"type\": \"music\", \"tempo\": 120, \"instruments\": {\"i\": {\"wave\": \"sine\"}}, \"tracks\": [{\"instrument\": \"j\", \"notes\": \"A4:1\"}]}",
                   "/tracks/0/instrument", "is \"j\", expected one of the instruments: i"},
        BrokenCase{"escaped_key", R"({"type": "music", "tempo": 120, "instruments": {"lead/2": {"wave": "fizz"}}, "tracks": []})",
                   "/instruments/lead~12/wave", "is \"fizz\", expected one of"},
        BrokenCase{"uneven_loop", "{\"type\": \"music\", \"tempo\": 120, \"loop\": true, \"instruments\": {\"i\": {\"wave\": \"sine\"}}, \"tracks\": [{\"instrument\": \"i\", \"notes\": \"A4:1\"}, {\"instrument\": \"i\", \"notes\": \"A4:1/2\"}]}",
                   "/tracks/1", "every track of a looping piece lasts the same"},
        BrokenCase{"huge_repeat_count",
                   R"({"type": "sound", "voices": [{"wave": "noise", "duration": 0.1, "repeat": {"count": 18446744073709551615, "every": 0.1}}]})",
                   "/voices/0/repeat/count", "is 18446744073709551615, expected 1 to 64"},
        BrokenCase{"pitch_past_a_double",
                   R"({"type": "sound", "voices": [{"wave": "sine", "pitch": 1e999, "duration": 0.1}]})",
                   "/voices/0/pitch", "too large for a double"},
        BrokenCase{"tempo_zero", "{\"type\": \"music\", \"tempo\": 0, \"instruments\": {}, \"tracks\": []}", "/tempo", "is 0, expected 30 to 300"},
        BrokenCase{"bend_and_pitch", R"({"type": "music", "tempo": 120, "instruments": {"i": {"wave": "sine", "bend": 2, "pitch": 100}}, "tracks": []})",
                   "/instruments/i/pitch", "not both"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AudioTest, AClipNameIsTakenOnce) {
    fs::path first = write("a/hit.json", R"({"type": "sound", "voices": [{"wave": "noise", "duration": 0.1}]})");
    fs::path second = write("b/hit.json", R"({"type": "sound", "voices": [{"wave": "noise", "duration": 0.1}]})");
    try {
        Audio::load_recipes(dir);
        FAIL() << "two clips share a name";
    } catch (const ContentError& e) {
        // The error is laid on b/hit.json and its text names a/hit.json, so the files have to be
        // read in a fixed order, a before b.
        EXPECT_EQ(e.file, second);
        EXPECT_NE(e.fault.find(first.string()), std::string::npos) << e.fault;
    }
    fs::remove(second);
    // This load succeeds only if the failed one left no name behind.
    Audio::load_recipes(dir);
    EXPECT_THROW(Audio::load_recipes(dir), ContentError) << "a second load of the same clips";
}

TEST_F(AudioTest, AMissingFolderIsAContentError) {
    EXPECT_THROW(Audio::load_recipes(dir / "nowhere"), ContentError);
    EXPECT_EQ(Audio::clip("anything"), nullptr);
}

// --- rendering at the first need, and the rendered clips kept between runs

TEST_F(AudioTest, ReadingARecipeRendersNothingYetKnowsTheClipsShape) {
    // 0.2 s and a tail of 0.05 s make 11025 frames, and the pan makes two channels. The tune has
    // two quarters of 0.5 s, 44100 frames in one channel. Both shapes must be known from the
    // recipe alone.
    write("pan.json", R"({"type": "sound", "tail": 0.05, "voices": [{"wave": "saw", "pitch": 300, "duration": 0.2, "pan": 0.5}]})");
    write("tune.json", std::string(R"({"type": "music", "tempo": 120, "loop": true, )") + kSineInstrument +
                           R"(, "tracks": [{"instrument": "flute", "notes": "A4:1/4 R:1/4"}]})");
    Audio::load_recipes(dir);
    struct Shape {
        const char* name;
        int channels;
        std::size_t frames;
    };
    for (Shape want : {Shape{"pan", 2, 11025}, Shape{"tune", 1, 44100}}) {
        SCOPED_TRACE(want.name);
        const AudioClip& c = *Audio::clip(want.name);
        EXPECT_FALSE(c.rendered());
        EXPECT_EQ(c.channels, want.channels);
        EXPECT_EQ(c.frames(), want.frames);
        // The first call to samples() renders the clip, even through a const reference.
        const std::vector<int16_t>& samples = c.samples();
        EXPECT_TRUE(c.rendered());
        EXPECT_EQ(samples.size(), want.frames * static_cast<std::size_t>(want.channels));
        // Comparing addresses shows that the second call returns the same vector rather than a new
        // one.
        EXPECT_EQ(&c.samples(), &samples) << "rendered once";
    }
}

// What a kept clip's file holds before its samples: what they are, the recipe's key, a checksum.
constexpr std::size_t kHeader = 40;

// Plays through several starts of the game within one test: start() reads the recipes anew,
// samples() renders or reads the kept file, and the captured log tells which of the two happened.
class ClipCacheTest : public AudioTest {
protected:
    void SetUp() override {
        // Comes first, because it creates the folder that the paths below are built on.
        AudioTest::SetUp();
        // A sibling of the recipes folder, so that loading the recipes does not walk through the
        // kept files.
        cache = dir / "cache";
        Log::set_sink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); });
        write("recipes/buzz.json", kBuzz);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and has to go before the fixture does.
        Log::set_sink(nullptr);
        // The cache folder is a global setting. Left alone, it would name a folder that the base
        // class is about to delete.
        Audio::set_cache_dir({});
        AudioTest::TearDown();
    }
    // A fresh start: every clip read again, none rendered yet.
    const AudioClip& start() {
        // Drops all clips, so references from an earlier start() are dead from here on. Tests copy
        // the samples they want to compare later.
        Audio::shutdown();
        Audio::init(true);
        Audio::set_cache_dir(cache);
        Audio::load_recipes(dir / "recipes");
        // Cleared after loading, so that the lines hold only what is logged when samples are first
        // asked for.
        lines.clear();
        const AudioClip* c = Audio::clip("buzz");
        EXPECT_NE(c, nullptr);
        EXPECT_FALSE(c->rendered());
        return *c;
    }
    // A missing folder gives an empty list. The order of the files is not defined, so the tests
    // use the first entry only after checking that it is the only one.
    std::vector<fs::path> kept() const {
        std::vector<fs::path> files;
        if (fs::is_directory(cache))
            for (const auto& e : fs::directory_iterator(cache)) files.push_back(e.path());
        return files;
    }
    int said(LogLevel level, std::string_view part) const {
        int n = 0;
        // Adds 1 when the level matches and the text contains the part. An empty part is found in
        // every text, so it counts all lines of that level.
        for (const auto& [l, text] : lines) n += l == level && text.find(part) != std::string::npos;
        return n;
    }
    static std::string bytes_of(const fs::path& file) {
        // Binary mode keeps the bytes as they are, without any translation of line ends.
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Noise: its samples depend on the seed of the name, so a clip read back under another name
    // or from another recipe would not pass for it.
    static constexpr const char* kBuzz =
        R"({"type": "sound", "voices": [{"wave": "noise", "pitch": 3000, "duration": 0.1, "lowpass": 4000}]})";

    fs::path cache;
    std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST_F(ClipCacheTest, AClipRenderedOnceIsReadBackAtTheNextStartAndAnEditedRecipeReplacesIt) {
    // Asking for the samples renders the clip and writes its file. The copy outlives the next
    // start().
    const std::vector<int16_t> rendered = start().samples();
    EXPECT_EQ(said(LogLevel::Info, "\"buzz\" rendered in"), 1);
    ASSERT_EQ(kept().size(), 1u);
    const fs::path file = kept()[0];
    EXPECT_TRUE(file.filename().string().starts_with("buzz-")) << file;
    // 0.1 s of mono sound is 4410 samples or 8820 bytes, so the file has 8860 bytes with its
    // header.
    EXPECT_EQ(fs::file_size(file), kHeader + rendered.size() * sizeof(int16_t));

    EXPECT_EQ(start().samples(), rendered);
    EXPECT_EQ(said(LogLevel::Info, "rendered in"), 0) << "read from the cache, not rendered again";
    // The same path as before: reading a clip back neither renames its file nor adds a second one.
    EXPECT_EQ(kept(), std::vector<fs::path>{file});

    // Spaces change nothing that is heard, but the text is the key: rendered afresh, the old file goes.
    write("recipes/buzz.json", std::string(kBuzz) + "  ");
    EXPECT_EQ(start().samples(), rendered);
    EXPECT_EQ(said(LogLevel::Info, "\"buzz\" rendered in"), 1);
    // Still one file: the one made from the old text must be removed, or each edit would leave
    // another behind.
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_NE(kept()[0], file);

    // Without a cache folder nothing is kept and every start renders.
    Audio::shutdown();
    fs::remove_all(cache);
    // No cache folder is set after this init, and none may be left over from the earlier starts.
    // That is why start() names the folder again each time.
    Audio::init(true);
    Audio::load_recipes(dir / "recipes");
    lines.clear();
    EXPECT_EQ(Audio::clip("buzz")->samples(), rendered);
    EXPECT_EQ(said(LogLevel::Info, "\"buzz\" rendered in"), 1);
    EXPECT_TRUE(kept().empty());
}

// One way to spoil a kept file: a name for the test and the change to its bytes.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;  // on the file's bytes
    // gtest finds this function through the type of its argument and prints the name in a failure
    // instead of a dump of the object's bytes.
    friend void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }
};

class DamagedCacheTest : public ClipCacheTest, public ::testing::WithParamInterface<Damage> {};

// Renders a good file, spoils it, and starts twice: the first start must notice the damage and
// mend the file, the second must find nothing to complain about.
TEST_P(DamagedCacheTest, IsRenderedAfreshWithAWarningAndReplaced) {
    const std::vector<int16_t> rendered = start().samples();
    ASSERT_EQ(kept().size(), 1u);
    const fs::path file = kept()[0];
    const std::string good = bytes_of(file);
    std::string bytes = good;
    GetParam().apply(bytes);
    // Guards the test itself: a change that altered nothing would make all the checks below
    // meaningless.
    ASSERT_NE(bytes, good);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

    EXPECT_EQ(start().samples(), rendered);
    EXPECT_EQ(said(LogLevel::Warning, file.string()), 1) << "the damaged file is named";
    EXPECT_EQ(said(LogLevel::Info, "\"buzz\" rendered in"), 1);
    // EXPECT_TRUE on the comparison keeps a failure from printing thousands of binary characters,
    // as EXPECT_EQ would.
    EXPECT_TRUE(bytes_of(file) == good) << "replaced by a sound copy";

    EXPECT_EQ(start().samples(), rendered);
    // No warning and no "rendered in" line either, so the samples came from the file that was just
    // replaced.
    EXPECT_TRUE(lines.empty()) << "the copy is read back without a word";
}

// The offsets follow the header: the key is hit at byte 16, the frame count at 24, the checksum at
// 32, and the samples begin at 40. The row "longer" adds one silent sample and leaves everything
// before it intact, so only the length of the file gives it away; "sample_flipped" changes one
// bit, which only the checksum shows.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedCacheTest,
    ::testing::Values(Damage{"empty", [](std::string& b) { b.clear(); }},
                      Damage{"header_cut", [](std::string& b) { b.resize(kHeader / 2); }},
                      Damage{"samples_cut", [](std::string& b) { b.resize(b.size() - 3); }},
                      Damage{"longer", [](std::string& b) { b += std::string(2, '\0'); }},
                      Damage{"sample_flipped", [](std::string& b) { b[kHeader + 100] ^= 0x10; }},
                      Damage{"not_ours", [](std::string& b) { b[0] = 'X'; }},
                      Damage{"other_key", [](std::string& b) { b[16] ^= 1; }},
                      Damage{"other_frame_count", [](std::string& b) { b[24] ^= 1; }},
                      Damage{"checksum_flipped", [](std::string& b) { b[32] ^= 1; }},
                      Damage{"noise", [](std::string& b) {
                                 // A fixed pattern, so that a failure can be repeated: the bytes
                                 // run 7, 138, 13 and so on, each cut to 8 bits.
                                 for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 131 + 7);
                             }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(ClipCacheTest, AFolderThatCannotBeWrittenCostsOneWarningAndTheClipsStillPlay) {
    write("recipes/hum.json", R"({"type": "sound", "voices": [{"wave": "sine", "pitch": 220, "duration": 0.05}]})");
    // A file in the place of a parent folder makes creating the cache fail for any user. Taking
    // away write permission would not stop an administrator's account.
    write("blocker", "a file where the cache folder would be");
    // Replaces the path chosen in SetUp, and must come before start(), which passes it to Audio.
    cache = dir / "blocker" / "cache";
    const std::vector<int16_t> buzz = start().samples();
    // A second clip that also cannot be kept, without which "once, not once per clip" would prove
    // nothing.
    const std::vector<int16_t> hum = Audio::clip("hum")->samples();
    EXPECT_EQ(buzz.size(), Audio::clip("buzz")->frames());
    EXPECT_EQ(hum.size(), Audio::clip("hum")->frames());
    EXPECT_EQ(said(LogLevel::Warning, "cannot be kept in " + cache.string()), 1) << "once, not once per clip";
    EXPECT_EQ(said(LogLevel::Error, ""), 0);

    // The same samples as a run without a cache.
    Audio::shutdown();
    Audio::init(true);
    Audio::set_cache_dir({});
    Audio::load_recipes(dir / "recipes");
    EXPECT_EQ(Audio::clip("buzz")->samples(), buzz);
}

// --- the game's own sounds

class GameSoundsTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so its tests share one set of clips, and a clip rendered by
    // one test stays rendered for the next.
    static void SetUpTestSuite() {
        Log::set_quiet(true);
        Audio::init(true);
        Audio::load_recipes(fs::path(LASTWALL_SOURCE_ASSETS) / "sounds" / "clips");
        std::ifstream in(fs::path(LASTWALL_SOURCE_ASSETS) / "sounds" / "manager.json");
        manager = nlohmann::json::parse(in);
    }
    static void TearDownTestSuite() {
        Audio::shutdown();
        Log::set_quiet(false);
    }
    // at() throws when the list or the index is missing, which fails the test instead of reading a
    // wrong entry.
    static const AudioClip& listed(const char* list, std::size_t i) {
        const AudioClip* c = Audio::clip(manager.at(list).at(i).get<std::string>());
        EXPECT_NE(c, nullptr) << list << " " << i;
        return *c;
    }
    static nlohmann::json manager;
};
nlohmann::json GameSoundsTest::manager;

TEST_F(GameSoundsTest, EveryListHasItsLengthAndNamesRealClips) {
    struct List {
        const char* name;
        std::size_t min, max;
    };
    for (List list : {List{"player", 2, 3}, List{"enemy", 3, 4}, List{"effect", 13, 13}, List{"bg", 5, 5}}) {
        SCOPED_TRACE(list.name);
        // ASSERT, because the operator[] below would add a missing key to the shared manager and
        // so upset the count at the end.
        ASSERT_TRUE(manager.contains(list.name));
        const auto& names = manager[list.name];
        EXPECT_GE(names.size(), list.min);
        EXPECT_LE(names.size(), list.max);
        for (const auto& n : names) EXPECT_NE(Audio::clip(n.get<std::string>()), nullptr) << n;
    }
    // Together with the four names checked above, a size of 4 leaves no room for another list.
    EXPECT_EQ(manager.size(), 4u) << "only the four lists";
}

TEST_F(GameSoundsTest, ClipsLastAsLongAsWhatTheyMark) {
    for (std::size_t i = 0; i < manager["enemy"].size(); ++i) EXPECT_LT(listed("enemy", i).length(), 0.15f) << "hit " << i;
    // Hides the sample reader of the same name inside this test. Here min and max are seconds, and
    // both bounds are included.
    struct Span {
        const char* list;
        std::size_t index;
        float min, max;
    };
    for (Span s : {Span{"bg", 0, 16, 24}, Span{"bg", 1, 20, 30}, Span{"bg", 2, 1.5f, 3}, Span{"bg", 3, 1.5f, 3},
                   Span{"bg", 4, 1, 2}, Span{"effect", 0, 0.01f, 0.1f}, Span{"effect", 5, 0.7f, 1.5f}, Span{"effect", 9, 0.005f, 0.05f}}) {
        float length = listed(s.list, s.index).length();
        EXPECT_GE(length, s.min) << s.list << " " << s.index;
        EXPECT_LE(length, s.max) << s.list << " " << s.index;
    }
}

// Every clip of the game, as the synthesiser made it when all were rendered at start-up: its
// shape and an FNV-1a checksum of its samples' bytes. A clip rendered at its first play, in
// whatever order, must come out byte for byte the same. A recipe that is meant to sound different
// changes its line: the failure prints the new one.
struct ClipPrint {
    const char* name;
    int channels;
    // Per channel: a stereo clip has twice as many samples, and the checksum runs over all of
    // them.
    std::size_t frames;
    uint64_t checksum;
};

uint64_t checksum(const std::vector<int16_t>& samples) {
    uint64_t h = 14695981039346656037ull;
    for (int16_t s : samples) {
        // The cast comes first so that a negative sample gives exactly two bytes: -2 becomes
        // 0xfffe and is fed in as 0xfe, then 0xff. Taking the low byte first by arithmetic makes
        // the result the same on machines of either byte order. The multiplication wraps at 64
        // bits, as the checksum requires.
        const auto u = static_cast<uint16_t>(s);
        h = (h ^ (u & 0xffu)) * 1099511628211ull;
        h = (h ^ (u >> 8)) * 1099511628211ull;
    }
    return h;
}

TEST_F(GameSoundsTest, EveryClipRenderedAtItsFirstNeedHasTheSamplesItHadWhenAllWereRenderedAtStartUp) {
    const ClipPrint prints[] = {
        {"alarm_final_wave", 1, 63945, 0x730e123e092dd304ull},
        {"atk_axe", 1, 14112, 0x480443859bdaf7a9ull},
        {"atk_bow", 1, 12348, 0x8140175032a9e0bcull},
        {"atk_cannon", 1, 24255, 0x20b3babdb7b88151ull},
        {"atk_frost", 1, 19845, 0x3dd3447622a6e51dull},
        {"atk_holy", 1, 30870, 0x4794572f71b46f37ull},
        {"atk_lance", 1, 14112, 0x447c85f105389ce1ull},
        {"atk_magic", 1, 10143, 0x5c47d9d4bdfe7473ull},
        {"atk_sword", 1, 9702, 0x1be4e4394ebbddaaull},
        {"axe_chop", 1, 5424, 0x82122a1360b95c5aull},
        {"click", 1, 1544, 0xad6a447eb65cf318ull},
        {"coin_ding", 1, 20948, 0x77893870f1302c85ull},
        {"death_poof", 1, 16758, 0xf53b222ad2ac7849ull},
        {"hero_placed", 1, 14994, 0x59836adaef46b95cull},
        {"hit_punch", 1, 4851, 0x2c8b008f6d2e0b46ull},
        {"hit_slap", 1, 1985, 0xbf7ddfd5f0ee23f2ull},
        {"hit_thud", 1, 4410, 0x715180a659ad86a2ull},
        {"hit_thwack", 1, 3969, 0xfa41ada69d064ffbull},
        {"hurt_gasp", 1, 7938, 0x2b5577b458032034ull},
        {"hurt_oof", 1, 9702, 0x03a864ee06922215ull},
        {"hurt_ugh", 1, 11466, 0x5bcfba7b3faab66full},
        {"jingle_defeat", 2, 104958, 0xaa8dcc06f9e6847bull},
        {"jingle_victory", 2, 102312, 0xdd151777113fc450ull},
        {"music_battle", 2, 1128960, 0x4b6b46725892ce78ull},
        {"music_menu", 2, 882000, 0xfba47ea37f226310ull},
        {"nope", 1, 16317, 0xc6a326baac0b6478ull},
        {"pluck", 1, 7938, 0xd4e7f7b76265a9d5ull},
        {"reel_stop", 1, 5292, 0xef309321449bc3c3ull},
        {"reel_tick", 1, 662, 0x3dd63104689b5c1cull},
        {"reel_win", 1, 28224, 0x5c6cceaeb48706c7ull},
        {"refused", 1, 7717, 0x4d6de39098f2eb22ull},
        {"result_chime", 1, 30870, 0x8eb10bd993392dcdull},
        {"stake_clink", 1, 6836, 0x1e9000ac206ca90bull},
        {"wall_collapse", 1, 48510, 0xa31722abe487abc2ull},
    };
    std::vector<std::string_view> listed;
    for (const ClipPrint& p : prints) listed.push_back(p.name);
    // Compares order as well as content, so the table has to stay in the order of clip_names(),
    // and a new clip's line must go in its place.
    EXPECT_EQ(listed, Audio::clip_names()) << "a clip without its line, or a line without its clip";
    // Backwards, so that no clip is rendered in the order the start-up once rendered them.
    for (auto p = std::rbegin(prints); p != std::rend(prints); ++p) {
        const AudioClip* c = Audio::clip(p->name);
        ASSERT_NE(c, nullptr) << p->name;
        EXPECT_EQ(c->channels, p->channels) << p->name;
        EXPECT_EQ(c->frames(), p->frames) << p->name;
        // Stops here on a wrong size, where a differing checksum would say nothing more.
        ASSERT_EQ(c->samples().size(), p->frames * static_cast<std::size_t>(p->channels)) << p->name;
        const uint64_t sum = checksum(c->samples());
        char line[160];
        // Builds the line in the form the table uses, with the checksum padded to 16 digits, so
        // that it can be pasted in as it is.
        std::snprintf(line, sizeof line, "{\"%s\", %d, %zu, 0x%016llxull},", p->name, c->channels, c->frames(),
                      static_cast<unsigned long long>(sum));
        EXPECT_EQ(sum, p->checksum) << line;
    }
}

TEST_F(GameSoundsTest, HeroAttacksExistAndNothingClips) {
    for (const char* name : {"atk_sword", "atk_bow", "atk_magic", "atk_frost", "atk_cannon", "atk_lance", "atk_holy", "atk_axe"})
        EXPECT_NE(Audio::clip(name), nullptr) << name;
    for (std::string_view name : Audio::clip_names()) {
        const AudioClip& c = *Audio::clip(name);
        int full_scale = 0;
        // A single sample at either limit fails the clip: samples are scaled by 32767, so that is
        // where a wave too loud for its clip ends up.
        for (int16_t s : c.samples()) full_scale += s == 32767 || s == -32767;
        EXPECT_EQ(full_scale, 0) << name << " is clipped";
    }
}

// --- sources and records

class SourceTest : public AudioTest {
protected:
    // Two clips of known length for the sources: half lasts 0.5 s or 50 ticks, blip 0.05 s or 5
    // ticks. Both pointers stay valid until TearDown shuts Audio down.
    void SetUp() override {
        AudioTest::SetUp();
        write("half.json", R"({"type": "sound", "voices": [{"wave": "sine", "pitch": 440, "duration": 0.5}]})");
        write("blip.json", R"({"type": "sound", "voices": [{"wave": "sine", "pitch": 880, "duration": 0.05}]})");
        Audio::load_recipes(dir);
        half = Audio::clip("half");
        blip = Audio::clip("blip");
    }
    const AudioClip* half = nullptr;
    const AudioClip* blip = nullptr;
};

TEST_F(SourceTest, OneShotsOverlapAndAreRecordedWithSourceClipVolumeAndTick) {
    AudioSource effects("sound_eff");
    effects.set_volume(0.4f);
    Audio::set_tick(42);
    effects.play_one_shot(half);
    effects.play_one_shot(blip);
    // A null clip is ignored and leaves no record, hence the count of 2 below.
    effects.play_one_shot(nullptr);
    ASSERT_EQ(Audio::records().size(), 2u);
    const PlayRecord& a = Audio::records()[0];
    EXPECT_EQ(a.source, "sound_eff");
    EXPECT_EQ(a.clip, "half");
    EXPECT_FLOAT_EQ(a.volume, 0.4f);
    EXPECT_FALSE(a.loop);
    EXPECT_EQ(a.tick, 42u);
    EXPECT_EQ(Audio::records()[1].clip, "blip");
    EXPECT_FALSE(effects.is_playing()) << "one-shots are not the source's clip";
}

TEST_F(SourceTest, VolumeIsClampedAndAppliesWithoutRestarting) {
    AudioSource music("bg_music");
    music.set_clip(half);
    music.play();
    // Values outside 0 to 1 go to the nearer end. NaN needs a rule of its own, as it compares
    // false with both ends, and ends up as 0.
    for (auto [given, kept] : std::initializer_list<std::pair<float, float>>{{0.3f, 0.3f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}}) {
        music.set_volume(given);
        EXPECT_FLOAT_EQ(music.volume(), kept) << given;
    }
    EXPECT_TRUE(music.is_playing());
    // Still the one record of play(): changing the volume four times did not start the clip again.
    EXPECT_EQ(Audio::records().size(), 1u);
    music.set_volume(0.7f);
    music.play_one_shot(blip);
    EXPECT_FLOAT_EQ(Audio::records().back().volume, 0.7f);
}

TEST_F(SourceTest, PlayStartsFromTheBeginningAgainAndEndsWithTheClip) {
    AudioSource music("bg_music");
    music.play();
    EXPECT_TRUE(Audio::records().empty()) << "no clip, nothing played";
    music.set_clip(half);  // 0.5 s: 50 ticks
    Audio::set_tick(0);
    music.play();
    Audio::set_tick(30);
    // The first play would have ended at tick 50. Started again at 30, the clip now ends at 80, so
    // it is playing at 60 and already over at 80 itself.
    music.play();
    Audio::set_tick(60);
    EXPECT_TRUE(music.is_playing()) << "restarted at tick 30";
    Audio::set_tick(80);
    EXPECT_FALSE(music.is_playing());
    ASSERT_EQ(Audio::records().size(), 2u);
    EXPECT_EQ(Audio::records()[1].tick, 30u);
}

TEST_F(SourceTest, LoopPlaysUntilStoppedAndChangesAtTheNextPlay) {
    AudioSource loop("sound_loop");
    loop.set_clip(half);
    loop.set_loop(true);
    loop.play();
    EXPECT_TRUE(Audio::records().back().loop);
    Audio::set_tick(1000);
    EXPECT_TRUE(loop.is_playing());
    // The loop flag is read when a play starts, so this change takes effect only at the play()
    // after stop().
    loop.set_loop(false);
    EXPECT_TRUE(loop.is_playing()) << "the running play keeps looping";
    loop.stop();
    EXPECT_FALSE(loop.is_playing());
    loop.play();
    EXPECT_FALSE(Audio::records().back().loop);
    // The last play began at tick 1000 and lasts 50 ticks, so it is over by now.
    Audio::set_tick(1051);
    EXPECT_FALSE(loop.is_playing());
}

TEST_F(SourceTest, SettingAClipStopsTheSource) {
    AudioSource music("bg_music");
    music.set_clip(half);
    music.play();
    music.set_clip(blip);
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(music.clip(), blip);
}

TEST_F(SourceTest, RecordsOutliveTheirSourceAndKeepOnlyTheLatest) {
    {
        AudioSource gone("a_source_with_a_name_longer_than_any_small_string");
        gone.play_one_shot(blip);
    }
    // The source is gone by now, so the record must hold its own copy of the name. The length
    // makes sure the text was not stored inside the string object.
    EXPECT_EQ(Audio::records().front().source, "a_source_with_a_name_longer_than_any_small_string");
    AudioSource effects("sound_eff");
    // With the record of the destroyed source this makes one more than the capacity, so the last
    // play is the one that forces the oldest half out. What stays is the other half and the new
    // record.
    for (std::size_t i = 0; i < Audio::kRecordCapacity; ++i) {
        Audio::set_tick(i + 1);
        effects.play_one_shot(half);
    }
    // When the capacity was reached, the oldest half went: the first record and ticks 1 to 4095.
    ASSERT_EQ(Audio::records().size(), Audio::kRecordCapacity / 2 + 1);
    EXPECT_EQ(Audio::records().front().tick, Audio::kRecordCapacity / 2);
    EXPECT_EQ(Audio::records().back().tick, Audio::kRecordCapacity);
    Audio::clear_records();
    EXPECT_TRUE(Audio::records().empty());
}

// A window run with no usable device: a warning, then everything as headless.
TEST_F(SourceTest, WithoutADeviceTheGameRunsSilentAndStillRecords) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may no longer be good after setenv. The pointer is
    // still tested later, to tell a variable that was unset from one that was empty.
    std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "lastwall_no_such_driver", 1);
    std::vector<std::string> warnings;
    Log::set_sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    // A second init on top of the headless one from SetUp. The clips loaded before it must
    // survive, as half is played below.
    Audio::init(false);
    // Removed at once, since the sink refers to a local variable of this test.
    Log::set_sink(nullptr);
    if (before) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");

    EXPECT_FALSE(Audio::has_device());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("silent"), std::string::npos) << warnings[0];
    AudioSource music("bg_music");
    music.set_clip(half);
    music.play();
    // Without a device the playing state comes from the clip's length and the ticks, so it has to
    // answer as in a headless run.
    EXPECT_TRUE(music.is_playing());
    EXPECT_EQ(Audio::records().size(), 1u);
}

// The mixer side, through SDL's dummy driver: it consumes audio like a device without one.
TEST_F(SourceTest, ThroughTheMixerSourcesPlayStopAndRecordAsHeadless) {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    std::string saved = before ? before : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver is chosen during init, so the environment can be put back right after it.
    Audio::init(false);
    if (before) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    if (!Audio::has_device()) GTEST_SKIP() << "this SDL has no dummy audio driver";

    AudioSource music("bg_music"), loop("sound_loop"), effects("sound_eff");
    music.set_clip(half);
    music.set_loop(true);
    music.play();
    loop.set_clip(blip);
    loop.set_loop(true);
    loop.play();
    // The clips given up must be one-shots: the two looping sources are expected to go on playing
    // afterwards.
    for (int i = 0; i < 40; ++i) effects.play_one_shot(blip);  // more voices than channels: the oldest give way
    EXPECT_TRUE(music.is_playing());
    EXPECT_TRUE(loop.is_playing());
    music.set_volume(0.25f);
    EXPECT_TRUE(music.is_playing());
    music.stop();
    EXPECT_FALSE(music.is_playing());
    EXPECT_TRUE(loop.is_playing()) << "each source has a channel of its own";
    // One play each for music and loop and 40 one-shots. Those that gave way are still recorded.
    EXPECT_EQ(Audio::records().size(), 42u);
}

}  // namespace
}  // namespace lw
