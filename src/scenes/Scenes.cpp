#include "scenes/Scenes.h"

#include "platform/engine.h"
#include "screens/SceneNames.h"

namespace lw {

void load_game_content(const std::filesystem::path&) {}

void register_game_scenes() {}

std::string first_scene() {
    return Engine::has_scene(scene_names::kLoading) ? scene_names::kLoading : scene_names::kDemo;
}

}  // namespace lw
