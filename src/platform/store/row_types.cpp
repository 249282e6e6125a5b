// Rows the reads cannot use: converted to the type the key table gives them where their value
// allows it, else dropped, after a copy of the save is kept.
#include "platform/store/store_internal.h"

#include "platform/core/log.h"

namespace lw::store_detail {

namespace {

void sql_expected_type(sqlite3_context* context, int, sqlite3_value** args) {
    const char* type = "";
    if (g_key_types && sqlite3_value_type(args[0]) == SQLITE_TEXT) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
        const std::string_view key(text, static_cast<size_t>(sqlite3_value_bytes(args[0])));
        switch (g_key_types(key)) {
            case Settings::KeyType::Int: type = "int"; break;
            case Settings::KeyType::Float: type = "float"; break;
            case Settings::KeyType::Unknown: break;
        }
    }
    sqlite3_result_text(context, type, -1, SQLITE_STATIC);
}

// A row stored under the other type word than the key table's but holding a whole number that
// the right type holds exactly (an int within 32 bits; a float within 2^24): it is converted, not
// dropped. (NUMERIC keeps a whole float such as 651.0 as the integer 651.)
#define LW_CONVERTIBLE_ROW                                                                                  \
    "(typeof(key) = 'text' AND typeof(value) = 'integer' AND ("                                             \
    "(type = 'float' AND value BETWEEN -2147483648 AND 2147483647 AND lw_expected_type(key) = 'int') OR " \
    "(type = 'int' AND value BETWEEN -16777216 AND 16777216 AND lw_expected_type(key) = 'float')))"

// One pass over the table: every row that stays, converted where it is to be, into a table of
// its own. Counting it against the table tells what is to be dropped; when most rows go, the
// table is emptied whole (which SQLite does by freeing its pages) and refilled from it, since
// deleting a million rows one by one costs seconds.
constexpr const char* kCollectUsable =
    "CREATE TEMP TABLE usable AS SELECT key, CASE WHEN " LW_CONVERTIBLE_ROW
    " THEN lw_expected_type(key) ELSE type END AS type, value, " LW_CONVERTIBLE_ROW
    " AS converted FROM settings WHERE " LW_USABLE_ROW " OR " LW_CONVERTIBLE_ROW;
constexpr const char* kConvert = "UPDATE settings SET type = lw_expected_type(key) WHERE " LW_CONVERTIBLE_ROW;
constexpr const char* kDropUnusable = "DELETE FROM settings WHERE " LW_USABLE_ROW " IS NOT 1";
constexpr const char* kRefillFromUsable[] = {
    "DELETE FROM settings",
    "INSERT INTO settings SELECT key, type, value FROM temp.usable",
};

// The first rows `where` selects, for the warnings: key, type word and value as SQL literals.
struct ShownRow {
    std::string key, type, value;
};
std::vector<ShownRow> first_rows(sqlite3* db, const fs::path& file, const char* where) {
    std::vector<ShownRow> rows;
    const std::string sql = "SELECT CAST(key AS TEXT), quote(type), quote(value) FROM settings WHERE " +
                            std::string(where) + " LIMIT " + std::to_string(kNamedRows);
    check_open_step(run(db, sql.c_str(),
                        [&](sqlite3_stmt* st) {
                            rows.push_back({std::string(column_text(st, 0)), std::string(column_text(st, 1)),
                                            std::string(column_text(st, 2))});
                        }),
                    db, file, "looking for unusable settings");
    return rows;
}

// The save exactly as it was before anything is dropped, pages copied through SQLite so that what
// still sits in the write-ahead log is in the copy too. Nothing is dropped without it.
fs::path keep_copy(sqlite3* db, const fs::path& file) {
    const fs::path copy = aside_name(file, ".before-repair-");
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection target(raw, &sqlite3_close);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_backup* backup = sqlite3_backup_init(raw, "main", db, "main");
        if (!backup) {
            rc = sqlite3_extended_errcode(raw);
        } else {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        }
    }
    if (rc != SQLITE_OK) {
        const std::string why = describe(rc, raw, copy, "keeping a copy of the save before repairing it");
        target.reset();
        std::error_code ec;
        fs::remove(copy, ec);
        throw SettingsError(why);
    }
    return copy;
}

}  // namespace

Settings::KeyTypes g_key_types;

void register_functions(sqlite3* db, const fs::path& file) {
    check_open_step(sqlite3_create_function(db, "lw_expected_type", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                            &sql_expected_type, nullptr, nullptr),
                    db, file, "preparing its checks");
}

void create_table_settling_rows(sqlite3* raw, const fs::path& file, bool has_table) {
    sqlite3_int64 converted = 0, dropped = 0, rows = 0;
    if (has_table) {
        run_open_step(raw, file, "DROP TABLE IF EXISTS temp.usable", "looking for unusable settings");
        run_open_step(raw, file, kCollectUsable, "looking for unusable settings");
        rows = count(raw, file, "SELECT count(*) FROM settings", "counting the settings");
        dropped = rows - count(raw, file, "SELECT count(*) FROM temp.usable", "counting the usable settings");
        converted = count(raw, file, "SELECT count(*) FROM temp.usable WHERE converted", "counting mistyped settings");
    }
    const std::vector<ShownRow> shown_converted =
        converted ? first_rows(raw, file, LW_CONVERTIBLE_ROW) : std::vector<ShownRow>{};
    const std::vector<ShownRow> shown_dropped =
        dropped ? first_rows(raw, file, "NOT " LW_CONVERTIBLE_ROW " AND " LW_USABLE_ROW " IS NOT 1")
                : std::vector<ShownRow>{};
    const fs::path copy = converted || dropped ? keep_copy(raw, file) : fs::path();
    run_open_step(raw, file, "BEGIN IMMEDIATE", "taking the write lock");
    run_open_step(raw, file, kCreateTable, "creating the settings table");
    if (dropped > rows / 2) {
        for (const char* sql : kRefillFromUsable) run_open_step(raw, file, sql, "dropping unusable settings");
    } else {
        if (converted) run_open_step(raw, file, kConvert, "converting mistyped settings");
        if (dropped) run_open_step(raw, file, kDropUnusable, "dropping unusable settings");
    }
    run_open_step(raw, file, "COMMIT", "creating the settings table");
    if (has_table) run_open_step(raw, file, "DROP TABLE temp.usable", "creating the settings table");
    if (converted || dropped) {
        // The main file holds the mended store at once: a log that still held the change would,
        // after a kill, lack rows the main file holds, which is what a stray log looks like.
        run(raw, "PRAGMA wal_checkpoint(TRUNCATE)", [](sqlite3_stmt*) {});
        const std::string where = "settings store " + file.string() + ": ";
        const std::string kept = " (the file as it was is kept as " + copy.string() + ")";
        std::vector<std::string> lines;
        for (const ShownRow& row : shown_converted)
            lines.push_back(where + "the setting " + quoted_key(row.key) + " was stored with the type word " + row.type +
                            " though it is " + (row.type == "'int'" ? "a float" : "an int") + "; its whole value " +
                            row.value + " is kept as that" + kept);
        warn_each(lines, converted, "settings converted to their type" + kept);
        lines.clear();
        for (const ShownRow& row : shown_dropped)
            lines.push_back(where + "the setting " + quoted_key(row.key) + " held type " + row.type + " and value " +
                            row.value + ", which no read can use; dropped it, so it reads as its default" + kept);
        warn_each(lines, dropped, "unusable settings dropped" + kept);
    }
}

}  // namespace lw::store_detail
