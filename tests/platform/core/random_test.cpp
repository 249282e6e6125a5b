/*
 * Checks the seeded random stream and the two shared streams, game and presentation, built on it.
 * Some tests compare whole sequences, to show that a seed fixes them; others draw thousands of
 * values and check bounds and spread. Seeds are constants, so a statistical check gives the same
 * result on each run and changes only when the generator does.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace lw {
namespace {

std::vector<int> draws(RandomStream& r, int count, int min, int max) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(r.range(min, max));
    return out;
}

TEST(RandomStream, SameSeedSameSequence) {
    RandomStream a(77), b(77), c(78);
    EXPECT_EQ(draws(a, 50, 0, 1000), draws(b, 50, 0, 1000));
    // By now a has moved on 50 draws, so its second fifty are compared with the first fifty of c.
    // It also leaves a and b at different positions, so the reseeding below must discard position
    // as well as seed.
    EXPECT_NE(draws(a, 50, 0, 1000), draws(c, 50, 0, 1000));
    a.seed(5);
    b.seed(5);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.value(), b.value());
        EXPECT_EQ(a.inside_unit_circle(), b.inside_unit_circle());
    }
}

// Recorded battles replay on any platform only if this sequence never changes.
TEST(RandomStream, SequenceIsPinned) {
    RandomStream r(2024);
    EXPECT_EQ(draws(r, 12, 0, 6), (std::vector<int>{0, 1, 4, 0, 4, 4, 5, 0, 5, 5, 5, 3}));
}

TEST(RandomStream, IntRangeExcludesUpperBound) {
    struct Case {
        int min, max;
    };
    // The full int span is 2^32 - 1 wide, too wide for an int, so a width computed as max - min in
    // int would overflow. The range from 10 to 11 holds a single value.
    const Case cases[] = {{0, 6}, {-3, 2}, {10, 11}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 2}};
    RandomStream r(3);
    for (const Case& c : cases) {
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomStream, EmptyIntRangeReturnsMin) {
    RandomStream r(3);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(7, 3), 7);
}

TEST(RandomStream, IntRangeReachesEveryValueEvenly) {
    RandomStream r(11);
    int counts[6] = {};
    // Indexing by the draw relies on the upper bound being excluded: a 6 would write past the
    // array. Each slot expects 6000 / 6 = 1000 hits, and the limits allow 150 either way.
    for (int i = 0; i < 6000; ++i) ++counts[r.range(0, 6)];
    for (int lane = 0; lane < 6; ++lane) {
        EXPECT_GT(counts[lane], 850) << "lane " << lane;
        EXPECT_LT(counts[lane], 1150) << "lane " << lane;
    }
}

TEST(RandomStream, FloatRangeStaysInsideClosedInterval) {
    struct Case {
        float min, max;
    };
    // Floats near one million lie 0.0625 apart, so the last interval holds just 9 values. One
    // percent of its width is 0.005, less than one step, so both ends must actually be drawn to
    // pass.
    const Case cases[] = {{0.6f, 1.2f}, {-0.1f, 0.1f}, {0.f, 1.f}, {1e6f, 1e6f + 0.5f}};
    RandomStream r(9);
    for (const Case& c : cases) {
        // Starting each extreme at the opposite end lets the first draws replace it.
        float lo = c.max, hi = c.min;
        for (int i = 0; i < 5000; ++i) {
            const float v = r.range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        // Spread over the whole interval, not a corner of it.
        EXPECT_LE(lo, c.min + (c.max - c.min) * 0.01f);
        EXPECT_GE(hi, c.max - (c.max - c.min) * 0.01f);
    }
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

TEST(RandomStream, ValueIsWithinUnitInterval) {
    RandomStream r(13);
    for (int i = 0; i < 5000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

TEST(RandomStream, InsideUnitCircleCoversTheDiscUniformly) {
    RandomStream r(21);
    const int n = 8000;
    int inner = 0, quadrant[4] = {};
    for (int i = 0; i < n; ++i) {
        const Vec2 p = r.inside_unit_circle();
        const float d2 = p.x * p.x + p.y * p.y;
        ASSERT_LE(d2, 1.f);
        if (d2 <= 0.25f) ++inner;
        // Bit 0 is set for x >= 0 and bit 1 for y >= 0, so (0.3, -0.2) counts in slot 1.
        ++quadrant[(p.x >= 0 ? 1 : 0) + (p.y >= 0 ? 2 : 0)];
    }
    // A uniform disc puts a quarter of its points within half the radius.
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.03);
    for (int q : quadrant) EXPECT_NEAR(static_cast<double>(q) / n, 0.25, 0.03);
}

TEST(Random, StreamsAreIndependent) {
    Random::seed_all(42);
    const std::vector<int> alone = draws(Random::game(), 30, 0, 6);

    Random::seed_all(42);
    std::vector<int> interleaved;
    // Draws from the presentation stream between game draws must not shift the game sequence, or
    // cosmetic effects would change how a battle plays out.
    for (int i = 0; i < 30; ++i) {
        Random::presentation().range(0, 4);
        Random::presentation().inside_unit_circle();
        interleaved.push_back(Random::game().range(0, 6));
    }
    EXPECT_EQ(alone, interleaved);
}

TEST(Random, SeedAllResetsBothStreamsToDistinctSequences) {
    Random::seed_all(7);
    const std::vector<int> game = draws(Random::game(), 30, 0, 1000);
    const std::vector<int> presentation = draws(Random::presentation(), 30, 0, 1000);
    EXPECT_NE(game, presentation);

    Random::seed_all(7);
    // Read in the opposite order from the first round, so neither stream may depend on which is
    // used first.
    EXPECT_EQ(draws(Random::presentation(), 30, 0, 1000), presentation);
    EXPECT_EQ(draws(Random::game(), 30, 0, 1000), game);
}

}  // namespace
}  // namespace lw
