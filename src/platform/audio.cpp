/*
 * Plays sound clips and records their starts, with or without a device. Loading turns a folder of
 * recipes into clips owned by one shared State, and sources hold plain pointers to them. Starting
 * a sound first adds a record, then, when a device is open, goes to a mixer channel: a source
 * keeps one dedicated channel for its clip, while a one-shot takes whichever channel the mixer
 * returns. Where a source has no channel, its playing state is worked out from the tick, so
 * set_tick has to keep advancing.
 */
#include "platform/audio.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "platform/audio_synth.h"
#include "platform/content_error.h"
#include "platform/content_json.h"
#include "platform/log.h"
#include "platform/sdl/sdl_audio.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using sdl::MixerDevice;

struct LoadedClip {
    std::unique_ptr<AudioClip> clip;  // stable address: sources hold plain pointers to clips
    fs::path file;
};

struct State {
    bool device = false;
    uint64_t tick = 0;
    // Bumped whenever the device may have changed, so a source forgets a channel of an old one.
    uint64_t session = 1;
    std::map<std::string, LoadedClip, std::less<>> clips;
    std::vector<PlayRecord> records;
    // Indexed by channel number; nullptr marks a channel free to claim. An owner keeps its entry
    // through stop(), until it is destroyed or the session changes.
    std::array<const AudioSource*, MixerDevice::kDedicated> dedicated{};
    // The source that last started a one-shot on each channel. An entry stays after its sound has
    // ended, so a match alone does not prove that it is still sounding.
    std::array<const AudioSource*, MixerDevice::kChannels> one_shot{};
    bool warned_no_channel = false;
};

// Never destroyed: sources owned by objects that are torn down at exit may still reach it.
State& state() {
    static State& s = *new State;
    return s;
}

// Names that records point at. Never shrinks: a record may outlive its source or its clip.
std::string_view intern(std::string_view name) {
    static auto& names = *new std::set<std::string, std::less<>>;
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    // Set nodes do not move when others are added, so a returned view keeps pointing at the same
    // characters.
    return *it;
}

void record(std::string_view source, const AudioClip& clip, float volume, bool loop) {
    auto& records = state().records;
    if (records.capacity() < Audio::kRecordCapacity) records.reserve(Audio::kRecordCapacity);
    // Dropping half at once makes the shift of the remaining records rare; dropping one would
    // shift the whole list at every play once it was full.
    if (records.size() == Audio::kRecordCapacity)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(Audio::kRecordCapacity / 2));
    records.push_back({source, intern(clip.name), volume, loop, state().tick});
}

void forget_channels() {
    State& s = state();
    // Makes holds_channel() false for every source that claimed a channel earlier, without having
    // to reach the sources themselves.
    ++s.session;
    s.dedicated.fill(nullptr);
    s.one_shot.fill(nullptr);
}

uint64_t ticks_to_play(const AudioClip& clip) {
    // 100 ticks a second: a clip still sounds during every tick that starts before its end.
    return (clip.frames() * 100 + AudioClip::kSampleRate - 1) / AudioClip::kSampleRate;
}

std::vector<fs::path> recipe_files(const fs::path& dir) {
    std::vector<fs::path> files;
    try {
        if (!fs::is_directory(dir)) throw ContentError(dir, "", "is not a folder of sound recipes");
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
        }
    } catch (const fs::filesystem_error& e) {
        throw ContentError(dir, "", e.what());
    }
    // Sorted, so the same folder always fails on the same file first.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void Audio::init(bool headless) {
    State& s = state();
    MixerDevice::close();
    forget_channels();
    s.device = !headless && MixerDevice::open();
    s.records.clear();
    s.tick = 0;
    s.warned_no_channel = false;
    if (s.device) {
        // Clips survive a second init, so those loaded earlier are prepared again for the newly
        // opened device.
        for (const auto& [name, loaded] : s.clips) MixerDevice::prepare(*loaded.clip);
    }
}

void Audio::shutdown() {
    State& s = state();
    MixerDevice::close();
    forget_channels();
    s.device = false;
    // Frees the clips, so pointers got from clip() must not be used after this.
    s.clips.clear();
    s.records.clear();
    s.tick = 0;
}

bool Audio::has_device() { return state().device; }

