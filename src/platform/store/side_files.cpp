// The files beside the store: its logs, and the names of copies set aside.
#include "platform/store/store_internal.h"

#include <ctime>

namespace lw::store_detail {

// A free name beside the file: <file><tag>YYYYMMDD-HHMMSS.
fs::path aside_name(const fs::path& file, const char* tag) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path base = file;
    base += tag;
    base += stamp;
    // Two files set aside within one second must not overwrite each other.
    fs::path name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) {
        name = base;
        name += "-";
        name += std::to_string(n);
    }
    return name;
}

fs::path beside(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

void remove_with_side_files(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* suffix : kSideFiles) fs::remove(beside(file, suffix), ec);
}

}  // namespace lw::store_detail
