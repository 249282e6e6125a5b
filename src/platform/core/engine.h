#pragma once
// The frame loop, scenes, templates and the creation and destruction of objects (the game clock
// is in time.h). Written in engine.cpp (the loop), objects.cpp, behaviours.cpp and scenes.cpp.
//
// One tick, in this order: input gathered; user-interface events (pointer down, up, click on
// release, keys); start steps still due; updates; delayed calls due; routines due; value
// animations; animation players advance and fire their events; destruction and a requested scene
// change. Ticks come at a fixed 100 Hz of real time; a tick's game time is 0.01 s x time scale.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/time.h"

namespace lw {

struct AsyncOperation {
    std::string scene;
    bool allow_scene_activation = true;
    bool is_done = false;
    float progress = 0;
};

class Engine {
public:
    using SceneBuilder = std::function<void()>;

    // --- scenes
    static void register_scene(std::string name, SceneBuilder builder);
    static bool has_scene(std::string_view name);
    // Replaces the current scene at the end of this tick (survivors stay). Unknown name: logs an
    // error and changes nothing; returns false.
    static bool load_scene(std::string_view name);
    // Starts a background load; the switch happens at the end of a tick once the scene is ready
    // and allow_scene_activation is set. Unknown name: error, nullptr.
    static std::shared_ptr<AsyncOperation> load_scene_async(std::string_view name);
    static const std::string& current_scene();
    // Builds the named scene at once (start-up and tests). Unknown name: error, false. During a
    // tick: an error, and the scene opens at the tick's end as load_scene would.
    static bool open_scene_now(std::string_view name);

    // --- objects
    // A new object in the current scene, active, at the root (or under parent).
    static Object* create(std::string name, Object* parent = nullptr);
    // A template: a prototype that is never active, gets no lifecycle steps and is in no query.
    static Object* create_template(std::string name, Object* parent = nullptr);
    // Deep copy of an object (usually a template) into the scene at a world position and rotation.
    // Every component, child and field value is copied; references inside the original's
    // subtree are remapped to the copy. The copy runs creation and enable at once if active.
    static Object* instantiate(const Object* original, Vec3 position, float rotation_deg = 0, Object* parent = nullptr);
    // Destroyed at the end of the tick, with its children.
    static void destroy(Object* obj);
    static const std::vector<Object*>& roots();   // the current scene's root objects, in order
    // "a/b/c" from a root; "**/name" (or "**/name/c") at any depth: the first one on screen, or
    // else the first one.
    static Object* find(std::string_view path);
    static Object* find_template(std::string_view name);

    // --- the loop
    // Runs one tick with the given input.
    static void tick(const InputEvents& input);
    static void request_quit(int exit_code = 0);
    static bool quit_requested();
    static int exit_code();

    // Removes everything (objects, templates, scenes, clock) for a fresh start; tests use it.
    static void reset();

    // Hooks the UI and animation systems register (they live in their own files).
    struct Systems {
        std::function<void()> ui_events;         // after input: pointer routing and clicks
        std::function<void()> tweens;
        std::function<void()> animations;
        std::function<void()> before_scene_change;
        std::function<void()> after_scene_change;
    };
    static Systems& systems();

    // Internal bookkeeping used by Object and Behaviour.
    static void on_behaviour_enabled(Behaviour* b);
    static void destroy_immediately(Object* o);
    static uint64_t next_creation_order();
};

}  // namespace lw
