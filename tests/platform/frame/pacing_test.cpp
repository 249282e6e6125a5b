// The window's frame pacing, played on a made-up clock: a loop that works, presents and sleeps
// what the pacer says, against displays whose presents wait for vsync and ones whose do not.
#include "platform/frame/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace lw {
namespace {

struct Display {
    double refresh_hz;       // what the system reports (0: unknown)
    bool vsync;              // whether a present waits for the display's next frame
    double present_copy = 0.0003;  // what a present costs without waiting
    bool may_wait = true;    // what the pacer is told of the presents
};

struct Played {
    std::vector<double> presents;  // when each present ended
    double slept = 0;
    bool honoured = false;
    int frames_in(double from, double to) const {
        int n = 0;
        for (double t : presents) n += t >= from && t < to;
        return n;
    }
};

// Plays `seconds` of frames, each taking work(frame) before its present, each sleep lasting
// overrun longer than asked (as a millisecond sleep does).
Played play(const Display& d, double seconds, const std::function<double(int)>& work, double overrun = 0) {
    FramePacer pacer(d.refresh_hz, d.may_wait);
    const double vblank = 1.0 / (d.refresh_hz > 0 ? d.refresh_hz : 60);
    Played p;
    double t = 0;
    for (int frame = 0; t < seconds; ++frame) {
        t += work(frame);
        const double start = t;
        t += d.present_copy;
        if (d.vsync) t = std::ceil(t / vblank) * vblank;
        p.presents.push_back(t);
        const double sleep = pacer.after_present(t, t - start);
        EXPECT_GE(sleep, 0);
        EXPECT_LE(sleep, pacer.period() + 1e-9);
        if (sleep > 0) {
            t += sleep + overrun;
            if (frame > 10) p.slept += sleep;
        }
    }
    p.honoured = pacer.vsync_honoured();
    return p;
}

const auto light = [](int) { return 0.001; };

TEST(FramePacer, PresentsThatDoNotWaitArePacedToTheDisplay) {
    struct Case {
        double reported_hz;
        double paced_hz;
        double overrun;
    };
    // An unknown or implausible rate is taken for 60 Hz; sleeps that overrun are made up.
    for (const Case c : {Case{0, 60, 0}, Case{60, 60, 0}, Case{144, 144, 0}, Case{5, 60, 0}, Case{9000, 60, 0},
                         Case{60, 60, 0.0009}, Case{75, 75, 0.0004}}) {
        SCOPED_TRACE(c.reported_hz);
        const Played p = play({c.reported_hz, false}, 3, light, c.overrun);
        EXPECT_FALSE(p.honoured);
        EXPECT_NEAR(p.frames_in(1, 2), c.paced_hz, 1.5);
        EXPECT_NEAR(p.frames_in(2, 3), c.paced_hz, 1.5);
        EXPECT_GT(p.slept, 1.5);  // most of each frame is spent asleep
    }
}

TEST(FramePacer, PresentsThatWaitForVsyncAreLeftToIt) {
    for (const double hz : {60.0, 144.0}) {
        SCOPED_TRACE(hz);
        const Played p = play({hz, true}, 3, light);
        EXPECT_TRUE(p.honoured);
        EXPECT_EQ(p.slept, 0);
        EXPECT_NEAR(p.frames_in(1, 2), hz, 1.5);
    }
    // A heavy frame leaves the wait for vsync short: still no sleep added to it.
    const Played heavy = play({60, true}, 3, [](int) { return 0.012; });
    EXPECT_EQ(heavy.slept, 0);
    EXPECT_NEAR(heavy.frames_in(1, 2), 60, 1.5);
}

// A large window copied by the processor: its copy takes a good part of a frame, which must not
// be taken for a wait on vsync where presents are known never to wait.
TEST(FramePacer, ALongCopyIsNotTakenForVsyncWherePresentsNeverWait) {
    const auto drawing = [](int) { return 0.004; };
    const Played never = play({60, false, 0.007, false}, 3, drawing);
    EXPECT_FALSE(never.honoured);
    EXPECT_NEAR(never.frames_in(1, 2), 60, 1.5);
    EXPECT_GT(never.slept, 0.5);
    // Told they may wait, the same presents pass for vsync and the loop runs free: why the
    // window says so.
    const Played told = play({60, false, 0.007, true}, 3, drawing);
    EXPECT_TRUE(told.honoured);
    EXPECT_GT(told.frames_in(1, 2), 80);
}

TEST(FramePacer, AFrameLongerThanTheDisplaysNeverSleeps) {
    const Played p = play({60, false}, 3, [](int) { return 0.025; });
    EXPECT_LT(p.slept, 0.001);
    EXPECT_NEAR(p.frames_in(1, 2), 1 / 0.0253, 1.5);
}

TEST(FramePacer, AStallIsNotMadeUpByARushOfFrames) {
    // One frame of 300 ms (a window dragged, a first draw): the frames after it come a display
    // frame apart again, not back to back to catch up.
    const Played p = play({60, false}, 3, [](int frame) { return frame == 60 ? 0.3 : 0.001; });
    for (size_t i = 62; i + 1 < p.presents.size(); ++i)
        EXPECT_GT(p.presents[i + 1] - p.presents[i], 0.9 / 60) << "frame " << i;
}

}  // namespace
}  // namespace lw
