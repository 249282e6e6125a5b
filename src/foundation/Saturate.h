#pragma once
// Arithmetic on stored and shown counts (levels, stars, rubies, gold, defeats) that lands on the
// limit instead of overflowing: a save edited by hand or a run of absurd rewards must read as a
// big number, never wrap round to a negative one or be undefined.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace lw {

inline int saturated(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
inline int saturated_add(int a, int b) { return saturated(int64_t{a} + b); }
inline int saturated_mul(int a, int b) { return saturated(int64_t{a} * b); }

}  // namespace lw
