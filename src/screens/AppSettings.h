#pragma once
// The addresses the menus open, authored in assets/settings.json and read once at start-up:
//   {"store_url": "https://...", "privacy_url": "https://...",
//    "ad_banner_id": "...", "ad_interstitial_id": "...", "ad_rewarded_id": "...", "ad_game_id": "..."}
// Other keys are left to whoever needs them.
#include <filesystem>
#include <string>

namespace lw {

struct AppSettings {
    std::string store_url;    // the store page of the game (rate buttons)
    std::string privacy_url;  // the privacy policy
    // The game's ids at the two advertising networks: the main network's banner, interstitial
    // and rewarded-video units, and the game at the second network.
    std::string ad_banner_id, ad_interstitial_id, ad_rewarded_id, ad_game_id;

    // Throws ContentError naming the file, the JSON pointer and the fault when the file is missing,
    // is not JSON or lacks an address or an id.
    static void load(const std::filesystem::path& file);
    static const AppSettings& get();
};

}  // namespace lw
