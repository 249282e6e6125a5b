#pragma once
// The authored content of the battle: the five worlds' levels, the hero and ruby-pack catalogs,
// and the combatant, projectile and effect templates, read from assets/ and checked once at
// start-up. A fault throws ContentError naming the file, the JSON pointer and what is wrong, so
// the game never starts on content that would read outside an array.
#include <filesystem>
#include <string_view>
#include <vector>

#include "battle/LevelProperties.h"
#include "foundation/HeroCollection.h"
#include "foundation/MonsterCollection.h"
#include "foundation/ShopItemCollection.h"
#include "platform/core/object.h"

namespace lw {

class Content {
public:
    // Reads assets/levels/world0..4.json, assets/catalogs/heroes.json and ruby_packs.json, and
    // every assets/templates/**/*.json, and builds the engine templates. The animation
    // controllers the templates name must be loaded already (Animations::load_dir). Loading again
    // (after Engine::reset, in tests) rebuilds everything.
    static void load(const std::filesystem::path& assets);
    static bool loaded();

    static const HeroCollection& heroes();
    static const MonsterCollection& monsters();  // every monster kind, by id
    static const ShopItemCollection& ruby_packs();
    static const LevelProperties& world(int w);  // w brought into 0 .. world_count() - 1
    static int world_count();
    static const std::vector<LevelProperties>& worlds();
    // The template built from the file whose "name" is this; nullptr for none.
    static Object* get_template(std::string_view name);
};

}  // namespace lw
