// Whether a file is our store: its tables, columns and rules, and SQLite's integrity check.
#include "platform/store/store_internal.h"

#include <iterator>

namespace lw::store_detail {

namespace {

// One expected column of the settings table. The order of kColumns matters, since check_schema
// compares the entries by position with what SQLite reports.
struct Column {
    std::string_view name, type;
    bool primary_key;
};
// NOT NULL holds for every column.
constexpr Column kColumns[] = {{"key", "TEXT", true}, {"type", "TEXT", false}, {"value", "NUMERIC", false}};

// The CHECK clauses of a CREATE TABLE statement, lower case and without blanks, in order: a table
// with our columns but other rules is not ours.
std::vector<std::string> check_constraints(std::string_view sql) {
    // Quoted text is copied unchanged, so 'int' and 'INT' stay different while keywords compare
    // without regard to case. A doubled quote inside a literal closes and at once reopens it,
    // which leaves the state right.
    std::string flat;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            flat += c;
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            flat += quote = c;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            flat += ascii_lower(c);
        }
    }
    std::vector<std::string> clauses;
    // at + 5 is the opening bracket, so depth becomes 1 there and the clause ends where it returns
    // to 0. From kCreateTable this yields the single clause check(typein('int','float')), the
    // inner brackets taking depth to 2 and back. If the brackets never close, end stops at
    // flat.size() and substr takes what is left.
    for (size_t at = flat.find("check("); at != std::string::npos; at = flat.find("check(", at + 1)) {
        size_t end = at + 5;
        for (int depth = 0; end < flat.size(); ++end) {
            if (flat[end] == '(') ++depth;
            if (flat[end] == ')' && --depth == 0) break;
        }
        clauses.push_back(flat.substr(at, end + 1 - at));
    }
    return clauses;
}

// The integrity check's findings that are about single rows breaking the table's own rules (a
// CHECK or NOT NULL bypassed by another program): those rows can go, the rest of the save is fine.
bool is_row_finding(std::string_view line) {
    // Only these two prefixes count as row faults. Any other finding, such as a row missing from
    // the index, is damage and sends the open to repair.
    return line.starts_with("CHECK constraint failed in settings") || line.starts_with("NULL value in settings.");
}

}  // namespace

bool check_schema(sqlite3* db, const fs::path& file) {
    bool has_settings = false, has_other_tables = false;
    // In LIKE a bare underscore matches any character, so it is escaped: only SQLite's own sqlite_
    // names are skipped, and a table called sqlitex still counts as another program's.
    check_open_step(run(db,
                        "SELECT name FROM sqlite_schema "
                        "WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                        [&](sqlite3_stmt* st) {
                            if (column_text(st, 0) == "settings")
                                has_settings = true;
                            else
                                has_other_tables = true;
                        }),
                    db, file, "reading the schema");
    if (!has_settings) {
        // The true marks the file as foreign, so open_locked skips repair and moves it aside
        // whole. A file with no tables at all is accepted as a store yet to be filled.
        if (has_other_tables) throw Damaged{"it holds other tables and no settings table", true};
        return false;
    }
    size_t count = 0;
    bool matches = true;
    check_open_step(run(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('settings')",
                        [&](sqlite3_stmt* st) {
                            // Surplus columns are only counted, which keeps the index inside
                            // kColumns; the count test below then refuses them. A table with two
                            // matching columns leaves matches true and is refused by that same
                            // test.
                            if (count < std::size(kColumns)) {
                                const Column& want = kColumns[count];
                                matches = matches && column_text(st, 0) == want.name &&
                                          same_ignoring_case(column_text(st, 1), want.type) &&
                                          sqlite3_column_int(st, 2) == 1 &&
                                          (sqlite3_column_int(st, 3) != 0) == want.primary_key;
                            }
                            ++count;
                        }),
                    db, file, "reading the settings table's columns");
    if (!matches || count != std::size(kColumns)) throw Damaged{"its settings table has other columns", true};

    std::string sql;
    check_open_step(run(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'settings'",
                        [&](sqlite3_stmt* st) { sql = column_text(st, 0); }),
                    db, file, "reading the settings table's definition");
    // Both statements go through the same flattening, so spacing and keyword case don't matter,
    // but an added, missing or reordered CHECK does.
    if (check_constraints(sql) != check_constraints(kCreateTable))
        throw Damaged{"its settings table checks its rows differently", true};
    return true;
}

Integrity check_integrity(sqlite3* db, const fs::path& file) {
    Integrity found;
    check_open_step(run(db, "PRAGMA integrity_check",
                        [&](sqlite3_stmt* st) {
                            const std::string_view line = column_text(st, 0);
                            if (line == "ok") return;
                            // Row faults and damage can both be found in one pass. Row faults
                            // alone don't stop the open: attempt settles the rows and then runs
                            // this check again.
                            if (is_row_finding(line))
                                found.row_faults = true;
                            else if (found.damage.empty())
                                found.damage = line;
                        }),
                    db, file, "checking its integrity");
    return found;
}

// Row faults alone still pass here. Only Damaged becomes a reason; other exceptions go on to the
// caller. has_table is left untouched when check_schema throws, but is already set if the
// integrity check then fails.
std::optional<std::string> fails_checks(sqlite3* db, const fs::path& file, bool* has_table) {
    try {
        const bool table = check_schema(db, file);
        if (has_table) *has_table = table;
        const Integrity integrity = check_integrity(db, file);
        if (!integrity.damage.empty()) return "the integrity check reports: " + integrity.damage;
    } catch (const Damaged& damaged) {
        return damaged.reason;
    }
    return std::nullopt;
}

}  // namespace lw::store_detail
