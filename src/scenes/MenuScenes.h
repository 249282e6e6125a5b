#pragma once
// The menu scenes as authored: the loading screen, the home menu with its popups, and the level
// list of a world.
namespace lw {

void register_loading_scene();
void register_home_scene();
void register_map_scene();

}  // namespace lw
