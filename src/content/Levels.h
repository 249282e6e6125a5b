#pragma once
// A world's file of levels (assets/levels/worldN.json): every level's gold, monster kinds, drops
// and waves, checked against the monster templates.
#include <filesystem>

#include "battle/LevelProperties.h"
#include "content/TemplateKinds.h"

namespace lw::templates {

LevelProperties load_world(const std::filesystem::path& file, const TemplatesByName& templates);

}  // namespace lw::templates
