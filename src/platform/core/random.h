#pragma once
// Seeded random streams that give the same sequence on every platform and standard library: the
// generator and every mapping to ranges are our own, not <random>'s distributions.
#include <cstdint>

#include "platform/core/math.h"

namespace lw {

// xoshiro128** seeded through splitmix64.
class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 1);
    void seed(uint64_t seed);
    int range(int min, int max_exclusive);  // uniform in [min, max); returns min if max <= min
    float range(float min, float max);      // uniform in [min, max]
    Vec2 inside_unit_circle();              // uniform point inside the unit disc
    float value();                          // [0, 1]

private:
    uint32_t next();
    uint32_t s_[4];
};

// Two streams, so a battle with a seed and the same inputs plays out the same way whether or not it
// has sound or a window: presentation draws never shift the game's sequence.
class Random {
public:
    static RandomStream& game();          // lanes, drop columns, offsets, fan jitter, reel draws
    static RandomStream& presentation();  // which hit sound, particle jitter, icon speeds
    static void seed_all(uint64_t seed);  // game gets seed, presentation a seed derived from it
};

}  // namespace lw
