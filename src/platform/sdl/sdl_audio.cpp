/*
 * Plays clips through SDL_mixer, with one process-wide Device holding the open state and the
 * prepared chunks. Channels below kDedicated are reserved for callers that name their channel, and
 * the rest form the group from which play_one_shot picks. A clip is converted at its first play
 * and kept until close.
 */
#include "platform/audio/mixer_device.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/core/log.h"

namespace lw {
namespace {

constexpr int kOneShotGroup = 1;

// The mixer reads a chunk's samples while it plays, so the buffer lives as long as the chunk.
struct Chunk {
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
};

// Chunks are keyed by the clip's address, so a clip must stay where it is for as long as its entry
// is in use.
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
    // The entry is made before the samples are filled in, because the mixer keeps a pointer into
    // pcm; map elements stay put when the table grows. A refused clip stays cached as null, so it
    // is warned about once and then skipped.
    Chunk& c = chunks[&clip];
    if (clip.channels == 2) {
        c.pcm = samples;
    } else {
        c.pcm.resize(samples.size() * 2);
        // Mono is doubled for the stereo device: samples 5, 7 become 5, 5, 7, 7.
        for (std::size_t i = 0; i < samples.size(); ++i) c.pcm[2 * i] = c.pcm[2 * i + 1] = samples[i];
    }
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.data()), static_cast<Uint32>(c.pcm.size() * sizeof(int16_t)));
    if (!c.chunk) Log::warning("audio: the mixer refused the clip \"" + clip.name + "\": " + Mix_GetError());
    return c.chunk;
}

// A volume of 0.5 gives 64 of the mixer's 128.
int mixer_volume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

}  // namespace

bool MixerDevice::open() {
    Device& d = device();
    if (d.open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warning(std::string("audio: no audio system (") + SDL_GetError() + "); the game runs silent");
        return false;
    }
    // Allowing no changes keeps the mixer at 16-bit stereo, which the raw chunks must match since
    // they are loaded unconverted.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        Log::warning(std::string("audio: no audio device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kDedicated);
    Mix_GroupChannels(kDedicated, kChannels - 1, kOneShotGroup);
    d.open = true;
    return true;
}

void MixerDevice::close() {
    Device& d = device();
    if (!d.open) return;
    // Voices stop first, then chunks go, and only then the sample buffers they point into.
    Mix_HaltChannel(-1);
    for (auto& [clip, c] : d.chunks) {
        if (c.chunk) Mix_FreeChunk(c.chunk);
    }
    d.chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.open = false;
}

void MixerDevice::play(int channel, const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return;
    Mix_Volume(channel, mixer_volume(volume));
    Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
}

int MixerDevice::play_one_shot(const AudioClip& clip, float volume) {
    Mix_Chunk* chunk = chunk_for(clip);
    if (!chunk) return -1;
    int channel = Mix_GroupAvailable(kOneShotGroup);
    if (channel < 0) {
        // With the whole group busy, the sound that has played longest gives way.
        channel = Mix_GroupOldest(kOneShotGroup);
        Mix_HaltChannel(channel);
    }
    // The volume is set before the voice starts, so not one sample plays at another volume.
    Mix_Volume(channel, mixer_volume(volume));
    return Mix_PlayChannel(channel, chunk, 0);
}

void MixerDevice::set_volume(int channel, float volume) { Mix_Volume(channel, mixer_volume(volume)); }

void MixerDevice::halt(int channel) { Mix_HaltChannel(channel); }

bool MixerDevice::playing(int channel) { return Mix_Playing(channel) != 0; }

}  // namespace lw
