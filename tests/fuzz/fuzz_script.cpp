// Input scripts as a player or a test hands them to --script: any bytes are read or refused.
#include "fuzz_support.h"
#include "platform/content/content_error.h"
#include "platform/frame/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::quiet_log();
    try {
        lw::InputScript script = lw::InputScript::parse(lw::fuzz::text_of(data, size), "fuzz/script.json");
        // What was accepted must be playable: every wait a whole number of ticks, 0 or more.
        for (const auto& step : script.steps())
            if (step.after_ticks < 0) __builtin_trap();
    } catch (const lw::ContentError&) {
    }
    return 0;
}
