/*
 * Checks how player progress, rubies, the defeat streak and the double speed allowance are kept in
 * the settings store. Most tests write through Data and then read twice, once through Data and
 * once from Settings under the raw key, so both the rule and the stored form are pinned down. The
 * store is the only state involved, and each test starts from an empty one.
 */
#include "foundation/Data.h"

#include <climits>

#include "platform/store/settings.h"
#include "support/engine_fixture.h"

namespace lw {
namespace {

using DataTest = test::EngineTest;

TEST_F(DataTest, FreshInstallReadsEveryDefault) {
    EXPECT_EQ(Data::getMap(), 0);
    EXPECT_EQ(Data::getCurLevel(), 0);
    EXPECT_EQ(Data::getLevel(2), 0);
    EXPECT_EQ(Data::getStarByLevel(2, 14), 0);
    EXPECT_EQ(Data::getRuby(), 0);
    EXPECT_EQ(Data::getLose(), 0);
    EXPECT_TRUE(Data::IsSpeed());
    EXPECT_FLOAT_EQ(Settings::get_float("voulum_music", 1.0f), 1.0f);
    EXPECT_EQ(Settings::get_int("game_help", 0), 0);
    // Defaults come from the reading side alone, so a getter that stored its fallback would fail
    // here.
    EXPECT_TRUE(Settings::dump().empty()) << "reading must not write";
}

// Existing saves depend on these exact key names; a renamed key would read as its default.
TEST_F(DataTest, ProgressIsStoredUnderTheSaveFormatKeys) {
    Data::setMap(3);
    Data::setCurLevel(14);
    Data::setLevel(3, 55);
    Data::setStarByLevel(3, 0, 5);
    Data::setStarByLevel(2, 14, 4);
    EXPECT_EQ(Settings::get_int("map"), 3);
    EXPECT_EQ(Settings::get_int("cur_level"), 14);
    // The stars of level 0 and the opened level of the same world do not share a key.
    EXPECT_EQ(Settings::get_int("lv_3"), 55);
    EXPECT_EQ(Settings::get_int("lv_3_0"), 5);
    EXPECT_EQ(Settings::get_int("lv_2_14"), 4);
    EXPECT_EQ(Data::getLevel(3), 55);
    EXPECT_EQ(Data::getStarByLevel(3, 0), 5);
    // Nothing is checked: out-of-range values are kept as given.
    Data::setLevel(1, -7);
    EXPECT_EQ(Data::getLevel(1), -7);
}

TEST_F(DataTest, RubyArithmetic) {
    struct Case {
        const char* what;
        int stored;
        // A plain function pointer lets taking, winning and saving share one table. Taking 5 from
        // 3 gives 0, not -2, while saving -3 is kept as it is.
        void (*op)(int);
        int amount;
        int expected;
    };
    const Case cases[] = {
        {"take less than held", 10, Data::Truruby, 4, 6},
        {"take more than held stops at 0", 3, Data::Truruby, 5, 0},
        {"take everything", 5, Data::Truruby, 5, 0},
        {"win nothing", 42, Data::saveRubyWin, 0, 42},
        {"win", 42, Data::saveRubyWin, 100, 142},
        {"win past the 32-bit limit saturates", INT_MAX - 5, Data::saveRubyWin, 100, INT_MAX},
        {"win the largest reward on a full wallet", INT_MAX, Data::saveRubyWin, INT_MAX, INT_MAX},
        {"save writes as given", 7, Data::saveRuby, -3, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Data::saveRuby(c.stored);
        c.op(c.amount);
        EXPECT_EQ(Data::getRuby(), c.expected);
        EXPECT_EQ(Settings::get_int("ruby"), c.expected);
    }
}

// One defeat already reads as 2; the stored streak runs 0, 1, 3, 4 and a victory clears it.
TEST_F(DataTest, DefeatStreak) {
    // The first defeat stores 1 but reads as 2; the second stores 3, and from there both values
    // agree.
    const int stored_after[] = {1, 3, 4, 5};
    const int read_after[] = {2, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
        Data::setLose();
        EXPECT_EQ(Settings::get_int("m_lose"), stored_after[i]);
        EXPECT_EQ(Data::getLose(), read_after[i]);
    }
    Data::resetLose();
    EXPECT_EQ(Data::getLose(), 0);
    // The fallback of -1 shows that the reset writes a 0 and does not just remove the key.
    EXPECT_EQ(Settings::get_int("m_lose", -1), 0);
}

TEST_F(DataTest, DoubleSpeedIsFreeForThirtyBattles) {
    // Starts two short of the limit: a count of 29 still allows double speed, 30 ends it.
    Settings::set_int("is_speed", 28);
    Data::setClickSpeed();
    EXPECT_EQ(Settings::get_int("is_speed"), 29);
    EXPECT_TRUE(Data::IsSpeed());
    Data::setClickSpeed();
    EXPECT_EQ(Settings::get_int("is_speed"), 30);
    EXPECT_FALSE(Data::IsSpeed());
}

}  // namespace
}  // namespace lw
