#pragma once
// --print-tree: "scene: NAME", then one line per object of the scene, indented two spaces per
// level: its name, " (inactive)" when it is not active in the hierarchy, and ' text="..."' when it
// carries a text.
#include <ostream>

namespace lw {
void print_scene_tree(std::ostream& out);
}
