/*
 * Turns a wave's comma-separated text into kind numbers, cutting off one piece at a time and
 * stopping at the first that is not wholly a number.
 */
#include "battle/LevelProperties.h"

#include <charconv>
#include <cstdint>

namespace lw {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool parse_piece(std::string_view piece, int& value) {
    while (!piece.empty() && is_blank(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && is_blank(piece.back())) piece.remove_suffix(1);
    // from_chars accepts a minus but no plus, so the plus is removed here; "+-3" must still fail.
    if (!piece.empty() && piece.front() == '+') {
        piece.remove_prefix(1);
        if (!piece.empty() && piece.front() == '-') return false;
    }
    if (piece.empty()) return false;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    // Rejects values too big for 32 bits and leftovers such as the x in "12x".
    if (ec != std::errc() || end != piece.data() + piece.size()) return false;
    value = v;
    return true;
}

}  // namespace

bool parse_kind_list(std::string_view str, std::vector<int>& out, int* bad_piece) {
    out.clear();
    if (str.empty()) {
        out.push_back(0);
        return true;
    }
    int index = 0;
    while (true) {
        const size_t comma = str.find(',');
        int value = 0;
        // Empty pieces fail too: "1,,2" and "1," both report index 1.
        if (!parse_piece(str.substr(0, comma), value)) {
            if (bad_piece) *bad_piece = index;
            return false;
        }
        out.push_back(value);
        if (comma == std::string_view::npos) return true;
        str.remove_prefix(comma + 1);
        ++index;
    }
}

}  // namespace lw
