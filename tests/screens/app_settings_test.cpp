// The app's settings file: the store and privacy addresses and the advertising ids, each required,
// so a missing one stops start-up naming the file, the key's pointer and the fault.
#include "screens/AppSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/content/content_error.h"
#include "support/engine_fixture.h"

namespace lw {
namespace {

class AppSettingsTest : public test::EngineTest {
protected:
    // The stream closes at the end of its statement, so the file is complete when the path is
    // returned.
    std::filesystem::path write(const nlohmann::json& j) {
        const auto file = save_dir / "settings.json";
        std::ofstream(file) << j.dump();
        return file;
    }
    // Parsed afresh on each call, so a key damaged in one round is whole again in the next.
    static nlohmann::json shipped() {
        std::ifstream in(test::assets_dir() / "settings.json");
        return nlohmann::json::parse(in);
    }
};

TEST_F(AppSettingsTest, TheShippedFileNamesEveryAddressAndId) {
    AppSettings::load(test::assets_dir() / "settings.json");
    const AppSettings& s = AppSettings::get();
    for (const std::string* v : {&s.store_url, &s.privacy_url, &s.ad_banner_id, &s.ad_interstitial_id, &s.ad_rewarded_id, &s.ad_game_id})
        EXPECT_FALSE(v->empty());
}

TEST_F(AppSettingsTest, AMissingOrEmptyValueStopsTheLoadWithItsFileAndPointer) {
    for (const char* key : {"store_url", "privacy_url", "ad_banner_id", "ad_interstitial_id", "ad_rewarded_id", "ad_game_id"}) {
        // Each key is tried twice, once removed and once as an empty string, with the others left
        // valid. Only the key under test can then cause the error.
        for (bool present : {false, true}) {
            SCOPED_TRACE(testing::Message() << key << (present ? " empty" : " missing"));
            nlohmann::json j = shipped();
            if (present)
                j[key] = "";
            else
                j.erase(key);
            const auto file = write(j);
            try {
                AppSettings::load(file);
                // Reached only when load returns without throwing, which is the failure here.
                ADD_FAILURE() << "loaded";
            } catch (const ContentError& e) {
                EXPECT_EQ(e.file, file);
                // The pointer is a slash and the key, such as "/store_url", because these keys
                // stand at the top level of the file.
                EXPECT_EQ(e.pointer, std::string("/") + key);
                EXPECT_NE(e.fault.find(present ? "non-empty string" : "missing"), std::string::npos) << e.fault;
            }
        }
    }
}

}  // namespace
}  // namespace lw
