#include "platform/core/time.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/engine_state.h"

namespace lw {

using engine_detail::S;

float Time::time() { return static_cast<float>(static_cast<double>(S().clock) / kUnitsPerSecond); }
int64_t Time::clock_units() { return S().clock; }
float Time::delta_time() { return kTickSeconds * S().time_scale; }
float Time::time_scale() { return S().time_scale; }
void Time::set_time_scale(float scale) {
    auto& s = S();
    // A scale that is no number or beyond any game speed would turn the tick length to garbage.
    s.time_scale = scale >= 0 ? std::min(scale, 100.f) : 0;
    s.tick_units = static_cast<int64_t>(std::llround(static_cast<double>(s.time_scale) * (kUnitsPerSecond / 100)));
}
uint64_t Time::frame_count() { return S().tick; }
float Time::realtime() { return static_cast<float>(S().tick) * kTickSeconds; }
void Time::restore(int64_t clock_units, uint64_t ticks) {
    auto& s = S();
    s.clock = clock_units;
    s.tick = ticks;
}
int64_t Time::to_units(float seconds) {
    // Saturated: a time too long for the clock (infinity included) must stay in the future, where
    // an out-of-range conversion would land it at once; a time that is no number counts as none.
    // The bound leaves room to add it to the clock.
    constexpr int64_t kLongest = std::numeric_limits<int64_t>::max() / 4;
    const double units = static_cast<double>(seconds) * kUnitsPerSecond;
    if (std::isnan(units)) return 0;
    if (std::fabs(units) >= static_cast<double>(kLongest)) return units > 0 ? kLongest : -kLongest;
    return static_cast<int64_t>(std::llround(units));
}

}  // namespace lw
