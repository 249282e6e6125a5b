#pragma once
// Where the text fonts are: the setting file assets/fonts.json, else the Debian font folder.
#include <filesystem>

namespace lw::sdl {

struct FontFiles {
    std::filesystem::path regular, bold;
};

// A path in fonts.json may be absolute or relative to assets_dir; a key it lacks falls back to
// DejaVu Sans in /usr/share/fonts/truetype/dejavu/. Throws ContentError naming fonts.json and the
// key when the file is broken or a font cannot be opened.
FontFiles locate_fonts(const std::filesystem::path& assets_dir);

}  // namespace lw::sdl
