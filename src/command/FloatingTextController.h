#pragma once
// Short messages that rise over the screen, play their clip once and go back to the pool ("enough
// money", "coming soon"). One controller per scene that shows them, published in `ins` when it
// starts; callers test `ins` first, since a scene may have none.
#include <string_view>

#include "battle/BattleLinks.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace lw {

class FloatingTextController : public Behaviour, public BattleTexts {
public:
    LW_CLONEABLE(FloatingTextController)
    const Object* popupText = nullptr;  // the message template (templates live for the run)
    const Object* goldText = nullptr;   // the "+N" template
    Handle<Object> canvas;              // the UI root the messages are shown under
    Handle<Object> trans_txt;           // where a message appears: a direct child of `canvas`
    // Where the "+N" texts go, when the scene has a layer for them under its bars and popups; a
    // full-canvas child of `canvas`. Without one they go on `canvas` itself.
    Handle<Object> fieldTexts;
    static inline Handle<FloatingTextController> ins;

    void start() override;
    void update() override;
    void remap(const CloneMap& m) override;

    void CreateFloatingText(std::string_view text);
    // Gold earned at a point of the field rises there as "+N", quietly: it is news, not a warning.
    void CreateGoldText(Vec3 world, int coin) override;

    // Adds the controller to the scene being built, with the shared message template and a spawn
    // point under `canvas_object` at `spawn_at` (canvas units from the canvas centre, y down).
    static FloatingTextController* create_in_scene(Object& canvas_object, Vec2 spawn_at);
};

}  // namespace lw
