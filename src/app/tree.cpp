/*
 * Writes the current scene's objects as indented text, walking depth first from the engine's
 * roots. Each object's line comes before those of its children, and depth grows by one per level,
 * so a root's grandchild is indented four spaces.
 */
#include "app/tree.h"

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {
void print(std::ostream& out, const Object* o, int depth) {
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << o->name;
    if (!o->active_in_hierarchy()) out << " (inactive)";
    if (auto* t = o->get<Text>()) out << " text=\"" << t->text << '"';
    out << '\n';
    for (const Object* c : o->children()) print(out, c, depth + 1);
}
}  // namespace

void print_scene_tree(std::ostream& out) {
    out << "scene: " << Engine::current_scene() << '\n';
    // Survivors (the sound manager) belong to no scene.
    for (const Object* r : Engine::roots())
        if (!r->survives_scene_change()) print(out, r, 0);
}

}  // namespace lw
