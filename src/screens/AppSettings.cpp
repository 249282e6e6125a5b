#include "screens/AppSettings.h"

#include <nlohmann/json.hpp>

#include "platform/content_error.h"
#include "platform/content_json.h"

namespace lw {

namespace {

AppSettings& current() {
    static AppSettings s;
    return s;
}

std::string read_address(const nlohmann::json& j, const std::filesystem::path& file, const char* key) {
    const std::string pointer = std::string("/") + key;
    if (!j.contains(key)) throw ContentError(file, pointer, "missing; expected an address such as \"https://...\"");
    const auto& v = j[key];
    if (!v.is_string() || v.get<std::string>().empty()) throw ContentError(file, pointer, "expected an address as a non-empty string");
    return v.get<std::string>();
}

}  // namespace

void AppSettings::load(const std::filesystem::path& file) {
    const nlohmann::json j = load_content_json(file);
    if (!j.is_object()) throw ContentError(file, "", "expected an object with \"store_url\" and \"privacy_url\"");
    AppSettings s;
    s.store_url = read_address(j, file, "store_url");
    s.privacy_url = read_address(j, file, "privacy_url");
    current() = std::move(s);
}

const AppSettings& AppSettings::get() { return current(); }

}  // namespace lw
