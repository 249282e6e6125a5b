/*
 * Looks, once the content is read, for gaps that would only show during play. It first requires a
 * hero that costs no rubies, then looks up each template and animation in two tables of names used
 * by the game's code. The first gap found throws, with a message telling what the player would
 * miss. Templates and animations must both be loaded before it runs.
 */
#include "content/Playable.h"

#include <string>

#include "platform/anim/animation.h"
#include "platform/content/content_error.h"

namespace lw::templates {

namespace fs = std::filesystem;

namespace {

// The templates the code asks for by name, and what the player would miss without them.
struct Named {
    // Both the key looked up in by_name and the file name suggested in the error.
    const char* name;
    Kind kind;
    // Completes the error sentence after "the game shows it", so it has to read on from there.
    const char* shown;
};
// The kind matters as much as the name: a wall_shot of type "bullet_monster" would be refused,
// because a Bullet is needed.
constexpr Named kNamedTemplates[] = {
    {"eff_build", Kind::Effect, "where a hero is placed"},
    {"eff_wall_collapse", Kind::Effect, "when a lane's wall falls"},
    {"eff_wall_stone", Kind::Effect, "as the stones of a falling wall"},
    {"wall_shot", Kind::Bullet, "as the wall's own shot"},
};

// The animations the code asks for by name (assets/animations/<name>.json).
struct NamedAnimation {
    const char* name;
    const char* shown;
};
constexpr NamedAnimation kNamedAnimations[] = {
    {"axe", "on the axe that takes a hero off"},
    {"hint_hand", "on the hand that shows a first battle where to tap"},
    {"button", "on every button"},
    {"floating_text", "on the gold and damage figures"},
    {"loading_screen", "on the loading screen"},
    {"ruby_icon", "on the ruby packs"},
    {"ruby_text", "on the ruby counter"},
    {"bet_hero", "on the heroes of the bet"},
};

// "an effect", "a bullet".
std::string an(const char* word) {
    // Goes by the first letter alone, which suits the kind words of the table. An empty word
    // yields "a " with nothing after it.
    const char c = word[0];
    return std::string(c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' ? "an " : "a ") + word;
}

}  // namespace

void check_playable(const fs::path& assets, const Templates& read, const HeroCollection& heroes) {
    bool owned = false;
    // Stays true once a free hero is met: ruby prices of 50, 0 and 30 give true. An empty list
    // leaves it false and is refused as well.
    for (const HeroCollection::Hero& h : heroes.hero) owned = owned || h.ruby == 0;
    if (!owned)
        throw ContentError(assets / "catalogs" / "heroes.json", "/hero",
                           "every hero is priced in rubies, so a new player owns none and no battle can start; give "
                           "at least one hero \"ruby\": 0");

    for (const Named& t : kNamedTemplates) {
        const auto it = read.by_name.find(std::string_view(t.name));
        if (it == read.by_name.end())
            throw ContentError(assets / "templates", "",
                               std::string("no template named \"") + t.name + "\": the game shows it " + t.shown +
                                   " (" + an(kind_word(t.kind)) + " template, " + t.name + ".json)");
        // The name exists but belongs to another kind, so the error points at the "type" of that
        // file rather than at the folder.
        if (it->second->kind != t.kind)
            throw ContentError(it->second->file, "/type",
                               "is " + an(kind_word(it->second->kind)) + " template, but the game shows \"" +
                                   t.name + "\" " + t.shown + " and needs " + an(kind_word(t.kind)) + " template");
    }

    for (const NamedAnimation& a : kNamedAnimations)
        if (!Animations::get(a.name))
            throw ContentError(assets / "animations" / (std::string(a.name) + ".json"), "",
                               std::string("is missing: the game plays it ") + a.shown);
}

}  // namespace lw::templates
