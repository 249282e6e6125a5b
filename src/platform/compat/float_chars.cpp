#include "platform/compat/float_chars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lw::compat {

namespace {

struct Decimal {
    std::string digits;  // significant digits, no leading or trailing zeros
    int exponent = 0;    // of the first digit: digits[0].digits[1..] x 10^exponent
};

bool reads_back(const char* text, float value) { return std::strtof(text, nullptr) == value; }

// Splits printf's "%.*e" text ("d.ddde+XX") into digits and exponent.
Decimal split(std::string_view text) {
    Decimal d;
    const size_t e = text.find('e');
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9') d.digits += c;
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// The nearest decimal with `precision` digits that reads back as `value`, if any. Printf rounds
// correctly, so its text is the nearest; only beside a power of two, where the float's rounding
// interval is lopsided, can a neighbour one unit away read back when the nearest does not.
bool shortest_at(float value, int precision, Decimal& out) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
    if (reads_back(buf, value)) {
        out = split(buf);
        return true;
    }
    const double nearest = std::strtod(buf, nullptr);
    const double unit = std::pow(10.0, split(buf).exponent - (precision - 1));
    for (double candidate : {nearest + unit, nearest - unit}) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, candidate);
        if (reads_back(buf, value)) {
            out = split(buf);
            return true;
        }
    }
    return false;
}

std::string fixed(float value, const Decimal& d) {
    const int n = static_cast<int>(d.digits.size());
    // A whole number is written with its exact digits, not the shortest ones padded with zeros.
    if (d.exponent >= n - 1) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
        return buf;
    }
    if (d.exponent >= 0)
        return d.digits.substr(0, static_cast<size_t>(d.exponent) + 1) + "." +
               d.digits.substr(static_cast<size_t>(d.exponent) + 1);
    return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
}

std::string scientific(const Decimal& d) {
    std::string s = d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    s += d.exponent < 0 ? "e-" : "e+";
    if (e < 10) s += '0';
    return s + std::to_string(e);
}

}  // namespace

std::string shortest_float_chars(float value) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    Decimal d;
    for (int precision = 1; precision <= 9; ++precision)
        if (shortest_at(std::fabs(value), precision, d)) break;
    std::string f = fixed(std::fabs(value), d), s = scientific(d);
    return sign + (f.size() <= s.size() ? f : s);
}

}  // namespace lw::compat
