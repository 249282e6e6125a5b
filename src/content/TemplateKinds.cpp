/*
 * Holds the table that links each kind of template to its word in JSON and to the functions that
 * build and resolve it. kind_of goes from a file's "type" to a Kind, and template_kind from a Kind
 * to its row, through which load_templates calls the builders.
 */
#include "content/TemplateKinds.h"

#include <vector>

#include "platform/content/content_json.h"

namespace lw::templates {

// The builders, each in the file of its kind.
void build_monster(const std::filesystem::path& assets, TemplateFile& t);  // BuildCombatants.cpp
void resolve_monster(const TemplatesByName& by_name, TemplateFile& t);
void build_hero(const std::filesystem::path& assets, TemplateFile& t);
void resolve_hero(const TemplatesByName& by_name, TemplateFile& t);
void build_bullet(const std::filesystem::path& assets, TemplateFile& t);  // BuildProjectiles.cpp
void resolve_bullet(const TemplatesByName& by_name, TemplateFile& t);
void build_bullet_monster(const std::filesystem::path& assets, TemplateFile& t);
void resolve_bullet_monster(const TemplatesByName& by_name, TemplateFile& t);
void build_effect(const std::filesystem::path& assets, TemplateFile& t);  // BuildEffects.cpp

namespace {
// clang-format off
constexpr TemplateKind kKinds[] = {
    {Kind::Monster,       "monster",        build_monster,        resolve_monster},
    {Kind::Hero,          "hero",           build_hero,           resolve_hero},
    {Kind::Bullet,        "bullet",         build_bullet,         resolve_bullet},
    {Kind::BulletMonster, "bullet_monster", build_bullet_monster, resolve_bullet_monster},
    {Kind::Effect,        "effect",         build_effect,         nullptr},
};
// clang-format on
}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole run.
std::span<const TemplateKind> template_kinds() { return kKinds; }

// Searches by kind instead of indexing with the enum value, so rows need not follow the enum's
// order.
const TemplateKind& template_kind(Kind k) {
    for (const TemplateKind& row : kKinds)
        if (row.kind == k) return row;
    return kKinds[0];  // every Kind has its row
}

Kind kind_of(const ContentNode& root) {
    std::vector<std::string_view> words;
    // Words are gathered in row order so that the index found is also the row's: "bullet" is at 2,
    // and kKinds[2] holds Kind::Bullet.
    for (const TemplateKind& row : kKinds) words.push_back(row.word);
    return kKinds[root.object()["type"].word_index(words)].kind;
}

}  // namespace lw::templates
