#pragma once
// A float as the shortest decimal text that reads back as the same value: 7.5 stays 7.5, 10
// shows as 10, 0.25 as 0.25. For numbers a player reads and for log lines.
#include <charconv>
#include <string>

namespace lw {

inline std::string decimal_text(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace lw
