// Animation files: any bytes are read or refused, and an accepted controller can be played
// through every state without reading outside its keys.
#include "fuzz_support.h"
#include "platform/anim/animation.h"
#include "platform/content/content_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::quiet_log();
    try {
        auto c = lw::Animations::parse("fuzzed", lw::fuzz::text_of(data, size), "fuzz/animation.json");
        if (!c->find(c->default_state)) __builtin_trap();
        for (const lw::AnimationClip& clip : c->states) {
            if (!(clip.length > 0)) __builtin_trap();
            if (!clip.next.empty() && !c->find(clip.next)) __builtin_trap();
            for (const auto& e : clip.events)
                if (!(e.t >= 0 && e.t <= clip.length)) __builtin_trap();
        }
    } catch (const lw::ContentError&) {
    }
    return 0;
}
