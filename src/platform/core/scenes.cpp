// Scenes: the table of builders by name, loading one at the end of a tick or in the background,
// and building one in place of the current scene.
#include <algorithm>

#include "platform/core/engine_state.h"
#include "platform/core/log.h"

namespace lw {

using namespace engine_detail;

void Engine::register_scene(std::string name, SceneBuilder builder) { S().scenes[std::move(name)] = std::move(builder); }

bool Engine::has_scene(std::string_view name) { return S().scenes.find(name) != S().scenes.end(); }

bool Engine::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the game; staying in \"" + S().current_scene + "\"");
        return false;
    }
    S().requested_scene = std::string(name);
    return true;
}

std::shared_ptr<AsyncOperation> Engine::load_scene_async(std::string_view name) {
    if (!has_scene(name)) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the game; staying in \"" + S().current_scene + "\"");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->scene = std::string(name);
    op->progress = 0.9f;
    S().async_op = op;
    return op;
}

const std::string& Engine::current_scene() { return S().current_scene; }

namespace {

void activate_built_roots(size_t first_root) {
    auto& s = S();
    // Roots may be added while activating (creation steps that create objects); index loop.
    for (size_t i = first_root; i < s.roots.size(); ++i) {
        Object* r = s.roots[i];
        if (!r->active_in_hierarchy()) r->set_active(r->active_self());
    }
}

}  // namespace

bool engine_detail::build_scene(std::string_view name) {
    auto& s = S();
    auto it = s.scenes.find(name);
    if (it == s.scenes.end()) return false;
    if (s.systems.before_scene_change) s.systems.before_scene_change();
    // The survivors stay in the root list; the rest leave it before they go, so taking a crowded
    // scene down costs one pass rather than a search of the list per object.
    std::vector<Object*> old;
    old.reserve(s.roots.size());
    auto kept = std::stable_partition(s.roots.begin(), s.roots.end(), [](Object* r) { return r->survives_scene_change(); });
    old.assign(kept, s.roots.end());
    s.roots.erase(kept, s.roots.end());
    for (Object* r : old) Engine::destroy_immediately(r);
    s.current_scene = std::string(name);
    size_t first = s.roots.size();
    s.building = true;
    try {
        it->second();
    } catch (...) {
        s.building = false;
        throw;
    }
    s.building = false;
    activate_built_roots(first);
    if (s.systems.after_scene_change) s.systems.after_scene_change();
    return true;
}

bool Engine::open_scene_now(std::string_view name) {
    if (!has_scene(name)) {
        Log::error("Scene \"" + std::string(name) + "\" is not in the game");
        return false;
    }
    if (S().ticking) {
        // Within a tick the caller itself is among the objects a rebuild would free.
        Log::error("Scene \"" + std::string(name) + "\" was opened at once during a tick; it opens at the tick's end");
        return load_scene(name);
    }
    build_scene(name);
    compact();
    return true;
}

}  // namespace lw
