#pragma once
// The battle scene "Game".

namespace lw {

void register_game_scene();

}  // namespace lw
