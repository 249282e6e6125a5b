#include "scenes/GameSceneRefs.h"

namespace lw {

void build_game_command(GameSceneRefs&) {}

}  // namespace lw
