// A write-ahead log that is not the store's own is not replayed into it.
#include "platform/store/store_internal.h"

#include <algorithm>

#include "platform/core/log.h"

namespace lw::store_detail {

namespace {

// At most this many stores set aside for a log that was not theirs are kept: a folder whose log
// keeps going astray must not fill the disk with copies.
constexpr size_t kStrayLogCopies = 3;

void prune_stray_log_copies(const fs::path& file) {
    const std::string prefix = file.filename().string() + ".stray-log-";
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());  // by their stamps, oldest first
    for (size_t i = 0; i + kStrayLogCopies < copies.size(); ++i) remove_with_side_files(copies[i]);
}

}  // namespace

void settle_write_ahead_log(const fs::path& file) {
    const fs::path log = beside(file, "-wal");
    std::error_code ec;
    const fs::path plain = beside(file, ".without-log");
    remove_with_side_files(plain);  // left by a start that was killed right here
    if (fs::file_size(log, ec) == 0 || ec || fs::file_size(file, ec) == 0 || ec) return;
    fs::copy_file(file, plain, fs::copy_options::overwrite_existing, ec);
    if (ec) throw SettingsError("cannot copy the settings store " + file.string() + " to " + plain.string() +
                                " to check its write-ahead log: " + ec.message());
    struct Cleanup {
        fs::path plain;
        ~Cleanup() { remove_with_side_files(plain); }
    } cleanup{plain};

    std::string why;
    {
        Connection alone = open_to_look(plain);
        bool holds_table = false;
        // Without its log the file is no better, or holds nothing yet that a log could lose.
        if (fails_checks(alone.get(), plain, &holds_table) || !holds_table) return;
        Connection replayed = open_to_look(file);
        if (const auto fault = fails_checks(replayed.get(), file)) {
            why = "with it replayed the store fails its checks (" + *fault + "), without it the file is sound";
        } else {
            alone.reset();
            std::vector<std::string> missing;
            sqlite3_int64 missing_count = 0;
            sqlite3_stmt* attach = nullptr;
            int attached = sqlite3_prepare_v2(replayed.get(), "ATTACH DATABASE ?1 AS alone", -1, &attach, nullptr);
            const std::string plain_name = plain.string();  // bound without a copy: it must outlive the step
            if (attached == SQLITE_OK) {
                bind_text(attach, 1, plain_name);
                attached = sqlite3_step(attach) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
            }
            sqlite3_finalize(attach);
            if (attached == SQLITE_OK) {
#define LW_LACKING                                             \
    "FROM alone.settings WHERE " LW_USABLE_ROW                 \
    " AND NOT EXISTS (SELECT 1 FROM main.settings AS m WHERE m.key = alone.settings.key)"
                // Appended piece by piece: GCC 12 at -O3 warns falsely (array-bounds) about a
                // literal joined to a temporary string.
                std::string list = "SELECT CAST(key AS TEXT) " LW_LACKING " LIMIT ";
                list += std::to_string(kNamedRows);
                const char* total = "SELECT count(*) " LW_LACKING;
#undef LW_LACKING
                check_open_step(run(replayed.get(), list.c_str(),
                                    [&](sqlite3_stmt* st) { missing.emplace_back(column_text(st, 0)); }),
                                replayed.get(), file, "comparing it with its write-ahead log");
                missing_count = count(replayed.get(), file, total, "comparing it with its write-ahead log");
                run(replayed.get(), "DETACH DATABASE alone", [](sqlite3_stmt*) {});
            }
            if (missing_count > 0)
                why = "with it replayed the store lacks " + grouped(missing_count) + " settings the file holds (" +
                      some_of(missing, missing_count) + ")";
        }
    }
    if (why.empty()) return;

    prune_stray_log_copies(file);
    const fs::path aside = aside_name(file, ".stray-log-");
    fs::rename(file, aside, ec);
    if (!ec) fs::rename(log, beside(aside, "-wal"), ec);
    if (ec) throw SettingsError("cannot set the settings store " + file.string() + " aside with its stray write-ahead log: " +
                                ec.message());
    fs::remove(beside(file, "-shm"), ec);
    fs::rename(plain, file, ec);
    if (ec) throw SettingsError("cannot put the settings store " + file.string() + " back without its stray log: " +
                                ec.message());
    prune_stray_log_copies(file);
    Log::warning("settings store " + file.string() + ": its write-ahead log " + log.string() +
                 " does not belong with it: " + why + "; kept the file's own settings and set the file with that log " +
                 "aside as " + aside.string() + " and " + beside(aside, "-wal").string());
}

}  // namespace lw::store_detail
