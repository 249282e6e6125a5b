// Content files as a modder would change them: levels, catalogs, templates and settings.json.
// The input is the file's path inside assets/ on its first line and the file's new text after
// it (scripts/fuzz.sh seeds it so from assets/); the whole content then loads or is refused with
// a ContentError, never a crash.
#include <map>

#include "content/Content.h"
#include "fuzz_support.h"
#include "platform/anim/animation.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"
#include "screens/AppSettings.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path root;
    std::map<std::string, std::string> files;  // every content file by its path in assets/, as shipped
};

// A copy of the shipped content in memory-backed scratch space; sprites are only looked up, so
// they stay where they are.
Tree make_tree() {
    Tree t;
    t.root = lw::fuzz::scratch_dir("content");
    const fs::path assets = LASTWALL_SOURCE_ASSETS;
    for (const char* sub : {"levels", "catalogs", "templates"})
        for (const auto& e : fs::recursive_directory_iterator(assets / sub))
            if (e.is_regular_file() && e.path().extension() == ".json")
                t.files[fs::relative(e.path(), assets).string()] = lw::read_content_file(e.path());
    t.files["settings.json"] = lw::read_content_file(assets / "settings.json");
    for (const auto& [rel, text] : t.files) {
        fs::create_directories((t.root / rel).parent_path());
        lw::fuzz::write_file(t.root / rel, text);
    }
    fs::create_directory_symlink(assets / "sprites", t.root / "sprites");
    lw::Animations::load_dir(assets / "animations");
    return t;
}

Tree& tree() {
    static Tree t = make_tree();
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::quiet_log();
    Tree& t = tree();
    const std::string input = lw::fuzz::text_of(data, size);
    const size_t line_end = input.find('\n');
    if (line_end == std::string::npos) return 0;
    const auto shipped = t.files.find(input.substr(0, line_end));
    if (shipped == t.files.end()) return 0;
    const fs::path file = t.root / shipped->first;
    lw::fuzz::write_file(file, input.substr(line_end + 1));
    try {
        lw::Engine::reset();
        if (shipped->first == "settings.json")
            lw::AppSettings::load(file);
        else
            lw::Content::load(t.root);
    } catch (const lw::ContentError&) {
    }
    lw::fuzz::write_file(file, shipped->second);
    return 0;
}
