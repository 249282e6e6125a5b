#pragma once
// The scene table's names, fixed in one place. They must match exactly, case included.
namespace lw::scene_names {

inline constexpr const char* kLoading = "Loading";  // the first scene; no code loads it by name
inline constexpr const char* kHome = "Home";
inline constexpr const char* kMap = "Map";
inline constexpr const char* kGame = "Game";
inline constexpr const char* kShop = "Shop";
inline constexpr const char* kBet = "Bet";
inline constexpr const char* kAlmanac = "Almanac";  // every hero and monster, a page each
inline constexpr const char* kDemo = "Demo";  // the engine's living example

}  // namespace lw::scene_names
