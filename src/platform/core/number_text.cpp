#include "platform/core/number_text.h"

#include <charconv>

#include "platform/compat/float_chars.h"

namespace lw {

std::string decimal_text(float value) {
// A C++ library announces a floating-point to_chars with this macro; the web build's has none.
#if defined(__cpp_lib_to_chars)
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return std::string(buf, end);
#else
    return compat::shortest_float_chars(value);
#endif
}

}  // namespace lw
