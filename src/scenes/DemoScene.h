#pragma once
// "Demo", the engine's living example: monsters walking their lanes over a backdrop, a title, a
// button with press feedback that clicks and pops a floating "+1", touch rings under the finger
// and the sound manager playing the menu music. Small on purpose: read it to see how a scene is
// put together.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace lw {

// assets: where the sprites are looked for, so the scene uses the art that exists.
void register_demo_scene(std::filesystem::path assets = LASTWALL_SOURCE_ASSETS);

// The scene's director: walks the walkers and answers the button.
class DemoScene : public Behaviour {
public:
    LW_CLONEABLE(DemoScene)

    struct Walker {
        Handle<Object> object;
        float speed = 1;     // world units per second, leftwards
        std::string state;   // its walk clip in animations/demo_walker.json
    };
    std::vector<Walker> walkers;
    float left_edge = -7.5f, right_edge = 7.5f;  // a walker leaving on the left comes back on the right
    const Object* plus_one = nullptr;            // the floating text's template
    Handle<Object> canvas;
    Handle<Object> button;

    void start() override;
    void update() override;
    void remap(const CloneMap& m) override;

    // Bound to the button.
    void OnTap();

private:
    Routine _floatPlusOne();
};

}  // namespace lw
