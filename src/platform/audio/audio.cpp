/*
 * Turns sound recipes into clips, plays them through mixer channels and keeps rendered samples on
 * disk between runs. Loading checks each recipe but gives its clip only a render function; the
 * first call of samples() runs it, which tries the cache folder, renders on a miss and stores the
 * result. A source records a start before it looks for a device, then uses its dedicated channel,
 * or the one the mixer returns for a one-shot. Clips, records, channel owners and the tick share
 * one State. The cache folder may be set after loading, but affects only clips not yet rendered.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include <unistd.h>

#include "platform/audio/audio_synth.h"
#include "platform/audio/mixer_device.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/log.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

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
    // The owner of each dedicated channel, by channel number. A source claims the first nullptr
    // entry at play() and holds it even while stopped.
    std::array<const AudioSource*, MixerDevice::kDedicated> dedicated{};
    // Who started the latest one-shot on each channel, so that a source can find its own voices to
    // change their volume or halt them. The end of a sound does not clear its entry.
    std::array<const AudioSource*, MixerDevice::kChannels> one_shot{};
    bool warned_no_channel = false;
    // Empty means that nothing is read from or written to disk.
    fs::path cache_dir;
    bool warned_cache = false;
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
    return *it;
}

void record(std::string_view source, const AudioClip& clip, float volume, bool loop) {
    auto& records = state().records;
    if (records.capacity() < Audio::kRecordCapacity) records.reserve(Audio::kRecordCapacity);
    // With 8192 records held, the oldest 4096 go and the new one becomes the 4097th, so the next
    // shift is 4096 plays away.
    if (records.size() == Audio::kRecordCapacity)
        records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(Audio::kRecordCapacity / 2));
    records.push_back({source, intern(clip.name), volume, loop, state().tick});
}

void forget_channels() {
    State& s = state();
    // Sources keep their old channel number; the changed session is what stops them from using it.
    ++s.session;
    s.dedicated.fill(nullptr);
    s.one_shot.fill(nullptr);
}

// Rounds up: 44101 frames give (4410100 + 44099) / 44100 = 101 ticks, while exactly 44100 give
// 100.
uint64_t ticks_to_play(const AudioClip& clip) {
    // 100 ticks a second: a clip still sounds during every tick that starts before its end.
    return (clip.frames() * 100 + AudioClip::kSampleRate - 1) / AudioClip::kSampleRate;
}

// --- rendered clips kept between runs
//
// One file per clip, named after the clip and its key: a header that says what the samples are
// and a checksum of them, then the samples as they are in memory. Anything that does not match
// the clip exactly (another build's byte order, a cut-off write, a flipped bit) is rendered afresh.

constexpr char kCacheMagic[8] = {'L', 'W', 'C', 'L', 'I', 'P', '\r', '\n'};
// Written as it lies in memory, so a machine of the opposite byte order reads it as 0x04030201 and
// refuses the file.
constexpr uint32_t kByteOrder = 0x01020304;

// The fields are ordered so that the 8-byte ones fall on multiples of 8: 8 + 4 + 4 + 8 + 8 + 8 =
// 40 bytes with no padding between them. A change of layout makes files written earlier
// unreadable.
struct CacheHeader {
    char magic[8];
    uint32_t byte_order;
    uint32_t channels;
    uint64_t key;
    uint64_t frames;
    uint64_t checksum;
};
static_assert(sizeof(CacheHeader) == 40, "the header is written as it is in memory");

// The h parameter chains calls: hashing two pieces in turn, passing the first result on, equals
// hashing them joined together.
uint64_t fnv1a(const void* data, std::size_t size, uint64_t h = 14695981039346656037ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

// The same multiply-and-mix eight bytes at a time: a piece of music is megabytes, and a byte at a
// time the check took longer than reading the file.
uint64_t checksum(const std::vector<int16_t>& samples) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    const std::size_t size = samples.size() * sizeof(int16_t);
    uint64_t h = 14695981039346656037ull;
    std::size_t i = 0;
    // Takes whole words and leaves a tail of fewer than 8 bytes to fnv1a. Five samples are 10
    // bytes: one word, then 2 bytes.
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        // The copy avoids reading a uint64_t through a pointer to samples, which may be aligned
        // for less and breaks the aliasing rules.
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 1099511628211ull;
        // Multiplying carries a change only towards higher bits; the shift brings the high bits
        // back down so that they affect the low ones too.
        h ^= h >> 29;
    }
    return fnv1a(bytes + i, size - i, h);
}

// The clip's name seeds its noise, so it is part of what the samples depend on, with the text.
uint64_t cache_key(std::string_view name, std::string_view recipe_text) {
    const uint32_t version = kSynthesisVersion;
    uint64_t h = fnv1a(&version, sizeof version);
    h = fnv1a(name.data(), name.size(), h);
    // One byte between the two marks where the name ends; otherwise the name "ab" with the text
    // "c" would hash like "a" with "bc".
    h = fnv1a("", 1, h);
    return fnv1a(recipe_text.data(), recipe_text.size(), h);
}

std::string hex(uint64_t v) {
    std::string out(16, '0');
    // Fills from the last digit backwards and keeps leading zeros, so 255 ends in 00ff and the
    // length is 16 whatever the value. write_cached relies on that length.
    for (int i = 15; i >= 0; --i, v >>= 4) out[static_cast<std::size_t>(i)] = "0123456789abcdef"[v & 15];
    return out;
}

fs::path cache_file(const fs::path& dir, std::string_view name, uint64_t key) {
    return dir / (std::string(name) + "-" + hex(key) + ".pcm");
}

// Nothing when there is no file; a warning when there is one that cannot be used.
std::optional<std::vector<int16_t>> read_cached(const fs::path& file, uint64_t key, int channels, std::size_t frames) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    auto damaged = [&](const char* why) {
        Log::warning("audio: the kept clip " + file.string() + " " + why + "; it is rendered afresh");
        return std::nullopt;
    };
    CacheHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return damaged("is cut short");
    if (std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) != 0 || h.byte_order != kByteOrder)
        return damaged("is not a clip of this game");
    // Compared before the buffer is allocated, so its size comes from the recipe and never from a
    // damaged header.
    if (h.key != key || h.channels != static_cast<uint32_t>(channels) || h.frames != frames)
        return damaged("holds another clip");
    std::vector<int16_t> samples(frames * static_cast<std::size_t>(channels));
    const auto bytes = static_cast<std::streamsize>(samples.size() * sizeof(int16_t));
    if (!in.read(reinterpret_cast<char*>(samples.data()), bytes)) return damaged("is cut short");
    // The read above stops at the expected size, so only a look at the next byte shows that the
    // file has more.
    if (in.peek() != std::char_traits<char>::eof()) return damaged("is longer than its clip");
    if (checksum(samples) != h.checksum) return damaged("does not match its checksum");
    return samples;
}

void warn_cache(const fs::path& dir, const std::string& why) {
    State& s = state();
    if (s.warned_cache) return;
    s.warned_cache = true;
    Log::warning("audio: rendered clips cannot be kept in " + dir.string() + " (" + why + "); they are rendered again at every start");
}

// Written beside its place and renamed into it, so a reader never sees half a file; then the
// clip's files of older recipes go.
void write_cached(const fs::path& dir, std::string_view name, uint64_t key, int channels, const std::vector<int16_t>& samples) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return warn_cache(dir, ec.message());
    const fs::path file = cache_file(dir, name, key);
    fs::path part = file;
    // The process id keeps two running copies of the program from writing into the same partial
    // file.
    part += ".part-" + std::to_string(::getpid());
    CacheHeader h{};
    std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
    h.byte_order = kByteOrder;
    h.channels = static_cast<uint32_t>(channels);
    h.key = key;
    h.frames = samples.size() / static_cast<std::size_t>(channels);
    h.checksum = checksum(samples);
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(int16_t)));
        // Closing flushes what is still buffered, so a full disk may show only now; testing the
        // stream earlier could miss it.
        out.close();
        if (!out) {
            fs::remove(part, ec);
            return warn_cache(dir, "cannot write " + part.filename().string());
        }
    }
    // This also replaces a damaged file of the same name, which is how a clip refused by
    // read_cached gets repaired.
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return warn_cache(dir, ec.message());
    }
    const std::string prefix = std::string(name) + "-";
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string other = entry.path().filename().string();
        // The length, 16 digits plus 4 for ".pcm", protects clips whose names merely begin alike:
        // for "step" a match has 5 + 20 = 25 characters, while a file of "step-loud" has 30 and
        // stays.
        if (entry.path() != file && other.size() == prefix.size() + 16 + 4 && other.starts_with(prefix) && other.ends_with(".pcm"))
            fs::remove(entry.path(), ec);
    }
}

std::vector<int16_t> render_clip(const ClipRecipe& recipe, const std::string& name, uint64_t key) {
    // Looked up when the clip is rendered, not when its recipe is loaded.
    const fs::path dir = state().cache_dir;
    auto began = std::chrono::steady_clock::now();
    if (!dir.empty()) {
        // Both a missing and a refused file give an empty optional and fall through to rendering.
        if (auto kept = read_cached(cache_file(dir, name, key), key, recipe.channels(), recipe.frames())) return std::move(*kept);
    }
    std::vector<int16_t> samples = recipe.render();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    Log::info("audio: \"" + name + "\" rendered in " + std::to_string(ms) + " ms");
    if (!dir.empty()) write_cached(dir, name, key, recipe.channels(), samples);
    return samples;
}

std::vector<fs::path> recipe_files(const fs::path& dir) { return content_files_in(dir, ".json", "the folder of sound recipes"); }

}  // namespace

void Audio::init(bool headless) {
    State& s = state();
    MixerDevice::close();
    // Comes before a device is opened, so channel claims made on the previous one cannot carry
    // over. Loaded clips are kept.
    forget_channels();
    s.device = !headless && MixerDevice::open();
    s.records.clear();
    s.tick = 0;
    s.warned_no_channel = false;
}

void Audio::shutdown() {
    State& s = state();
    MixerDevice::close();
    forget_channels();
    s.device = false;
    // Ends the life of every clip handed out by clip(); a source may still be destroyed later, as
    // its destructor does not look into its clip.
    s.clips.clear();
    s.records.clear();
    s.tick = 0;
    s.cache_dir.clear();
    s.warned_cache = false;
}

bool Audio::has_device() { return state().device; }

void Audio::load_recipes(const fs::path& dir) {
    State& s = state();
    auto began = std::chrono::steady_clock::now();
    // Filled first and merged only after the last file has passed, so a throw part-way adds no
    // clip.
    std::map<std::string, LoadedClip, std::less<>> fresh;
    for (const fs::path& file : recipe_files(dir)) {
        std::string name = file.stem().string();
        auto taken = s.clips.find(name);
        if (taken != s.clips.end()) throw ContentError(file, "", "the clip name \"" + name + "\" is taken by " + taken->second.file.string());
        auto twin = fresh.find(name);
        if (twin != fresh.end()) throw ContentError(file, "", "the clip name \"" + name + "\" is taken by " + twin->second.file.string());
        const std::string text = read_content_file(file);
        // Shared, because the render function must be copyable and needs the recipe long after
        // this loop has ended.
        std::shared_ptr<const ClipRecipe> recipe = read_recipe(parse_content_json(text, file), file, name);
        const uint64_t key = cache_key(name, text);
        // The function captures its own copy of the name, as the local one is moved from on the
        // next statement.
        auto clip = std::make_unique<AudioClip>(name, recipe->channels(), recipe->frames(),
                                                [recipe, name, key] { return render_clip(*recipe, name, key); });
        fresh.emplace(std::move(name), LoadedClip{std::move(clip), file});
    }
    std::size_t count = fresh.size();
    // Stores the names now, so that recording a clip's first play finds its name instead of
    // allocating it.
    for (auto& [name, loaded] : fresh) intern(name);
    // Nodes are relinked, not copied, so clips already in the map keep their addresses.
    s.clips.merge(fresh);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    Log::info("audio: " + std::to_string(count) + " clips read and checked from " + dir.string() + " in " + std::to_string(ms) +
              " ms; each is rendered at its first play");
}

void Audio::set_cache_dir(const fs::path& dir) {
    state().cache_dir = dir;
    // A new folder gets its own chance to warn; the flag otherwise limits a failing folder to one
    // message.
    state().warned_cache = false;
}

fs::path Audio::default_cache_dir() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    // The XDG rules ignore a relative XDG_CACHE_HOME.
    const char* cache_home = std::getenv("XDG_CACHE_HOME");
    if (cache_home && cache_home[0] == '/') return fs::path(cache_home) / "lastwall" / "sounds";
    const char* home = std::getenv("HOME");
    // With no home folder the result is empty, which set_cache_dir takes as no cache.
    if (!home || !home[0]) return {};
    return fs::path(home) / ".cache" / "lastwall" / "sounds";
#endif
}

// channels must not be 0, as it divides the sample count. Members are initialised in the order of
// their declaration, so frames_ has to stay declared before samples_: the size is read before the
// vector is moved.
AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> samples)
    : name(std::move(name)), channels(channels), frames_(samples.size() / static_cast<std::size_t>(channels)), samples_(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int channels, std::size_t frames, Render render)
    : name(std::move(name)), channels(channels), frames_(frames), render_(std::move(render)) {}

const std::vector<int16_t>& AudioClip::samples() const {
    if (render_) {
        // If rendering throws, render_ is still set and the next call tries again.
        samples_ = render_();
        // Marks the clip as rendered and releases what the function captured, the recipe included.
        render_ = nullptr;
        // Its length was promised when the recipe was read, and every reader relies on it.
        const std::size_t expected = frames_ * static_cast<std::size_t>(channels);
        if (samples_.size() != expected) {
            Log::error("audio: \"" + name + "\" rendered " + std::to_string(samples_.size()) + " samples, not " + std::to_string(expected));
            // Cuts a surplus or fills the gap with zeros, which is silence, so that the size
            // agrees with frames() * channels.
            samples_.resize(expected);
        }
    }
    return samples_;
}

const AudioClip* Audio::clip(std::string_view name) {
    const auto& clips = state().clips;
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second.clip.get();
}

std::vector<std::string_view> Audio::clip_names() {
    std::vector<std::string_view> names;
    // The views point at the map's keys and hold until shutdown clears it.
    for (const auto& [name, loaded] : state().clips) names.push_back(name);
    return names;
}

void Audio::set_tick(uint64_t tick) { state().tick = tick; }
uint64_t Audio::tick() { return state().tick; }
// A reference to the live list: later plays append to it and may drop its older half, so copy what
// must last.
const std::vector<PlayRecord>& Audio::records() { return state().records; }
void Audio::clear_records() { state().records.clear(); }

AudioSource::AudioSource(std::string name) : name_(intern(name)) {}

AudioSource::~AudioSource() {
    stop();
    State& s = state();
    // stop() has only halted the channel; clearing the entry lets another source claim it.
    if (holds_channel()) s.dedicated[static_cast<std::size_t>(channel_)] = nullptr;
    // One-shots outlive stop(), so they are halted here, before the table is left pointing at a
    // destroyed source.
    for (std::size_t ch = 0; ch < s.one_shot.size(); ++ch) {
        if (s.one_shot[ch] != this) continue;
        if (s.device) MixerDevice::halt(static_cast<int>(ch));
        s.one_shot[ch] = nullptr;
    }
}

bool AudioSource::holds_channel() const {
    // A channel number counts only in the session it was claimed in; after another init the same
    // number may belong to another source.
    return channel_ >= 0 && channel_session_ == state().session && state().device;
}

void AudioSource::set_volume(float v) {
    // Comparisons with NaN are false, so clamp alone would return it unchanged. The value is
    // stored even without a device, for records and later plays.
    volume_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    State& s = state();
    if (!s.device) return;
    if (holds_channel()) MixerDevice::set_volume(channel_, volume_);
    for (std::size_t ch = 0; ch < s.one_shot.size(); ++ch) {
        int channel = static_cast<int>(ch);
        // The playing test skips channels whose one-shot from this source has already ended.
        if (s.one_shot[ch] == this && MixerDevice::playing(channel)) MixerDevice::set_volume(channel, volume_);
    }
}

void AudioSource::play_one_shot(const AudioClip* clip) {
    if (!clip) return;
    record(name_, *clip, volume_, false);
    State& s = state();
    if (!s.device) return;
    int channel = MixerDevice::play_one_shot(*clip, volume_);
    // A negative channel means there is no voice to track; the start stays recorded all the same.
    if (channel >= 0) s.one_shot[static_cast<std::size_t>(channel)] = this;
}

void AudioSource::set_clip(const AudioClip* clip) {
    stop();
    clip_ = clip;
}

void AudioSource::play() {
    if (!clip_) return;
    record(name_, *clip_, volume_, loop_);
    // Set before the device is checked, so that is_playing() can also answer from ticks in a
    // silent run.
    playing_ = true;
    playing_loop_ = loop_;
    started_tick_ = state().tick;
    State& s = state();
    if (!s.device) return;
    if (!holds_channel()) {
        auto free = std::find(s.dedicated.begin(), s.dedicated.end(), nullptr);
        if (free == s.dedicated.end()) {
            if (!s.warned_no_channel) Log::warning("audio: every dedicated channel is taken; \"" + std::string(name_) + "\" stays silent");
            s.warned_no_channel = true;
            // channel_ is left alone, so the source is timed by ticks and looks for a channel
            // again at its next play.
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
    // The channel stays claimed for the next play(), and one-shots go on sounding.
    if (holds_channel()) MixerDevice::halt(channel_);
}

bool AudioSource::is_playing() const {
    if (!playing_ || !clip_) return false;
    if (holds_channel()) return MixerDevice::playing(channel_);
    // Started at tick 200, a clip of 101 ticks plays through tick 300 and is over at 301.
    return playing_loop_ || state().tick < started_tick_ + ticks_to_play(*clip_);
}

}  // namespace lw
