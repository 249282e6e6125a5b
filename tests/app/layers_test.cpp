// The layers of src/ include only downward, and so do the rooms of the engine layer inside
// src/platform/. Both orders are written once, in the README's layout section, as a line
// "platform → foundation → ... → app" and a line "compat → core → ... → sdl"; this test reads those
// lines, so moving a folder is one edit there. Folders on the same step (separated by commas) may
// not include each other. The libraries the engine wraps are included only in src/platform/, and
// there each only in its own room: SDL in the backend, Box2D in physics, SQLite in the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace lw {
namespace {

namespace fs = std::filesystem;

fs::path source_root() { return fs::path(LASTWALL_SOURCE_ASSETS).parent_path(); }

// The layer order of a line "a → b, c → d": a step per arrow, the folders of each step.
std::vector<std::vector<std::string>> parse_order(const std::string& line) {
    // The line "a → b, c → d" gives {a}, {b, c}, {d}. The position of a step in the result is what
    // layer_faults() later uses as its rank.
    std::vector<std::vector<std::string>> steps;
    std::string rest = line;
    const std::string arrow = "→";
    for (;;) {
        const size_t at = rest.find(arrow);
        // For the last step at is npos, and substr then takes all that remains, so that step needs
        // no code of its own after the loop.
        std::string step = rest.substr(0, at);
        std::vector<std::string> folders;
        std::stringstream parts(step);
        for (std::string f; std::getline(parts, f, ',');) {
            // A part made only of blanks is emptied here, since npos as the count erases
            // everything; the next line then erases from npos + 1, which is 0, and the empty name
            // is dropped.
            f.erase(0, f.find_first_not_of(" \t"));
            f.erase(f.find_last_not_of(" \t") + 1);
            if (!f.empty()) folders.push_back(f);
        }
        steps.push_back(folders);
        if (at == std::string::npos) break;
        // The arrow takes several bytes in UTF-8, so its whole size is skipped, not one character.
        rest = rest.substr(at + arrow.size());
    }
    return steps;
}

// The README's line that starts with `first`; empty when there is none.
std::string readme_order_line(const std::string& first) {
    std::ifstream in(source_root() / "README.md");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(first + " →", 0) == 0) return line;
    return "";
}

// Where each wrapped library may be included: the folder for SDL, Box2D and SQLite.
struct LibraryHomes {
    std::string sdl, box2d, sqlite;
};
const LibraryHomes kLayerHomes{"platform", "platform", "platform"};
const LibraryHomes kRoomHomes{"sdl", "physics", "store"};

