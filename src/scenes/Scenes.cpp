#include "scenes/Scenes.h"

#include "platform/engine.h"
#include "scenes/MenuScenes.h"
#include "screens/AppSettings.h"
#include "screens/SceneNames.h"

namespace lw {

void load_game_content(const std::filesystem::path& assets) { AppSettings::load(assets / "settings.json"); }

void register_game_scenes() {
    register_loading_scene();
    register_home_scene();
    register_map_scene();
}

std::string first_scene() {
    return Engine::has_scene(scene_names::kLoading) ? scene_names::kLoading : scene_names::kDemo;
}

}  // namespace lw
