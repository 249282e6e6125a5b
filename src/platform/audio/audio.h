#pragma once
// Audio: clips synthesised from small JSON recipes (assets/sounds/README.md describes the format),
// read and checked at start-up and rendered when first played, and sources that play them through
// SDL_mixer. A clip rendered once may be kept in a cache folder, so the next start plays it at once.
//
// Headless runs open no device; every start is recorded either way (records()), so tests see what
// a window run would have played. A window run that finds no audio device logs a warning and
// behaves as headless: the game still runs, silently.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// A clip's shape is known as soon as its recipe has been read; its samples are made the first time
// something needs them (a play through a device), so a start-up reads every recipe but renders
// none, and a headless run renders nothing at all.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    using Render = std::function<std::vector<int16_t>()>;

    AudioClip() = default;
    // A clip of these samples, interleaved left, right when stereo.
    AudioClip(std::string name, int channels, std::vector<int16_t> samples);
    // A clip of frames frames whose samples render makes, when they are first asked for.
    AudioClip(std::string name, int channels, std::size_t frames, Render render);

    std::string name;
    int channels = 1;

    std::size_t frames() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / kSampleRate; }  // seconds
    // Interleaved left, right when stereo; frames() * channels of them. Renders on the first call.
    const std::vector<int16_t>& samples() const;
    bool rendered() const { return !render_; }

private:
    std::size_t frames_ = 0;
    mutable std::vector<int16_t> samples_;
    mutable Render render_;
};

// The names point into storage that lives as long as the program, so keeping a record never
// allocates and a record outlives the source that made it.
struct PlayRecord {
    std::string_view source;
    std::string_view clip;
    float volume;
    bool loop;
    uint64_t tick;
};

class Audio {
public:
    // Only the latest records are kept (the oldest half goes when this many are held), so a long
    // run never grows memory or allocates while it plays.
    static constexpr std::size_t kRecordCapacity = 8192;

    static void init(bool headless);
    // Stops everything, closes the device and forgets every clip, record and the cache folder.
    static void shutdown();
    static bool has_device();

    // Reads and checks every *.json recipe under dir (recursively); a clip is named after its
    // file's stem. Nothing is added unless every recipe is sound: a broken one throws ContentError
    // naming the file, the JSON pointer and the fault, as does a name that is already taken. The
    // clips are rendered when first needed (AudioClip::samples).
    static void load_recipes(const std::filesystem::path& dir);
    // Where rendered clips are kept between runs, keyed by their recipe's text and the
    // synthesiser's version; empty keeps none. A file there that is damaged is rendered afresh and
    // replaced; a folder that cannot be written costs a warning and the clips play all the same.
    static void set_cache_dir(const std::filesystem::path& dir);
    // The sounds folder of the user's cache ($XDG_CACHE_HOME/lastwall/sounds, or
    // ~/.cache/lastwall/sounds); empty in a browser, which renders at every start.
    static std::filesystem::path default_cache_dir();
    static const AudioClip* clip(std::string_view name);  // nullptr when unknown
    static std::vector<std::string_view> clip_names();   // sorted

    static void set_tick(uint64_t tick);  // the engine tells the tick, for records and headless timing
    static uint64_t tick();
    static const std::vector<PlayRecord>& records();  // what was started, in order
    static void clear_records();
};

// One per role: music, one-shots, a loop. Non-copyable: a source owns what it is playing.
class AudioSource {
public:
    explicit AudioSource(std::string name);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    std::string_view name() const { return name_; }

    // Clamped to [0, 1]; applies at once to its clip and to its one-shots still sounding.
    void set_volume(float v);
    float volume() const { return volume_; }

    // A new voice that overlaps whatever else is sounding; nullptr plays nothing.
    void play_one_shot(const AudioClip* clip);

    // Setting a clip stops the source, as swapping the tape would.
    void set_clip(const AudioClip* clip);
    const AudioClip* clip() const { return clip_; }
    // Takes effect at the next play().
    void set_loop(bool loop) { loop_ = loop; }
    bool loop() const { return loop_; }

    void play();  // from the beginning, also when already playing; no clip plays nothing
    void stop();
    bool is_playing() const;

private:
    bool holds_channel() const;

    std::string_view name_;
    float volume_ = 1;
    const AudioClip* clip_ = nullptr;
    bool loop_ = false;
    bool playing_ = false;
    bool playing_loop_ = false;  // the loop flag of the current play, as set_loop waits for the next
    uint64_t started_tick_ = 0;
    int channel_ = -1;           // the device channel its clip plays on, claimed at the first play
    uint64_t channel_session_ = 0;
};

}  // namespace lw