// Every include of the tree under src that goes against the order, one message each. An include
// names its folder after `prefix` ("" for the layers, "platform/" for the engine's rooms).
std::vector<std::string> layer_faults(const fs::path& src, const std::vector<std::vector<std::string>>& order,
                                      const std::string& prefix = "", const LibraryHomes& homes = kLayerHomes) {
    std::map<std::string, int> rank;
    for (size_t i = 0; i < order.size(); ++i)
        for (const std::string& f : order[i]) rank[f] = static_cast<int>(i);
    const std::regex quoted("^\\s*#\\s*include\\s*\"" + prefix + "([^\"/]+)/[^\"]*\"");
    const std::regex library(R"(^\s*#\s*include\s*<(SDL[^>]*|box2d/[^>]*|sqlite3\.h)>)");
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const fs::path rel = fs::relative(entry.path(), src);
        const std::string ext = rel.extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        const std::string folder = rel.begin()->string();
        if (rel.begin() == std::prev(rel.end())) {
            faults.push_back(rel.string() + ": lies outside every layer folder");
            continue;
        }
        const auto own = rank.find(folder);
        if (own == rank.end()) {
            faults.push_back(rel.string() + ": the folder \"" + folder + "\" is not in the layer order");
            continue;
        }
        std::ifstream in(entry.path());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            std::smatch m;
            const std::string where = rel.string() + ":" + std::to_string(n) + ": ";
            if (std::regex_search(line, m, library)) {
                const std::string lib = m[1].str();
                const std::string& home = lib.starts_with("SDL") ? homes.sdl : lib.starts_with("box2d") ? homes.box2d : homes.sqlite;
                if (folder != home) faults.push_back(where + "includes <" + lib + ">, which only " + home + " may use");
            }
            if (!std::regex_search(line, m, quoted)) continue;
            const std::string target = m[1].str();
            if (target == folder) continue;
            const auto to = rank.find(target);
            if (to == rank.end())
                faults.push_back(where + "includes from \"" + target + "\", which is not in the layer order");
            else if (to->second == own->second)
                faults.push_back(where + folder + " includes " + target + ", which stands beside it");
            else if (to->second > own->second)
                faults.push_back(where + folder + " includes " + target + ", which stands above it");
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

TEST(LayersTest, TheSourceTreeIncludesOnlyDownward) {
    const std::string line = readme_order_line("platform");
    ASSERT_FALSE(line.empty()) << "the README's layout section has no line \"platform → ...\"";
    const auto order = parse_order(line);
    ASSERT_GE(order.size(), 2u) << line;
    const std::vector<std::string> faults = layer_faults(source_root() / "src", order);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(LayersTest, TheEngineRoomsIncludeOnlyDownward) {
    const std::string line = readme_order_line("compat");
    ASSERT_FALSE(line.empty()) << "the README's layout section has no line \"compat → ...\"";
    const auto order = parse_order(line);
    ASSERT_GE(order.size(), 2u) << line;
    const std::vector<std::string> faults = layer_faults(source_root() / "src" / "platform", order, "platform/", kRoomHomes);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// Builds a small valid tree in a temporary folder and runs the checker on it, so that the
// checker's own rules are tested apart from the real sources.
class LayerCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture running side by side do
        // not delete each other's files.
        root = fs::temp_directory_path() / ("lastwall-layers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left, since a stray file could add faults to the
        // count.
        fs::remove_all(root);
        write("low/a.h", "#pragma once\n#include <vector>\n");
        write("mid/b.h", "#include \"low/a.h\"\n#include \"mid/c.h\"\n");
        write("side/d.cpp", "#include \"low/a.h\"\n");
        // Shows three includes that must pass: two to a lower step and one without a folder.
        // side/d.h does not exist in the tree, which does not matter, as the checker reads the
        // include text and never opens the target.
        write("top/e.cpp", "#include \"mid/b.h\"\n#include \"side/d.h\"\n#include \"e.h\"\n");
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // faults() reads it.
        std::ofstream(root / file) << text;
    }
    std::vector<std::string> faults() { return layer_faults(root, parse_order("low → mid, side → top")); }

    fs::path root;
};

TEST_F(LayerCheckTest, ADownwardTreePasses) { EXPECT_TRUE(faults().empty()) << joined(faults()); }

TEST_F(LayerCheckTest, EachIncludeAgainstTheOrderIsNamedWithItsPlace) {
    // A file of the small tree, what it holds, and the one fault it brings.
    struct Case { const char *file, *text, *fault; };
    // The first case puts its include on the second line to check the line number, and the second
    // has blanks around the # to check that the pattern allows them.
    const Case cases[] = {
        {"low/f.cpp", "// nothing\n#include \"top/e.h\"\n", "low/f.cpp:2: low includes top, which stands above it"},
        {"mid/g.h", "  #  include \"side/d.h\"\n", "mid/g.h:1: mid includes side, which stands beside it"},
        {"side/h.cpp", "#include <SDL2/SDL.h>\n", "side/h.cpp:1: includes <SDL2/SDL.h>"},
        {"mid/i.cpp", "#include <box2d/box2d.h>\n", "includes <box2d/box2d.h>"},
        {"top/j.cpp", "#include <sqlite3.h>\n", "includes <sqlite3.h>"},
        {"top/k.cpp", "#include \"nowhere/x.h\"\n", "includes from \"nowhere\", which is not in the layer order"},
        {"extra/l.cpp", "\n", "the folder \"extra\" is not in the layer order"},
        {"m.cpp", "\n", "m.cpp: lies outside every layer folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.text);
        const std::vector<std::string> found = faults();
        // Exactly one fault, so a case fails both when the checker misses the include and when it
        // reports the same line twice.
        ASSERT_EQ(found.size(), 1u) << joined(found);
        EXPECT_NE(found[0].find(c.fault), std::string::npos) << found[0];
        // Restores the valid tree; otherwise the next case would find two faults. An emptied
        // folder may stay, as only regular files are looked at.
        fs::remove(root / c.file);
    }
}

TEST_F(LayerCheckTest, RoomsNameTheirFolderAfterTheLayerAndKeepEachLibraryInItsRoom) {
    // The same check inside one layer: includes say "platform/room/...", libraries have one room.
    struct Case { const char *file, *text, *fault; };
    const Case cases[] = {
        {"low/f.cpp", "#include \"platform/top/e.h\"\n", "low/f.cpp:1: low includes top, which stands above it"},
        {"side/g.cpp", "#include \"platform/mid/b.h\"\n", "side/g.cpp:1: side includes mid, which stands beside it"},
        {"top/h.cpp", "#include <box2d/box2d.h>\n", "top/h.cpp:1: includes <box2d/box2d.h>, which only physics may use"},
        {"mid/i.cpp", "#include <sqlite3.h>\n", "includes <sqlite3.h>, which only store may use"},
        {"top/j.cpp", "#include <SDL.h>\n", "includes <SDL.h>, which only sdl may use"},
    };
    const auto order = parse_order("low → mid, side → top");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.text);
        const std::vector<std::string> found = layer_faults(root, order, "platform/", kRoomHomes);
        ASSERT_EQ(found.size(), 1u) << joined(found);
        EXPECT_NE(found[0].find(c.fault), std::string::npos) << found[0];
        fs::remove(root / c.file);
    }
    // An include of the layer's own files by their room path, downward, is no fault.
    write("top/k.cpp", "#include \"platform/low/a.h\"\n#include \"platform/top/k.h\"\n");
    EXPECT_TRUE(layer_faults(root, order, "platform/", kRoomHomes).empty());
}

// Names must come out without the blanks around arrows and commas, or no folder on disk would
// match its rank.
TEST(LayerOrderTest, ArrowsSeparateStepsAndCommasTheFoldersOfAStep) {
    const auto order = parse_order("platform → foundation → screens, economy → app");
    const std::vector<std::vector<std::string>> expected{{"platform"}, {"foundation"}, {"screens", "economy"}, {"app"}};
    EXPECT_EQ(order, expected);
}

}  // namespace
}  // namespace lw
