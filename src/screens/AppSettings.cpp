/*
 * Reads the menus' addresses and the advertising ids into one shared set of settings, which get()
 * hands out; its texts are empty until load() succeeds.
 */
#include "screens/AppSettings.h"

#include <nlohmann/json.hpp>

#include "platform/content/content_json.h"

namespace lw {

namespace {

AppSettings& current() {
    static AppSettings s;
    return s;
}

}  // namespace

void AppSettings::load(const std::filesystem::path& file) {
    const nlohmann::json j = load_content_json(file);
    const ContentNode root(j, file);
    root.object();
    AppSettings s;
    s.store_url = root.nonempty_text("store_url");
    s.privacy_url = root.nonempty_text("privacy_url");
    s.ad_banner_id = root.nonempty_text("ad_banner_id");
    s.ad_interstitial_id = root.nonempty_text("ad_interstitial_id");
    s.ad_rewarded_id = root.nonempty_text("ad_rewarded_id");
    s.ad_game_id = root.nonempty_text("ad_game_id");
    // Replaced only once all six texts are read: a missing or empty one throws earlier and leaves
    // the previous settings whole.
    current() = std::move(s);
}

const AppSettings& AppSettings::get() { return current(); }

}  // namespace lw
