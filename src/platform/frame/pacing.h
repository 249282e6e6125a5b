#pragma once
// Paces a window's drawn frames to the display's refresh where presenting does not wait for it.
// A vsynced present blocks until the display takes the picture, which paces the loop by itself;
// where the driver ignores vsync (a software GL, a virtual display, some compositors), the loop
// would draw as fast as it can and burn a core or two on a menu nobody is looking at. So the
// loop tells the pacer how long each present took, and where presents return at once the pacer
// has it sleep out the rest of the display's frame.
namespace lw {

class FramePacer {
public:
    // refresh_hz: the display's rate; 0 (or anything implausible) when it is unknown: 60 Hz.
    // may_wait: whether the presents may wait for vsync at all (a window copied to the display's
    // buffer by the processor never does, however long its copy takes).
    explicit FramePacer(double refresh_hz, bool may_wait = true);

    // Called right after a frame was presented, at `now` on the loop's clock, its present having
    // taken present_seconds. Returns how long to sleep before the next frame (0: go on at once).
    double after_present(double now, double present_seconds);

    double period() const { return period_; }
    // Whether presents have been seen to wait for the display: then the pacer never sleeps.
    bool vsync_honoured() const { return honoured_; }

private:
    double period_;
    double next_ = 0;          // when the next frame is due, while the pacer sleeps
    double last_present_ = 0;  // when the previous present ended
    double average_present_ = 0, average_work_ = 0;
    int frames_ = 0;
    bool may_wait_;
    bool honoured_ = false;
};

}  // namespace lw
