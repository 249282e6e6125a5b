#include "battle/Field.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

struct LaneCase {
    float y;
    int hero, monster, wall;
};

// Bounds are strict and 32-bit: a y on a bound belongs to the lane below; the wall index has
// bounds of its own (0.36 is lane 1 to draw, wall 2) and reads 0 both on lane 0 and off the field.
TEST(FieldTest, LaneOfAPositionByItsY) {
    const LaneCase cases[] = {
        {1.5f, 10, 15, 0},    {1.0f, 20, 25, 1},    {0.36f, 20, 25, 2},   {0.35f, 30, 35, 2},
        {-0.31f, 30, 35, 3},  {-0.32f, 40, 45, 3},  {-0.995f, 40, 45, 4}, {-1.0f, 50, 55, 4},
        {-1.62f, 60, 65, 4},  {-1.7f, 60, 65, 5},   {-2.39f, 60, 65, 5},  {-2.4f, 0, 70, 0},
        {-50.0f, 0, 70, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(Field::HeroOrder(c.y), c.hero);
        EXPECT_EQ(Field::MonsterOrder(c.y), c.monster);
        EXPECT_EQ(Field::sttThanhSap(c.y), c.wall);
    }
}

}  // namespace
}  // namespace lw
