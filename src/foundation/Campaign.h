#pragma once
// The shape of the campaign. The content refuses level files of another shape at load, so every
// screen and the battle may count on these.
namespace lw {

inline constexpr int kWorldCount = 5;
inline constexpr int kLevelsPerWorld = 55;
inline constexpr int kLastLevel = kLevelsPerWorld - 1;
// The world the home screen's adventure button plays; a world of its own, not on the world map.
inline constexpr int kAdventureWorld = 4;

}  // namespace lw
