// The save as any file could leave it: the bytes are settings.sqlite, the store opens on them or
// refuses them with a SettingsError, and an open store reads, lists and takes a write.
#include "fuzz_support.h"
#include "platform/store/settings.h"

namespace {

const std::filesystem::path& dir() {
    static const std::filesystem::path d = lw::fuzz::scratch_dir("settings");
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::quiet_log();
    // Each input starts from a folder holding only that file: nothing set aside by the last one.
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir());
    lw::fuzz::write_file(dir() / "settings.sqlite", lw::fuzz::text_of(data, size));
    try {
        lw::Settings::open(dir());
        for (const char* key : {"ruby", "lv_0", "lv_0_0", "voulum_music", "m_lose"}) {
            (void)lw::Settings::get_int(key, -1);
            (void)lw::Settings::get_float(key, -1);
            (void)lw::Settings::has_key(key);
        }
        (void)lw::Settings::dump();
        lw::Settings::set_int("ruby", 7);
        if (lw::Settings::get_int("ruby") != 7) __builtin_trap();
        lw::Settings::flush();
    } catch (const lw::SettingsError&) {
    }
    lw::Settings::close();
    return 0;
}
