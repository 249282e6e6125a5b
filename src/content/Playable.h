#pragma once
// Content that reads well file by file but could not be played: no hero a new player owns, or a
// template or animation missing that the game's code asks for by name (which would otherwise go
// unnoticed until a wall falls or the axe is dragged). Checked at start-up like every other fault.
#include <filesystem>

#include "content/TemplateFiles.h"
#include "foundation/HeroCollection.h"

namespace lw::templates {

// Throws ContentError naming the file (and pointer, where there is one) and the reason.
void check_playable(const std::filesystem::path& assets, const Templates& read, const HeroCollection& heroes);

}  // namespace lw::templates
