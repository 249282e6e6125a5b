#pragma once
// Turns one sound recipe (assets/sounds/README.md) into PCM. Separate from the playback side so
// the synthesiser can be checked sample by sample without a device.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio.h"

namespace lw {

// Throws ContentError(file, pointer, fault) for anything the format does not allow.
AudioClip synthesise_recipe(const nlohmann::json& recipe, const std::filesystem::path& file, std::string name);

}  // namespace lw
