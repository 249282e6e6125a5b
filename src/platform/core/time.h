#pragma once
// The game clock: ticks, game time under the time scale, and real time. Written in time.cpp.
#include <cstdint>

namespace lw {

class Time {
public:
    static constexpr float kTickSeconds = 0.01f;
    // The game clock counts units of 10 microseconds, so waits of 0.01 s and 0.02 s and the
    // steps of timed routines come out exactly at time scales 1 and 2.
    static constexpr int64_t kUnitsPerSecond = 100000;

    static float time();               // game clock, seconds
    static int64_t clock_units();
    static float delta_time();         // game time of this tick: 0.01 x time scale
    static float unscaled_delta_time() { return kTickSeconds; }
    static float time_scale();
    static void set_time_scale(float scale);
    static uint64_t frame_count();     // ticks run so far
    static float realtime();           // seconds of ticks run, unscaled
    static int64_t to_units(float seconds);
    // Puts the clock where a recorded battle found it, before a replay opens that battle: its
    // float readings, and so every interval the battle compares, come out as they did then.
    static void restore(int64_t clock_units, uint64_t ticks);
};

}  // namespace lw
