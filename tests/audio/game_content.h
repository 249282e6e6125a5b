#pragma once
// The real sounds and the few animation files the sound and effect tests play, loaded once per
// test binary and re-published for every test.
#include <fstream>
#include <sstream>
#include <string>

#include "audio/GM_Sound.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "support/engine_fixture.h"

namespace lw::test {

inline void load_sound_lists() {
    if (!Audio::clip("click")) Audio::load_recipes(assets_dir() / "sounds" / "clips");
    GM_Sound::load_clip_lists(assets_dir() / "sounds" / "manager.json");
}

// Only the named file, so a fault in another animation cannot fail these tests.
inline void load_animation(const std::string& name) {
    const auto file = assets_dir() / "animations" / (name + ".json");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    Animations::add(Animations::parse(name, text.str(), file));
}

}  // namespace lw::test
