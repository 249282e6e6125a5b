// Several values written in one commit.
#include "platform/store/store_internal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/log.h"

namespace lw::store_detail {

namespace {

// A test hook for the kill tool: with LASTWALL_TEST_HOLD_BOOKING_MS set, a booking of several
// values announces itself on the log and waits that long after each of its writes before the
// commit, so that kills can be placed inside it rather than hoping one lands there.
int booking_hold_ms() {
    const char* text = std::getenv("LASTWALL_TEST_HOLD_BOOKING_MS");
    return text ? std::clamp(std::atoi(text), 0, 10000) : 0;
}

void write_batch(const Settings::Write* begin, const Settings::Write* end) {
    const auto subject = [] { return std::string("a booking of several values"); };
    require_open(subject);
    int rc = run(g_store.db, "BEGIN IMMEDIATE", [](sqlite3_stmt*) {});
    if (rc != SQLITE_OK) throw SettingsError(describe(rc, g_store.db, g_store.file, "starting to write " + subject()));
    const int hold = end - begin > 1 ? booking_hold_ms() : 0;
    if (hold > 0) Log::info("booking " + std::to_string(end - begin) + " values (held before its commit)");
    try {
        for (const Settings::Write* w = begin; w != end; ++w) {
            if (const int* i = std::get_if<int>(&w->value))
                put_int(w->key, *i);
            else
                put_float(w->key, std::get<float>(w->value));
            if (hold > 0) usleep(static_cast<useconds_t>(hold) * 1000);
        }
    } catch (...) {
        run(g_store.db, "ROLLBACK", [](sqlite3_stmt*) {});
        throw;
    }
    rc = run(g_store.db, "COMMIT", [](sqlite3_stmt*) {});
    if (rc != SQLITE_OK) {
        run(g_store.db, "ROLLBACK", [](sqlite3_stmt*) {});
        throw SettingsError(describe(rc, g_store.db, g_store.file, "committing " + subject()));
    }
    persist();
}

}  // namespace

}  // namespace lw::store_detail

namespace lw {

using namespace store_detail;

void Settings::write(std::initializer_list<Write> writes) { write_batch(writes.begin(), writes.end()); }

void Settings::write(const std::vector<Write>& writes) { write_batch(writes.data(), writes.data() + writes.size()); }

}  // namespace lw
