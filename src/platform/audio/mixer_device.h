#pragma once
// The mixer device behind Audio and AudioSource: declared here, implemented by the backend
// (sdl/sdl_audio.cpp, on SDL_mixer), so the audio room never includes the backend. Only the audio
// module talks to it.
//
// The device is opened at exactly 44100 Hz, signed 16-bit, stereo (SDL converts for the hardware),
// so synthesised clips are handed to the mixer as they are, mono ones doubled to stereo once. The
// mixer's copy of a clip is made at its first play, which is also when the clip is rendered.
#include "platform/audio/audio.h"

namespace lw {

class MixerDevice {
public:
    static constexpr int kChannels = 32;
    // Channels 0 .. kDedicated-1 each belong to one source that plays a single clip (music, the
    // loop); one-shots share the rest and never take those.
    static constexpr int kDedicated = 4;

    static bool open();  // logs a warning and returns false when no device can be opened
    static void close();

    static void play(int channel, const AudioClip& clip, float volume, bool loop);
    // On a free one-shot channel, or else the one playing longest; returns the channel.
    static int play_one_shot(const AudioClip& clip, float volume);
    static void set_volume(int channel, float volume);
    static void halt(int channel);
    static bool playing(int channel);
};

}  // namespace lw
