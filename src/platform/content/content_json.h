#pragma once
// Authored JSON files read the one way every loader reports them: a file that cannot be opened or
// is not JSON throws ContentError naming it, so a designer sees the same words whatever broke.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace lw {

// The whole file as text.
std::string read_content_file(const std::filesystem::path& file);
// JSON text that came from file (named in the error).
nlohmann::json parse_content_json(const std::string& text, const std::filesystem::path& file);
nlohmann::json load_content_json(const std::filesystem::path& file);

// The number v of file, at pointer, as a float from min to max. Compared as the double it was
// written as: 1e300 would become an infinity as a float, and an infinity or a NaN passes no sane
// bound. Throws ContentError naming file, pointer and the allowed range.
float read_content_number(const nlohmann::json& v, const std::filesystem::path& file, const std::string& pointer,
                          double min, double max);

}  // namespace lw