void Audio::load_recipes(const fs::path& dir) {
    State& s = state();
    auto began = std::chrono::steady_clock::now();
    // Collected apart from the loaded clips, so that an exception at any file leaves those
    // unchanged.
    std::map<std::string, LoadedClip, std::less<>> fresh;
    for (const fs::path& file : recipe_files(dir)) {
        std::string name = file.stem().string();
        auto taken = s.clips.find(name);
        if (taken != s.clips.end()) throw ContentError(file, "", "the clip name \"" + name + "\" is taken by " + taken->second.file.string());
        // Names come from the stem alone, so a/hit.json and b/hit.json under one folder clash
        // here.
        auto twin = fresh.find(name);
        if (twin != fresh.end()) throw ContentError(file, "", "the clip name \"" + name + "\" is taken by " + twin->second.file.string());
        auto clip = std::make_unique<AudioClip>(synthesise_recipe(load_content_json(file), file, name));
        fresh.emplace(std::move(name), LoadedClip{std::move(clip), file});
    }
    std::size_t count = fresh.size();
    for (auto& [name, loaded] : fresh) {
        intern(name);
        if (s.device) MixerDevice::prepare(*loaded.clip);
    }
    // merge relinks the map nodes without copying clips. The checks above leave no equal names, so
    // fresh ends up empty, which is why the count is taken before.
    s.clips.merge(fresh);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    Log::info("audio: " + std::to_string(count) + " clips synthesised from " + dir.string() + " in " + std::to_string(ms) + " ms");
}

const AudioClip* Audio::clip(std::string_view name) {
    const auto& clips = state().clips;
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second.clip.get();
}

std::vector<std::string_view> Audio::clip_names() {
    std::vector<std::string_view> names;
    for (const auto& [name, loaded] : state().clips) names.push_back(name);
    return names;
}

void Audio::set_tick(uint64_t tick) { state().tick = tick; }
uint64_t Audio::tick() { return state().tick; }
const std::vector<PlayRecord>& Audio::records() { return state().records; }
void Audio::clear_records() { state().records.clear(); }

AudioSource::AudioSource(std::string name) : name_(intern(name)) {}

AudioSource::~AudioSource() {
    stop();
    State& s = state();
    // stop() keeps the channel claimed, so it is given back here for another source to find.
    if (holds_channel()) s.dedicated[static_cast<std::size_t>(channel_)] = nullptr;
    for (std::size_t ch = 0; ch < s.one_shot.size(); ++ch) {
        if (s.one_shot[ch] != this) continue;
        if (s.device) MixerDevice::halt(static_cast<int>(ch));
        s.one_shot[ch] = nullptr;
    }
}

bool AudioSource::holds_channel() const {
    return channel_ >= 0 && channel_session_ == state().session && state().device;
}

void AudioSource::set_volume(float v) {
    // std::clamp would let NaN through, as its comparisons are false for it, hence the separate
    // test.
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    State& s = state();
    if (!s.device) return;
    if (holds_channel()) MixerDevice::set_volume(channel_, volume_);
    for (std::size_t ch = 0; ch < s.one_shot.size(); ++ch) {
        int channel = static_cast<int>(ch);
        if (s.one_shot[ch] == this && MixerDevice::playing(channel)) MixerDevice::set_volume(channel, volume_);
    }
}

void AudioSource::play_one_shot(const AudioClip* clip) {
    if (!clip) return;
    record(name_, *clip, volume_, false);
    State& s = state();
    if (!s.device) return;
    int channel = MixerDevice::play_one_shot(*clip, volume_);
    if (channel >= 0) s.one_shot[static_cast<std::size_t>(channel)] = this;
}

void AudioSource::set_clip(const AudioClip* clip) {
    stop();
    clip_ = clip;
}

void AudioSource::play() {
    if (!clip_) return;
    record(name_, *clip_, volume_, loop_);
    playing_ = true;
    playing_loop_ = loop_;
    started_tick_ = state().tick;
    State& s = state();
    if (!s.device) return;
    if (!holds_channel()) {
        auto free = std::find(s.dedicated.begin(), s.dedicated.end(), nullptr);
        // Without a free channel the source still counts as playing, timed by ticks, and the next
        // play() searches again.
        if (free == s.dedicated.end()) {
            if (!s.warned_no_channel) Log::warning("audio: every dedicated channel is taken; \"" + std::string(name_) + "\" stays silent");
            s.warned_no_channel = true;
            return;
        }
        *free = this;
        channel_ = static_cast<int>(free - s.dedicated.begin());
        channel_session_ = s.session;
    }
    MixerDevice::play(channel_, *clip_, volume_, loop_);
}

void AudioSource::stop() {
    playing_ = false;
    if (holds_channel()) MixerDevice::halt(channel_);
}

bool AudioSource::is_playing() const {
    if (!playing_ || !clip_) return false;
    if (holds_channel()) return MixerDevice::playing(channel_);
    // A clip of 30 ticks started at tick 500 counts as playing up to and including tick 529; a
    // looping one does so until it is stopped.
    return playing_loop_ || state().tick < started_tick_ + ticks_to_play(*clip_);
}

}  // namespace lw
