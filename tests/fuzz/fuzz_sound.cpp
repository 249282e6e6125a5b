// Sound recipes: any bytes are read or refused; an accepted recipe is synthesised.
#include "fuzz_support.h"
#include "platform/audio/audio_synth.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lw::fuzz::quiet_log();
    const std::filesystem::path file = "fuzz/sound.json";
    try {
        const lw::AudioClip clip = lw::synthesise_recipe(lw::parse_content_json(lw::fuzz::text_of(data, size), file), file, "fuzzed");
        (void)clip;
    } catch (const lw::ContentError&) {
    }
    return 0;
}
