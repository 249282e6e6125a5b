#pragma once
// Turns one sound recipe (assets/sounds/README.md) into PCM. Separate from the playback side so
// the synthesiser can be checked sample by sample without a device.
//
// Reading and rendering are two steps: every recipe is read and checked at start-up, so a broken
// one never turns up mid-play, but only a clip that is heard is rendered, when it is first needed.
// The clip's shape (channels, frames) is known from the recipe alone, and rendering later gives
// the same samples as rendering at once: every random value comes from seeds of the clip's name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio.h"

namespace lw {

class ClipRecipe {
public:
    virtual ~ClipRecipe() = default;
    int channels() const { return channels_; }
    std::size_t frames() const { return frames_; }
    // frames() * channels() samples, interleaved. Cannot fail: the recipe was checked when read.
    virtual std::vector<int16_t> render() const = 0;

protected:
    int channels_ = 1;
    std::size_t frames_ = 0;
};

// Throws ContentError(file, pointer, fault) for anything the format does not allow. The name
// seeds the clip's noise.
std::unique_ptr<const ClipRecipe> read_recipe(const nlohmann::json& recipe, const std::filesystem::path& file,
                                              const std::string& name);

// Reads and renders at once.
AudioClip synthesise_recipe(const nlohmann::json& recipe, const std::filesystem::path& file, std::string name);

// Changes whenever a change to the synthesiser changes what some recipe renders to, so that PCM
// kept from an older build is never played for a recipe it no longer matches.
inline constexpr uint32_t kSynthesisVersion = 1;

}  // namespace lw
