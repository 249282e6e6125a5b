#include "platform/sdl/sdl_audio.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/log.h"

namespace lw::sdl {
namespace {

constexpr int kOneShotGroup = 1;

// SDL_mixer is loaded when a device is first opened rather than linked into the program: a run
// that plays nothing aloud (headless, the tests, sweeps of battles) never needs it, and loading it
// with the codec libraries it brings along was a good part of every start. The browser build
// links it in.
#define LW_MIXER_FUNCTIONS(X)                                                                                         \
    X(OpenAudioDevice) X(CloseAudio) X(AllocateChannels) X(ReserveChannels) X(GroupChannels) X(GroupAvailable)       \
    X(GroupOldest) X(QuickLoad_RAW) X(FreeChunk) X(PlayChannel) X(HaltChannel) X(Volume) X(Playing)

struct Mixer {
#define LW_MIXER_FIELD(name) decltype(&::Mix_##name) name = nullptr;
    LW_MIXER_FUNCTIONS(LW_MIXER_FIELD)
#undef LW_MIXER_FIELD
};

// Nothing, with a warning the first time, when the library cannot be had.
const Mixer* mixer() {
    static Mixer m;
    static bool tried = false, loaded = false;
    if (tried) return loaded ? &m : nullptr;
    tried = true;
#ifdef __EMSCRIPTEN__
#define LW_MIXER_BIND(name) m.name = &::Mix_##name;
    LW_MIXER_FUNCTIONS(LW_MIXER_BIND)
#undef LW_MIXER_BIND
    loaded = true;
#else
    void* library = nullptr;
    for (const char* file : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.0.dylib", "SDL2_mixer.dll"})
        if ((library = SDL_LoadObject(file))) break;
    if (!library) {
        Log::warning(std::string("audio: no SDL_mixer library (") + SDL_GetError() + "); the game runs silent");
        return nullptr;
    }
    const char* missing = nullptr;
#define LW_MIXER_BIND(name)                                                                       \
    m.name = reinterpret_cast<decltype(m.name)>(SDL_LoadFunction(library, "Mix_" #name));        \
    if (!m.name && !missing) missing = "Mix_" #name;
    LW_MIXER_FUNCTIONS(LW_MIXER_BIND)
#undef LW_MIXER_BIND
    if (missing) {
        Log::warning(std::string("audio: the SDL_mixer library has no ") + missing + "; the game runs silent");
        SDL_UnloadObject(library);
        return nullptr;
    }
    loaded = true;  // and kept loaded: chunks and channels may outlive any one device
#endif
    return &m;
}

// The mixer reads a chunk's samples while it plays, so the buffer lives as long as the chunk.
struct Chunk {
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
};

struct Device {
    bool open = false;
    std::unordered_map<const AudioClip*, Chunk> chunks;
};

Device& device() {
    static Device d;
    return d;
}

Mix_Chunk* chunk_for(const AudioClip& clip) {
    auto& chunks = device().chunks;
    auto it = chunks.find(&clip);
    if (it != chunks.end()) return it->second.chunk;
    const std::vector<int16_t>& samples = clip.samples();  // rendered here at the clip's first play
    Chunk& c = chunks[&clip];
    if (clip.channels == 2) {
        c.pcm = samples;
    } else {
        c.pcm.resize(samples.size() * 2);
        for (std::size_t i = 0; i < samples.size(); ++i) c.pcm[2 * i] = c.pcm[2 * i + 1] = samples[i];
    }
    c.chunk = mixer()->QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()), static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
    if (!c.chunk) Log::warning("audio: the mixer refused the clip \"" + clip.name + "\": " + Mix_GetError());
    return c.chunk;
}

int mixer_volume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

}  // namespace

bool MixerDevice::open() {
    Device& d = device();
    if (d.open) return true;
    if (!mixer()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no audio system (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    if (mixer()->OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::warning(std::string("audio: no audio device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer()->AllocateChannels(kChannels);
    mixer()->ReserveChannels(kDedicated);
    mixer()->GroupChannels(kDedicated, kChannels - 1, kOneShotGroup);
    d.open = true;
    return true;
}

void MixerDevice::close() {
    Device& d = device();
    if (!d.open) return;
    mixer()->HaltChannel(-1);
    for (auto& [clip, c] : d.chunks) {
        if (c.chunk) mixer()->FreeChunk(c.chunk);
    }
    d.chunks.clear();
    mixer()->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
}

void MixerDevice::play(int channel, const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return;
    mixer()->Volume(channel, mixer_volume(volume));
    mixer()->PlayChannel(channel, chunk, loop ? -1 : 0);
}

int MixerDevice::play_one_shot(const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return -1;
    int channel = mixer()->GroupAvailable(kOneShotGroup);
    if (channel < 0) {
        channel = mixer()->GroupOldest(kOneShotGroup);
        mixer()->HaltChannel(channel);
    }
    // The volume is set before the voice starts, so not one sample plays at another volume.
    mixer()->Volume(channel, mixer_volume(volume));
    return mixer()->PlayChannel(channel, chunk, 0);
}

void MixerDevice::set_volume(int channel, float volume) { mixer()->Volume(channel, mixer_volume(volume)); }

void MixerDevice::halt(int channel) { mixer()->HaltChannel(channel); }

bool MixerDevice::playing(int channel) { return mixer()->Playing(channel) != 0; }

}  // namespace lw::sdl
