#include "platform/sdl/sdl_font_files.h"

#include <string>

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>

#include "platform/content/content_error.h"
#include "platform/content/content_json.h"

namespace lw::sdl {

namespace {

const std::filesystem::path kDebianFonts = "/usr/share/fonts/truetype/dejavu";

bool readable(const std::filesystem::path& file) {
    // Through SDL, which also finds files packed inside a phone's package.
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

std::filesystem::path choose(const nlohmann::json& setting, const std::filesystem::path& setting_file,
                             const std::filesystem::path& assets_dir, const char* key,
                             const char* debian_name) {
    const std::string pointer = std::string("/") + key;
    if (setting.contains(key)) {
        const auto& value = setting[key];
        if (!value.is_string() || value.get<std::string>().empty())
            throw ContentError(setting_file, pointer, "must be the path of a font file");
        std::filesystem::path file = value.get<std::string>();
        if (file.is_relative()) file = assets_dir / file;
        if (!readable(file)) throw ContentError(setting_file, pointer, "font file not found: " + file.string());
        return file;
    }
    std::filesystem::path file = kDebianFonts / debian_name;
    if (!readable(file))
        throw ContentError(setting_file, pointer,
                           "no font: " + file.string() + " is missing and the setting names none");
    return file;
}

}  // namespace

FontFiles locate_fonts(const std::filesystem::path& assets_dir) {
    const std::filesystem::path setting_file = assets_dir / "fonts.json";
    nlohmann::json setting = nlohmann::json::object();
    std::size_t size = 0;
    if (void* data = SDL_LoadFile(setting_file.string().c_str(), &size)) {
        const std::string text(static_cast<const char*>(data), size);
        SDL_free(data);
        setting = parse_content_json(text, setting_file);
        if (!setting.is_object())
            throw ContentError(setting_file, "", "must be an object with \"regular\" and \"bold\"");
    }
    return FontFiles{choose(setting, setting_file, assets_dir, "regular", "DejaVuSans.ttf"),
                     choose(setting, setting_file, assets_dir, "bold", "DejaVuSans-Bold.ttf")};
}

}  // namespace lw::sdl
