#pragma once
// The shop and betting scenes on a fresh headless engine with the real content, the menus and the
// battle to come from and go to, and the local advertising services when a test asks for them.
#include <algorithm>
#include <array>
#include <string>

#include "command/command_fixture.h"
#include "economy/AdsManager.h"
#include "economy/GM_Bet.h"
#include "economy/GM_Ruby.h"
#include "economy/GM_Shop.h"
#include "economy/Shop_Ruby.h"
#include "foundation/Data.h"
#include "platform/ads/ads.h"
#include "scenes/EconomyScenes.h"
#include "scenes/Scenes.h"

namespace lw::test {

class EconomyTest : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        register_shop_scene();
        register_bet_scene();
        AdServices::set_offer(AdOffer::None);
    }
    void TearDown() override {
        AdServices::set_offer(AdOffer::None);
        CommandTest::TearDown();
    }

    // Every scene opened from now on brings the advertising manager; the services offer `offer`.
    static void with_ads(AdOffer offer) {
        register_game_scenes(LaunchOptions{.presetHeroes = false, .ads = offer});
    }
    // Opens the home menu first and lets the services answer, as a player who comes from the
    // loading screen meets them; then goes to the scene.
    void open_after_home(const char* scene) {
        open(scene_names::kHome);
        tick_seconds(AdServices::kLoadSeconds + 0.1f);
        Engine::load_scene(scene);
        tick(2);
    }

    static int stored_ruby() { return Data::getRuby(); }
    static void store_ruby(int r) { Data::saveRuby(r); }
    static bool interactable(const std::string& name) {
        const Button* b = get<Button>(name);
        return b && b->interactable;
    }
    static std::string state_of(const std::string& name) {
        const Animator* a = get<Animator>(name);
        return a ? a->current_state() : "<no animator on " + name + ">";
    }
    static int warnings() { return one_shots("nope"); }
    static int hero_count() { return static_cast<int>(Content::heroes().hero.size()); }

    // A seed whose game stream draws these three reels next, so a test chooses what the reels
    // show without reaching into the spin.
    static uint64_t seed_for_reels(std::array<int, 3> reels) {
        for (uint64_t seed = 1; seed < 200000; ++seed) {
            RandomStream s(seed);
            if (s.range(0, hero_count()) == reels[0] && s.range(0, hero_count()) == reels[1] &&
                s.range(0, hero_count()) == reels[2])
                return seed;
        }
        ADD_FAILURE() << "no seed draws these reels";
        return 1;
    }
};

}  // namespace lw::test
