#include "screens/AppSettings.h"

#include <nlohmann/json.hpp>

#include "platform/content/content_error.h"
#include "platform/content/content_json.h"

namespace lw {

namespace {

AppSettings& current() {
    static AppSettings s;
    return s;
}

// what: "an address" or "an id", with an example for the missing case.
std::string read_text(const nlohmann::json& j, const std::filesystem::path& file, const char* key, const char* what,
                      const char* example) {
    const std::string pointer = std::string("/") + key;
    if (!j.contains(key)) throw ContentError(file, pointer, std::string("missing; expected ") + what + " such as " + example);
    const auto& v = j[key];
    if (!v.is_string() || v.get<std::string>().empty())
        throw ContentError(file, pointer, std::string("expected ") + what + " as a non-empty string");
    return v.get<std::string>();
}

std::string read_address(const nlohmann::json& j, const std::filesystem::path& file, const char* key) {
    return read_text(j, file, key, "an address", "\"https://...\"");
}

std::string read_id(const nlohmann::json& j, const std::filesystem::path& file, const char* key) {
    return read_text(j, file, key, "an id", "\"lastwall-main-banner-01\"");
}

}  // namespace

void AppSettings::load(const std::filesystem::path& file) {
    const nlohmann::json j = load_content_json(file);
    if (!j.is_object()) throw ContentError(file, "", "expected an object with \"store_url\" and \"privacy_url\"");
    AppSettings s;
    s.store_url = read_address(j, file, "store_url");
    s.privacy_url = read_address(j, file, "privacy_url");
    s.ad_banner_id = read_id(j, file, "ad_banner_id");
    s.ad_interstitial_id = read_id(j, file, "ad_interstitial_id");
    s.ad_rewarded_id = read_id(j, file, "ad_rewarded_id");
    s.ad_game_id = read_id(j, file, "ad_game_id");
    current() = std::move(s);
}

const AppSettings& AppSettings::get() { return current(); }

}  // namespace lw
