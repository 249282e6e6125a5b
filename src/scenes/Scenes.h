#pragma once
// Registers every scene of the game with the engine and loads the authored content they use.
#include <filesystem>
#include <string>

#include "foundation/Launch.h"

namespace lw {

// Loads and checks all authored content under assets (besides sounds and animations, which the
// engine loads): levels, catalogs, templates. Throws ContentError on the first fault.
void load_game_content(const std::filesystem::path& assets);
void register_game_scenes(const LaunchOptions& launch = {});
// The scene the application opens on.
std::string first_scene();

}  // namespace lw
