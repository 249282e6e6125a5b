#pragma once
// The shape of the campaign. The content refuses level files of another shape at load, so every
// screen and the battle may count on these.
#include <array>
#include <string_view>

namespace lw {

inline constexpr int kWorldCount = 5;
inline constexpr int kLevelsPerWorld = 55;
inline constexpr int kLastLevel = kLevelsPerWorld - 1;
// The world the home screen's adventure button plays; a world of its own, not on the world map.
inline constexpr int kAdventureWorld = 4;
// The names of the worlds on the world map, as its popup and each world's level list show them
// (the last one ends with a blank, as it always has).
inline constexpr std::array<std::string_view, 4> kWorldNames{"swordsman", "panda", "Devil", "magician "};

}  // namespace lw
