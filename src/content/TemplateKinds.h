#pragma once
// The kinds of template (assets/templates/**/*.json, each naming its kind in "type") and the table
// that says how each is built. A new kind is a row of the table (TemplateKinds.cpp), a word in
// Kind, and a builder file of its own; nothing else needs to learn of it.
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"

namespace lw {

class ContentNode;

namespace templates {

enum class Kind { Monster, Hero, Bullet, BulletMonster, Effect };

// One template file as it is read: its document, and the engine template built from it.
struct TemplateFile {
    std::filesystem::path file;
    nlohmann::json j;
    std::string name;  // the file's stem, by which levels, catalogs and other templates name it
    Kind kind = Kind::Effect;
    Object* obj = nullptr;
};

using TemplatesByName = std::map<std::string, TemplateFile*, std::less<>>;

// A row of the table: the kind's word in "type"; build makes the template's object from its own
// file, and resolve (once every template is built) looks up the templates it names and checks
// what needs them; nullptr for a kind that names none.
struct TemplateKind {
    Kind kind;
    const char* word;
    void (*build)(const std::filesystem::path& assets, TemplateFile& t);
    void (*resolve)(const TemplatesByName& by_name, TemplateFile& t);
};

std::span<const TemplateKind> template_kinds();
const TemplateKind& template_kind(Kind k);
inline const char* kind_word(Kind k) { return template_kind(k).word; }
// The kind a template's "type" names; a ContentError for a word not in the table.
Kind kind_of(const ContentNode& root);

}  // namespace templates
}  // namespace lw
