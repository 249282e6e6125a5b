#include "platform/sdl/sdl_font_files.h"

#include <optional>
#include <string>

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>

#include "platform/content/content_error.h"
#include "platform/content/content_json.h"

namespace lw::sdl {

namespace {

const std::filesystem::path kDebianFonts = "/usr/share/fonts/truetype/dejavu";
// Far above any font a game ships (DejaVu Sans is 0.7 MB, a full CJK font some 20 MB).
constexpr std::uintmax_t kMaxFontBytes = 64ull << 20;

bool readable(const std::filesystem::path& file) {
    // Through SDL, which also finds files packed inside a phone's package.
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

std::filesystem::path choose(const ContentNode& setting, const std::filesystem::path& assets_dir, const char* key,
                             const char* debian_name) {
    if (setting.has(key)) {
        std::filesystem::path file = setting.nonempty_text(key);
        if (file.is_relative()) file = assets_dir / file;
        // A font of the file system is guarded like every file the game reads: a named pipe
        // would block the start, a huge file fill the memory.
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
            if (auto why = file_refusal(file, kMaxFontBytes)) setting.fail(key, "names the font file " + file.string() + ", which " + *why);
        if (!readable(file)) setting.fail(key, "names the font file " + file.string() + ", which cannot be read");
        return file;
    }
    std::filesystem::path file = kDebianFonts / debian_name;
    if (!readable(file)) setting.fail(key, "is missing, and the font it stands in for, " + file.string() + ", is missing too");
    return file;
}

// The setting's text: through the guarded reader where it is a file of the file system, through
// SDL where it is not (on a phone the assets live inside the package); none at all is no setting.
std::optional<std::string> setting_text(const std::filesystem::path& setting_file) {
    std::error_code ec;
    if (std::filesystem::exists(setting_file, ec)) return read_content_file(setting_file);
    std::size_t size = 0;
    void* data = SDL_LoadFile(setting_file.string().c_str(), &size);
    if (!data) return std::nullopt;
    std::string text(static_cast<const char*>(data), size);
    SDL_free(data);
    return text;
}

}  // namespace

FontFiles locate_fonts(const std::filesystem::path& assets_dir) {
    const std::filesystem::path setting_file = assets_dir / "fonts.json";
    nlohmann::json setting = nlohmann::json::object();
    if (auto text = setting_text(setting_file)) setting = parse_content_json(*text, setting_file);
    const ContentNode root(setting, setting_file);
    root.object({"regular", "bold"});
    return FontFiles{choose(root, assets_dir, "regular", "DejaVuSans.ttf"), choose(root, assets_dir, "bold", "DejaVuSans-Bold.ttf")};
}

}  // namespace lw::sdl
