#include "platform/frame/pacing.h"

#include <algorithm>

namespace lw {

namespace {
constexpr double kUnknownHz = 60;
// Each frame counts for an eighth of the running averages: a few frames decide, one odd frame
// (a window dragged, a first draw of a look) does not.
constexpr double kWeight = 1.0 / 8;
}  // namespace

FramePacer::FramePacer(double refresh_hz, bool may_wait)
    : period_(1.0 / (refresh_hz >= 20 && refresh_hz <= 1000 ? refresh_hz : kUnknownHz)), may_wait_(may_wait) {}

double FramePacer::after_present(double now, double present_seconds) {
    present_seconds = std::max(0.0, present_seconds);
    if (frames_ == 0) {
        // Nothing to compare with yet: the first frame (loading, first rasters) is not typical.
        last_present_ = now;
        next_ = now;
        ++frames_;
        return 0;
    }
    // The frame's own work: from the end of the last present to the start of this one, less the
    // sleep the pacer asked for in between (a sleep's overrun counts as work, a little too much).
    const double since = std::max(0.0, now - last_present_ - present_seconds);
    const double slept = std::clamp(next_ - last_present_, 0.0, since);
    const double work = since - slept;
    last_present_ = now;
    if (frames_ == 1) {
        average_present_ = present_seconds;
        average_work_ = work;
    } else {
        average_present_ += (present_seconds - average_present_) * kWeight;
        average_work_ += (work - average_work_) * kWeight;
    }
    ++frames_;
    // A present that waits for the display fills most of what the frame's work leaves of a
    // display frame; one that ignores vsync takes only its copy, a small part of it. Half is the
    // line: where the work alone nearly fills the frame, both cases sleep next to nothing anyway.
    const double slack = period_ - average_work_;
    honoured_ = may_wait_ && slack > 0 && average_present_ >= 0.5 * slack;
    if (honoured_) {
        next_ = now;
        return 0;
    }
    // Due one period after the last due time, so sleeps that overrun by a little are made up by
    // the next; a loop that fell a whole frame behind starts afresh rather than racing to catch up.
    next_ += period_;
    if (next_ < now - period_) next_ = now;
    return std::max(0.0, next_ - now);
}

}  // namespace lw
