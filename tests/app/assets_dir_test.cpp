// Where a binary finds its content: an installed or copied binary only in its own prefix or beside
// itself, never in the checkout it was built from; a binary in its build tree falls back to it.
#include "app/assets_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace lw {
namespace {

namespace fs = std::filesystem;

class AssetsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("lastwall-assets-dir-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A folder the game would take for its content.
    fs::path content(const fs::path& rel) {
        const fs::path dir = root / rel;
        fs::create_directories(dir / "sprites");
        std::ofstream(dir / "settings.json") << "{}";
        return dir;
    }
    fs::path root;
};

TEST_F(AssetsDirTest, EachLayoutFindsItsOwnContent) {
    struct Case {
        const char* name;
        std::vector<const char*> content;  // folders under root that hold content
        const char* exe;
        bool build_tree;
        const char* expected;  // under root; nullptr: the source folder; "" nothing
    };
    const Case cases[] = {
        {"prefix", {"usr/share/lastwall/assets"}, "usr/bin/lastwall", false, "usr/share/lastwall/assets"},
        {"debian games", {"usr/share/games/lastwall/assets"}, "usr/games/lastwall", false,
         "usr/share/games/lastwall/assets"},
        {"beside", {"game/assets"}, "game/lastwall", false, "game/assets"},
        {"prefix before beside", {"opt/share/lastwall/assets", "opt/bin/assets"}, "opt/bin/lastwall", false,
         "opt/share/lastwall/assets"},
        // An installed binary never looks further up, where any folder called assets may be.
        {"installed, content only further up", {"assets"}, "opt/bin/lastwall", false, ""},
        {"build tree, checkout above", {"src/assets"}, "src/build/release/lastwall", true, "src/assets"},
        {"build tree, nothing near", {}, "build/release/lastwall", true, nullptr},
        {"build tree, prefix layout wins", {"b/share/lastwall/assets", "assets"}, "b/bin/lastwall", true,
         "b/share/lastwall/assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        for (const char* dir : c.content) content(dir);
        const AssetSearch s = find_assets(root / c.exe, c.build_tree);
        if (!c.expected) {
            ASSERT_TRUE(s.found);
            EXPECT_EQ(*s.found, fs::path(LASTWALL_SOURCE_ASSETS).lexically_normal());
        } else if (!*c.expected) {
            EXPECT_FALSE(s.found);
        } else {
            ASSERT_TRUE(s.found);
            EXPECT_EQ(*s.found, (root / c.expected).lexically_normal());
        }
    }
}

TEST_F(AssetsDirTest, AFolderWithoutContentIsPassedOver) {
    fs::create_directories(root / "share" / "lastwall" / "assets");  // empty: a broken install
    content("bin/assets");
    const AssetSearch s = find_assets(root / "bin" / "lastwall", false);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(*s.found, root / "bin" / "assets");
}

TEST_F(AssetsDirTest, NothingFoundNamesWhereItLookedAndNeverTheSourceFolder) {
    const AssetSearch s = find_assets(root / "bin" / "lastwall", false);
    EXPECT_FALSE(s.found);
    ASSERT_EQ(s.tried.size(), 3u);
    EXPECT_EQ(s.tried[0], root / "share" / "lastwall" / "assets");
    EXPECT_EQ(s.tried[1], root / "share" / "games" / "lastwall" / "assets");
    EXPECT_EQ(s.tried[2], root / "bin" / "assets");
}

TEST_F(AssetsDirTest, OnlyABinaryInsideTheBuildTreeCountsAsOne) {
    EXPECT_TRUE(in_build_tree(LASTWALL_BINARY));
    EXPECT_FALSE(in_build_tree(root / "bin" / "lastwall"));
    EXPECT_FALSE(in_build_tree(fs::path(LASTWALL_BINARY).parent_path().parent_path() / "elsewhere" / "lastwall"));
}

}  // namespace
}  // namespace lw
