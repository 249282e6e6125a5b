#pragma once
// The catalogs: the heroes the player can own (assets/catalogs/heroes.json) and the ruby packs of
// the shop (assets/catalogs/ruby_packs.json).
#include <filesystem>

#include "content/TemplateKinds.h"
#include "foundation/HeroCollection.h"
#include "foundation/MonsterCollection.h"
#include "foundation/ShopItemCollection.h"

namespace lw::templates {

HeroCollection load_heroes(const std::filesystem::path& assets, const TemplatesByName& templates);
// hero_count: the packs' "id_hero" names a hero of the catalog.
// Every monster template's almanac entry ("id", "name", "role", "tip"), by id.
MonsterCollection load_monsters(const std::vector<TemplateFile>& files);
ShopItemCollection load_packs(const std::filesystem::path& assets, int hero_count);

}  // namespace lw::templates
