#include "screens/GM_Loading.h"

#include <string>

#include "foundation/SceneNames.h"
#include "platform/anim/animation.h"
#include "platform/ui/ui.h"

namespace lw {

void GM_Loading::awake() {
    if (loading) start_routine(_loadScene(scene_names::kHome));
}

void GM_Loading::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(animator);
    m(fillBar);
    m(txt_level);
}

void GM_Loading::AllowSceneActive() {
    if (asyncOperation) asyncOperation->allow_scene_activation = true;
}

// The percentage is a timer, not the load's progress: the load only starts once the bar is full.
Routine GM_Loading::_loadScene(const char* scene) {
    for (int i = 0; i <= 100; ++i) {
        if (Image* bar = fillBar.get()) bar->fill_amount = static_cast<float>(i) / 100;
        if (Text* t = txt_level.get()) t->text = std::to_string(i) + " %";
        co_await wait(loadingTime / 100);
    }
    asyncOperation = Engine::load_scene_async(scene);
}

}  // namespace lw
