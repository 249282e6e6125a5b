// A damaged store mended before it is given up, or set aside whole.
#include "platform/store/store_internal.h"

#include <map>

#include "platform/core/log.h"
#include "platform/core/number_text.h"

namespace lw::store_detail {

namespace {

// One row as it was read out of a damaged store, its value as SQLite held it.
struct SalvagedRow {
    std::string type;
    int value_type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    std::string text;
};

struct Salvage {
    std::map<std::string, SalvagedRow> rows;  // by key
    std::vector<std::string> lost;            // keys the key index names whose rows do not read
    bool table_whole = false;                 // a full pass over the table read every row
};

SalvagedRow salvaged(sqlite3_stmt* st, int type_column) {
    SalvagedRow row;
    row.type = column_text(st, type_column);
    row.value_type = sqlite3_column_type(st, type_column + 1);
    row.i = sqlite3_column_int64(st, type_column + 1);
    row.d = sqlite3_column_double(st, type_column + 1);
    row.text = column_text(st, type_column + 1);
    return row;
}

// Every row that still reads: the table from its first row on and from its last row back, each
// pass stopping at the damage, then every key the key index still names, looked up one by one.
Salvage salvage(const fs::path& file) {
    Salvage found;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return found;
    }
    Connection db(raw, &sqlite3_close);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (const char* order : {"ASC", "DESC"}) {
        const std::string sql = std::string("SELECT CAST(key AS TEXT), CAST(type AS TEXT), value FROM settings NOT "
                                            "INDEXED ORDER BY rowid ") + order;
        const int rc = run(raw, sql.c_str(), [&](sqlite3_stmt* st) {
            if (sqlite3_column_type(st, 0) != SQLITE_NULL) found.rows.emplace(column_text(st, 0), salvaged(st, 1));
        });
        if (rc == SQLITE_OK && order[0] == 'A') found.table_whole = true;
        if (rc == SQLITE_OK) break;
    }
    std::vector<std::string> indexed;
    run(raw, "SELECT CAST(key AS TEXT) FROM settings INDEXED BY sqlite_autoindex_settings_1 ORDER BY key",
        [&](sqlite3_stmt* st) { indexed.emplace_back(column_text(st, 0)); });
    sqlite3_stmt* one = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT CAST(type AS TEXT), value FROM settings WHERE key = ?1", -1, &one, nullptr) ==
        SQLITE_OK) {
        for (const std::string& key : indexed) {
            if (found.rows.count(key)) continue;
            bind_text(one, 1, key);
            if (sqlite3_step(one) == SQLITE_ROW)
                found.rows.emplace(key, salvaged(one, 0));
            else
                found.lost.push_back(key);
            sqlite3_reset(one);
        }
    }
    sqlite3_finalize(one);
    return found;
}

// Writes the rows into a new store file; false when it cannot.
bool write_fresh_store(const fs::path& target, const Salvage& salvage) {
    remove_with_side_files(target);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw, &sqlite3_close);
    if (rc != SQLITE_OK || run(raw, "BEGIN", [](sqlite3_stmt*) {}) != SQLITE_OK ||
        run(raw, kCreateTable, [](sqlite3_stmt*) {}) != SQLITE_OK)
        return false;
    sqlite3_stmt* put = nullptr;
    if (sqlite3_prepare_v2(raw, "INSERT OR IGNORE INTO settings(key, type, value) VALUES (?1, ?2, ?3)", -1, &put,
                           nullptr) != SQLITE_OK)
        return false;
    for (const auto& [key, row] : salvage.rows) {
        bind_text(put, 1, key);
        bind_text(put, 2, row.type);
        switch (row.value_type) {
            case SQLITE_INTEGER: sqlite3_bind_int64(put, 3, row.i); break;
            case SQLITE_FLOAT: sqlite3_bind_double(put, 3, row.d); break;
            case SQLITE_NULL: sqlite3_bind_null(put, 3); break;
            default: bind_text(put, 3, row.text); break;
        }
        // A row the table's rules refuse is not written; the checks on opening would drop it anyway.
        sqlite3_step(put);
        sqlite3_reset(put);
    }
    sqlite3_finalize(put);
    return run(raw, "COMMIT", [](sqlite3_stmt*) {}) == SQLITE_OK;
}

}  // namespace

