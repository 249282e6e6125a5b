#include "platform/core/random.h"

namespace lw {

namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Mixed with a constant rather than offset, so the presentation stream of one seed is never the
// game stream of a neighbouring seed.
uint64_t presentation_seed(uint64_t game_seed) { return game_seed ^ 0x5DEECE66DA3B1F27ull; }

}  // namespace

RandomStream::RandomStream(uint64_t seed) { this->seed(seed); }

void RandomStream::seed(uint64_t seed) {
    // splitmix64 never yields four zero words from one seed, the one state xoshiro cannot leave.
    uint64_t x = seed;
    uint64_t a = splitmix64(x), b = splitmix64(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
}

uint32_t RandomStream::next() {
    const uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int RandomStream::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    // Lemire's multiply-and-reject: no modulo bias, and the width of any int range fits 32 bits.
    const uint32_t width = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min);
    uint64_t m = uint64_t{next()} * width;
    if (static_cast<uint32_t>(m) < width) {
        const uint32_t threshold = (0u - width) % width;
        while (static_cast<uint32_t>(m) < threshold) m = uint64_t{next()} * width;
    }
    return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

float RandomStream::value() {
    // 24 bits is a float's precision; dividing by 2^24 - 1 (exactly, not by its rounded
    // reciprocal) makes both ends reachable.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float RandomStream::range(float min, float max) {
    const float t = value();
    if (t == 1.0f) return max;
    const float v = min + (max - min) * t;
    // Rounding of (max - min) can carry the sum just past the far end.
    if (min <= max) return v > max ? max : v;
    return v < max ? max : v;
}

Vec2 RandomStream::inside_unit_circle() {
    // Rejection from the square: exact uniformity with no trigonometry, whose last bits differ
    // between maths libraries.
    for (;;) {
        const float x = range(-1.0f, 1.0f);
        const float y = range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

RandomStream& Random::game() {
    static RandomStream stream(1);
    return stream;
}

RandomStream& Random::presentation() {
    static RandomStream stream(presentation_seed(1));
    return stream;
}

void Random::seed_all(uint64_t seed) {
    game().seed(seed);
    presentation().seed(presentation_seed(seed));
}

}  // namespace lw
