/*
 * Loads the authored content and registers the scenes that use it. load_game_content() remembers
 * the assets folder, and register_game_scenes() hands the remembered folder to the demo scene, so
 * loading from another folder has to come first.
 */
#include "scenes/Scenes.h"

#include "audio/GM_Sound.h"
#include "content/Content.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "scenes/AlmanacScene.h"
#include "scenes/DemoScene.h"
#include "scenes/EconomyScenes.h"
#include "scenes/EconomyWidgets.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScenes.h"
#include "screens/AppSettings.h"

namespace lw {

namespace {
std::filesystem::path& content_dir() {
    // Until load_game_content() sets another, the folder is the one named by
    // LASTWALL_SOURCE_ASSETS at build time.
    static std::filesystem::path dir = LASTWALL_SOURCE_ASSETS;
    return dir;
}
}  // namespace

void load_game_content(const std::filesystem::path& assets) {
    content_dir() = assets;
    GM_Sound::load_clip_lists(assets / "sounds" / "manager.json");
    AppSettings::load(assets / "settings.json");
    Content::load(assets);
    // Has to follow Content::load(), whose heroes it counts.
    check_hero_shop_fits(Content::heroes(), assets / "catalogs" / "heroes.json");
}

void register_game_scenes(const LaunchOptions& launch) {
    register_loading_scene(launch);
    register_home_scene(launch);
    register_map_scene(launch);
    register_game_scene(launch);
    register_shop_scene(launch);
    register_bet_scene(launch);
    register_almanac_scene(launch);
    register_demo_scene(content_dir());
}

std::string first_scene() {
    // Falls back to the demo when the loading scene is not registered, so ask after
    // register_game_scenes().
    return Engine::has_scene(scene_names::kLoading) ? scene_names::kLoading : scene_names::kDemo;
}

}  // namespace lw
