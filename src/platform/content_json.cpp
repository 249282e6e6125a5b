/*
 * Loads JSON in two steps, reading the whole file and then parsing it; failing to open or parse
 * throws ContentError naming the file.
 */
#include "platform/content_json.h"

#include <fstream>
#include <sstream>

#include "platform/content_error.h"

namespace lw {

std::string read_content_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file, "", "cannot be read");
    std::stringstream text;
    // An empty file sets failbit on text here, but str() still returns "", which the parser then
    // rejects.
    text << in.rdbuf();
    return text.str();
}

nlohmann::json parse_content_json(const std::string& text, const std::filesystem::path& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file, "", std::string("not valid JSON: ") + e.what());
    }
}

nlohmann::json load_content_json(const std::filesystem::path& file) {
    return parse_content_json(read_content_file(file), file);
}

}  // namespace lw
