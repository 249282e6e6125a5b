#include "content/Content.h"

#include <algorithm>
#include <map>
#include <string>

#include "content/Catalogs.h"
#include "content/Levels.h"
#include "content/Playable.h"
#include "content/TemplateFiles.h"
#include "foundation/Campaign.h"

// How the content is read, file by file:
//   TemplateFiles.cpp   every template file, built by the table of kinds (TemplateKinds.cpp)
//   Build*.cpp          one builder per kind of template; TemplateParts.cpp what they share
//   CrossChecks.cpp     the checks across files (blows against clips, shot heights, speeds)
//   Levels.cpp          the worlds' levels       Catalogs.cpp   the heroes and the ruby packs
namespace lw {

namespace fs = std::filesystem;

namespace {

struct State {
    std::vector<LevelProperties> worlds;
    HeroCollection heroes;
    MonsterCollection monsters;
    ShopItemCollection packs;
    std::map<std::string, Handle<Object>, std::less<>> templates;
    bool loaded = false;
};

// A function-local static is built on first use, so it does not depend on the order in which
// globals of other source files are initialised.
State& S() {
    static State s;
    return s;
}

}  // namespace

void Content::load(const fs::path& assets) {
    State fresh;
    const templates::Templates read = templates::load_templates(assets);
    for (int w = 0; w < kWorldCount; ++w)
        fresh.worlds.push_back(templates::load_world(assets / "levels" / ("world" + std::to_string(w) + ".json"), read.by_name));
    fresh.heroes = templates::load_heroes(assets, read.by_name);
    fresh.monsters = templates::load_monsters(read.files);
    fresh.packs = templates::load_packs(assets, static_cast<int>(fresh.heroes.hero.size()));
    templates::check_playable(assets, read, fresh.heroes);
    for (const auto& t : read.files) fresh.templates.emplace(t.name, t.obj->handle());
    fresh.loaded = true;
    S() = std::move(fresh);
}

bool Content::loaded() { return S().loaded; }
const HeroCollection& Content::heroes() { return S().heroes; }
const MonsterCollection& Content::monsters() { return S().monsters; }
const ShopItemCollection& Content::ruby_packs() { return S().packs; }
int Content::world_count() { return static_cast<int>(S().worlds.size()); }
const std::vector<LevelProperties>& Content::worlds() { return S().worlds; }

const LevelProperties& Content::world(int w) {
    // Handed out while there are no worlds, so callers get a valid reference; it has no levels, so
    // they must still check before indexing.
    static const LevelProperties empty;
    const auto& worlds = S().worlds;
    // Needed before the clamp too: with no worlds its upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    if (worlds.empty()) return empty;
    // An index out of range gives the nearest world instead of a fault: with three worlds, -1
    // gives world 0 and 7 gives world 2.
    return worlds[static_cast<size_t>(std::clamp(w, 0, static_cast<int>(worlds.size()) - 1))];
}

// Returns null for an unknown name. The map's transparent comparison lets a string_view be looked
// up without making a string of it.
Object* Content::get_template(std::string_view name) {
    const auto& t = S().templates;
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second.get();
}

}  // namespace lw
