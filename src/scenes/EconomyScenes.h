#pragma once
// The scenes of the economy: the hero shop and the betting game, each with its ruby shop panel.
#include <filesystem>

#include "foundation/HeroCollection.h"
#include "foundation/Launch.h"

namespace lw {

// The hero shop's card slots; the hero catalog may hold at most this many heroes.
inline constexpr int kShopCardSlots = 12;
// Refuses a catalog with more heroes than card slots (a hero beyond them could never be bought):
// ContentError naming the catalog file, "/hero" and the counts.
void check_hero_shop_fits(const HeroCollection& heroes, const std::filesystem::path& heroes_file);

void register_shop_scene(const LaunchOptions& launch = {});
void register_bet_scene(const LaunchOptions& launch = {});

}  // namespace lw
