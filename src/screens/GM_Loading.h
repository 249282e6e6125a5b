#pragma once
// The loading screen: a bar and a percentage that count from 0 % to 100 % over `loadingTime`, then
// the home scene is loaded in the background and replaces this one as soon as it is ready.
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace lw {

class Animator;
class Image;
class Text;

class GM_Loading : public Behaviour {
public:
    LW_CLONEABLE(GM_Loading)
    Handle<Animator> animator;  // the screen's own animation; the count does not drive it
    std::shared_ptr<AsyncOperation> asyncOperation;
    bool loading = true;
    Handle<Image> fillBar;
    Handle<Text> txt_level;
    float loadingTime = 2;

    void awake() override;
    void remap(const CloneMap& m) override;

    // For the screen's animation: lets the background load replace the scene.
    void AllowSceneActive();

private:
    Routine _loadScene(const char* scene);
};

}  // namespace lw
