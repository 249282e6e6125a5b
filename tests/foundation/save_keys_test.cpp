// The save's key table: every key the game reads or writes is one of its rows, the README lists
// the same rows, and the typed reads and writes store exactly the names an older save holds.
#include "foundation/SaveKeys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Data.h"
#include "support/engine_fixture.h"
#include "support/game_binary.h"

namespace lw::test {
namespace {

namespace fs = std::filesystem;

fs::path source_root() { return fs::path(LASTWALL_SOURCE_ASSETS).parent_path(); }

// A stored key's row of the table: its own, or its family's with numbers in place of "{}".
const SaveKey* row_of(const std::string& stored) {
    for (const SaveKey& k : kSaveKeys) {
        std::string pattern;
        for (std::size_t i = 0; i < k.name.size(); ++i) {
            if (k.name.compare(i, 2, "{}") == 0) {
                pattern += "-?[0-9]+";
                ++i;
            } else {
                pattern += k.name[i] == '_' ? std::string("_") : std::string(1, k.name[i]);
            }
        }
        if (std::regex_match(stored, std::regex(pattern))) return &k;
    }
    return nullptr;
}

TEST(SaveKeys, EachRowIsOneKeyOfOneTypeWithAFallbackOfThatType) {
    std::set<std::string_view> names;
    for (const SaveKey& k : kSaveKeys) {
        SCOPED_TRACE(std::string(k.name));
        EXPECT_TRUE(names.insert(k.name).second) << "named twice";
        EXPECT_TRUE(std::regex_match(std::string(k.name), std::regex("[A-Za-z_]+(\\{\\}[A-Za-z_]*)*"))) << "a key is letters, '_' and {}";
        if (k.type == SaveType::Int) {
            EXPECT_EQ(k.fallback, static_cast<float>(static_cast<int>(k.fallback)));
        }
        EXPECT_FALSE(k.writer.empty());
        EXPECT_FALSE(k.meaning.empty());
        // No two rows may claim the same stored key.
        std::string sample = key_name(k, k.name.find("{}_{}") != std::string_view::npos ? std::initializer_list<int>{2, 14}
                                          : k.name.find("{}") != std::string_view::npos ? std::initializer_list<int>{3}
                                                                                         : std::initializer_list<int>{});
        EXPECT_EQ(row_of(sample), &k) << sample;
    }
}

TEST(SaveKeys, AFamilyPutsItsNumbersWhereItsBracesAre) {
    EXPECT_EQ(key_name(kSaveKeys[0]), "ruby");
    const IntKey stars("lv_{}_{}");
    EXPECT_EQ(key_name(*stars.key, {2, 14}), "lv_2_14");
    EXPECT_EQ(key_name(*IntKey("lv_{}").key, {4}), "lv_4");
    EXPECT_EQ(key_name(*IntKey("hero_{}").key, {-1}), "hero_-1");
    EXPECT_THROW(key_name(*stars.key, {2}), std::logic_error);
    EXPECT_THROW(key_name(*stars.key, {2, 3, 4}), std::logic_error);
    EXPECT_THROW(key_name(kSaveKeys[0], {1}), std::logic_error);
}

class SaveKeysStore : public EngineTest {};

TEST_F(SaveKeysStore, ReadsAndWritesUseTheStoredNamesAndTheTablesFallbacks) {
    EXPECT_EQ(save::get_int("ruby"), 0);
    EXPECT_EQ(save::get_float("voulum_music"), 1.0f) << "a volume nobody chose is full";
    save::set_int("lv_{}_{}", 3, {1, 7});
    save::set_float("voulum_sound", 0.25f);
    Settings::write({save::int_value("hero_{}", 1, {4}), save::int_value("ruby", 12)});
    EXPECT_EQ(Settings::get_int("lv_1_7", -1), 3);
    EXPECT_EQ(Settings::get_float("voulum_sound", -1), 0.25f);
    EXPECT_EQ(Settings::get_int("hero_4", -1), 1);
    EXPECT_EQ(save::get_int("ruby"), 12);
    EXPECT_EQ(Data::getStarByLevel(1, 7), 3);
    EXPECT_TRUE(Data::isHeroBought(4));
}

// Only the key table's typed calls reach the store: no file of the game names a key of its own.
TEST(SaveKeys, NoCodeOutsideTheTableReadsOrWritesTheStoreByAName) {
    const std::regex direct(R"(Settings::(get_int|get_float|set_int|set_float|has_key)\s*\()");
    // A booking's values are the table's too: a brace-built Write ({"key", value}) is refused.
    const std::regex booking(R"(Settings::write\s*\(\s*\{\s*\{|Settings::Write\s*\{\s*")");
    std::vector<std::string> faults;
    for (const auto& e : fs::recursive_directory_iterator(source_root() / "src")) {
        const std::string rel = fs::relative(e.path(), source_root()).generic_string();
        if (!e.is_regular_file() || rel.starts_with("src/platform/") || rel == "src/foundation/SaveKeys.cpp") continue;
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
        const std::string text = read_text(e.path());
        std::smatch m;
        if (std::regex_search(text, m, direct)) faults.push_back(rel + ": " + m.str());
        if (std::regex_search(text, m, booking)) faults.push_back(rel + ": " + m.str());
    }
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string s = "use save::get_int / set_int / int_value with a key of foundation/SaveKeys.h:\n";
        for (const auto& f : faults) s += "  " + f + "\n";
        return s;
    }();
}

// What played battles leave in the save, a victory and a defeat: every key is a row of the table.
class SaveKeysPlayed : public GameBinaryTest {
protected:
    SaveKeysPlayed() : GameBinaryTest("save-keys") {}
};

TEST_F(SaveKeysPlayed, AWonAndALostBattleStoreOnlyKeysOfTheTable) {
    ASSERT_EQ(run_game("--scene Game --world 0 --level 0 --autoplay --until end", 120), 0);
    ASSERT_EQ(run_game("--scene Game --world 1 --level 3 --autoplay idle --until end", 120), 0);
    ASSERT_EQ(run_game("--dump-settings", 60), 0);
    std::istringstream lines(out);
    std::set<const SaveKey*> rows;
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find('\t'));
        const std::string type = line.substr(key.size() + 1, line.find('\t', key.size() + 1) - key.size() - 1);
        const SaveKey* row = row_of(key);
        ASSERT_NE(row, nullptr) << "\"" << key << "\" is not in foundation/SaveKeys.h";
        EXPECT_EQ(type, row->type == SaveType::Int ? "int" : "float") << key;
        rows.insert(row);
    }
    // The victory opened the next level and kept its stars, the defeat began a streak.
    for (const char* stored : {"lv_0\t", "lv_0_0\t", "m_lose\t", "map\t", "cur_level\t"})
        EXPECT_NE(("\n" + out).find(std::string("\n") + stored), std::string::npos) << stored << " in\n" << out;
}

// The README's "Save format" section is the same table, row for row.
TEST(SaveKeys, TheReadmeListsEveryRowAsTheCodeHasIt) {
    const std::string readme = read_text(source_root() / "README.md");
    const auto begin = readme.find("\n## Save format\n");
    ASSERT_NE(begin, std::string::npos) << "the README has no section \"## Save format\"";
    const auto end = readme.find("\n## ", begin + 1);
    std::istringstream section(readme.substr(begin, end - begin));
    std::vector<std::string> rows;
    for (std::string line; std::getline(section, line);)
        if (line.starts_with("| `")) rows.push_back(line);
    std::vector<std::string> expected;
    for (const SaveKey& k : kSaveKeys) {
        char fallback[32];
        std::snprintf(fallback, sizeof fallback, "%g", static_cast<double>(k.fallback));
        expected.push_back("| `" + std::string(k.name) + "` | " + (k.type == SaveType::Int ? "int" : "float") + " | " + fallback +
                           " | " + std::string(k.writer) + " | " + std::string(k.meaning) + " |");
    }
    EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace lw::test
