// Warnings about many single rows stay a few lines: the first rows named, the rest counted.
#include "platform/store/store_internal.h"

#include "platform/core/log.h"

namespace lw::store_detail {

std::string grouped(sqlite3_int64 n) {
    std::string digits = std::to_string(n < 0 ? -n : n), text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
        // and i = 4, giving 1,234,567. The i > 0 test keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return n < 0 ? "-" + text : text;
}

// The total includes the rows already named, so 3 lines with a total of 1200 end in "and 1,197
// more"; when the two are equal, no closing line is logged.
void warn_each(const std::vector<std::string>& named, sqlite3_int64 total, const std::string& more) {
    for (const std::string& line : named) Log::warning(line);
    if (total > static_cast<sqlite3_int64>(named.size()))
        Log::warning("and " + grouped(total - static_cast<sqlite3_int64>(named.size())) + " more " + more);
}

std::string some_of(const std::vector<std::string>& names, sqlite3_int64 total) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + quoted_key(names[i]);
    if (total > static_cast<sqlite3_int64>(names.size()))
        text += " and " + grouped(total - static_cast<sqlite3_int64>(names.size())) + " more";
    return text;
}

}  // namespace lw::store_detail