void move_aside(const fs::path& file, const std::string& reason) {
    const fs::path aside = aside_name(file, ".corrupt-");
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) throw SettingsError("cannot move the damaged settings store " + file.string() + " aside: " + ec.message());
    // The logs belong to the damaged file: replayed into a fresh store they would corrupt it.
    for (const char* suffix : kSideFiles) {
        const fs::path side = beside(file, suffix);
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::rename(side, beside(aside, suffix), ec);
        if (ec) throw SettingsError("cannot move " + side.string() + " aside: " + ec.message());
    }
    Log::warning("settings store " + file.string() + " is not usable (" + reason + "); moved it to " + aside.string() +
                 " and started from defaults");
}

bool repair(const fs::path& file, const std::string& reason) {
    const std::string where = "settings store " + file.string() + " was damaged (" + reason + "); ";
    const fs::path kept = aside_name(file, ".corrupt-");
    std::error_code ec;
    fs::copy_file(file, kept, ec);
    // Its logs with it, when they hold anything (opening the file for the checks made empty ones);
    // the -shm file is only an index of the log, rebuilt from it.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::error_code size_ec;
        if (!ec && fs::file_size(beside(file, suffix), size_ec) > 0 && !size_ec)
            fs::copy_file(beside(file, suffix), beside(kept, suffix), ec);
    }
    if (ec) {
        remove_with_side_files(kept);
        return false;  // no copy, no repair: it is set aside whole
    }
    const std::string kept_as = " (the file as it was is kept as " + kept.string() + ")";

    {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        Connection db(raw, &sqlite3_close);
        sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        bool sound = false;
        if (raw && run(raw, "REINDEX settings", [](sqlite3_stmt*) {}) == SQLITE_OK) {
            try {
                sound = check_integrity(raw, file).damage.empty();
            } catch (const std::exception&) {
            } catch (const Damaged&) {
            }
        }
        if (sound) {
            const sqlite3_int64 rows = [&] {
                sqlite3_int64 n = 0;
                run(raw, "SELECT count(*) FROM settings", [&](sqlite3_stmt* st) { n = sqlite3_column_int64(st, 0); });
                return n;
            }();
            run(raw, "PRAGMA wal_checkpoint(TRUNCATE)", [](sqlite3_stmt*) {});
            Log::warning(where + "its key index was rebuilt from the rows and every one of its " + grouped(rows) +
                         " settings is kept" + kept_as);
            return true;
        }
    }

    const Salvage found = salvage(file);
    if (found.rows.empty()) {
        remove_with_side_files(kept);
        return false;
    }
    const fs::path fresh = beside(file, ".repairing");
    if (!write_fresh_store(fresh, found)) {
        remove_with_side_files(fresh);
        remove_with_side_files(kept);
        return false;
    }
    for (const char* suffix : kSideFiles) fs::remove(beside(file, suffix), ec);
    fs::rename(fresh, file, ec);
    if (ec) throw SettingsError("cannot put the repaired settings store " + fresh.string() + " in place of " +
                                file.string() + ": " + ec.message());
    std::vector<std::string> lines;
    for (const auto& [key, row] : found.rows) {
        if (lines.size() == static_cast<size_t>(kNamedRows)) break;
        lines.push_back("settings store " + file.string() + ": kept the setting " + quoted_key(key) + " (" + row.type +
                        " " + (row.value_type == SQLITE_FLOAT ? decimal_text(static_cast<float>(row.d)) : row.text) + ")");
    }
    Log::warning(where + "copied the " + grouped(static_cast<sqlite3_int64>(found.rows.size())) +
                 " settings that still read into a fresh store" + kept_as);
    warn_each(lines, static_cast<sqlite3_int64>(found.rows.size()), "settings kept");
    lines.clear();
    for (const std::string& key : found.lost) {
        if (lines.size() == static_cast<size_t>(kNamedRows)) break;
        lines.push_back("settings store " + file.string() + ": lost the setting " + quoted_key(key) +
                        ": its row cannot be read, so it reads as its default");
    }
    warn_each(lines, static_cast<sqlite3_int64>(found.lost.size()), "settings lost");
    if (!found.table_whole)
        Log::warning("settings store " + file.string() +
                     ": part of its table cannot be read; settings stored there, and their keys, are lost");
    return true;
}

}  // namespace lw::store_detail
