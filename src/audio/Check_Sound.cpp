#include "audio/Check_Sound.h"

#include "audio/GM_Sound.h"
#include "audio/Sounds.h"

namespace lw {

// isLoop does not change what is played here: the one-shot plays either way.
void Check_Sound::on_enable() {
    play_sound(clip);
}

void Check_Sound::on_disable() {
    if (!isLoop) return;
    if (GM_Sound* gm = GM_Sound::ins.get()) gm->StopSoundLoop();
}

}  // namespace lw
