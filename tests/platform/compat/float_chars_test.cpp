#include "platform/compat/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/core/number_text.h"

namespace lw {
namespace {

// The web build prints floats through the fallback; the outcome lines and dumps it prints must
// match this build's to_chars character for character.
std::string native(float v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

TEST(FloatChars, MatchesToCharsOnTheNumbersTheGameWrites) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "0"},        {-0.0f, "-0"},      {1.0f, "1"},          {0.25f, "0.25"},
        {0.1f, "0.1"},      {1.5f, "1.5"},      {123.45f, "123.45"},  {100.0f, "100"},
        {10000.0f, "10000"}, {100000.0f, "1e+05"}, {1e10f, "1e+10"},  {0.001f, "0.001"},
        {0.0001f, "1e-04"}, {67108872.0f, "67108872"}, {0.00001f, "1e-05"}, {1.2345e-7f, "1.2345e-07"}, {-2.5f, "-2.5"},
        {16777216.0f, "16777216"}, {3.4028235e38f, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"}, {1.17549435e-38f, "1.1754944e-38"},
        {std::numeric_limits<float>::infinity(), "inf"}, {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(native(c.value), c.text) << "the table is wrong for " << c.text;
        EXPECT_EQ(compat::shortest_float_chars(c.value), c.text);
        EXPECT_EQ(decimal_text(c.value), c.text);
    }
    EXPECT_EQ(compat::shortest_float_chars(std::numeric_limits<float>::quiet_NaN()),
              native(std::numeric_limits<float>::quiet_NaN()));
}

TEST(FloatChars, MatchesToCharsOnGameClocksAndVolumes) {
    // Game seconds are whole ticks of 0.01 added up in float, volumes steps of 0.1.
    float clock = 0;
    for (int tick = 0; tick < 20000; ++tick) {
        clock += 0.01f;
        ASSERT_EQ(compat::shortest_float_chars(clock), native(clock)) << "after " << tick << " ticks";
    }
    for (int step = 0; step <= 10; ++step) {
        const float volume = static_cast<float>(step) * 0.1f;
        EXPECT_EQ(compat::shortest_float_chars(volume), native(volume));
    }
}

TEST(FloatChars, MatchesToCharsAcrossEveryExponent) {
    // Powers of two (where the rounding interval is lopsided), their neighbours and random bit
    // patterns, from the smallest subnormal to the largest finite float.
    std::mt19937 bits(7);
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, INFINITY), -p})
            ASSERT_EQ(compat::shortest_float_chars(v), native(v)) << std::hexfloat << v;
    }
    for (int n = 0; n < 40000; ++n) {
        const float v = std::bit_cast<float>(static_cast<uint32_t>(bits()));
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(compat::shortest_float_chars(v), native(v)) << std::hexfloat << v;
    }
}

}  // namespace
}  // namespace lw
