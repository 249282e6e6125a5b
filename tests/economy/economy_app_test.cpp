// The shop, the betting game and the advertising through the real game binary, driven by input
// scripts as a player would drive them, and killed at any moment of a spin and a purchase.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/store/settings.h"
#include "support/game_binary.h"

namespace lw {
namespace {

// Stake 10 on hero 2, spin, wait for the booking, go to the shop and buy the Cannoneer (150).
constexpr const char* kSpinThenBuy = R"([
    {"tap": "**/bt_ratio1", "after": 0.1},
    {"tap": "**/bt_chooseHero2"},
    {"tap": "**/bt_bet"},
    {"tap": "**/btBackMain", "after": 9.5},
    {"tap": "**/btShop", "after": 0.5},
    {"tap": "**/bt_card_hero5", "after": 0.3},
    {"tap": "**/bt_BuyHero", "after": 0.2}
])";
constexpr int kStart = 500, kCannoneerPrice = 150;

class EconomyAppTest : public test::GameBinaryTest {
protected:
    EconomyAppTest() : GameBinaryTest("economy") {}
    int run(const std::string& args) { return run_game(args, 120); }

    void seed_save(int rubies) {
        Settings::open(dir / "save");
        Settings::set_int("ruby", rubies);
        Settings::close();
    }
    struct Stored {
        int ruby;
        bool cannoneer;
    };
    Stored stored() {
        Settings::open(dir / "save");
        Stored s{Settings::get_int("ruby", -1), Settings::get_int("hero_5", 0) == 1};
        Settings::close();
        return s;
    }
    // Starts the game on this test's save without waiting for it.
    pid_t start(const std::vector<std::string>& args) {
        std::vector<std::string> all{LASTWALL_BINARY, "--headless", "--save-dir", (dir / "save").string()};
        all.insert(all.end(), args.begin(), args.end());
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        return pid;
    }
};

TEST_F(EconomyAppTest, AnAdvertisingModeTheGameDoesNotKnowIsRefused) {
    EXPECT_EQ(run("--ads sometimes --frames 1"), 2);
    EXPECT_EQ(run("--ads off --scene Home --frames 5"), 0);
}

TEST_F(EconomyAppTest, TheHomeMenusShopAndBetButtonsOpenTheirScenesAndTheirHomeButtonsReturn) {
    for (auto [button, scene, home] : {std::tuple{"btShop", "Shop", "btBackMain"}, std::tuple{"btBet", "Bet", "btBackMain"}}) {
        SCOPED_TRACE(scene);
        const std::string there = script(std::string(R"([{"tap": "**/)") + button + R"("}])");
        ASSERT_EQ(run("--scene Home --frames 20 --print-tree " + there), 0) << out;
        EXPECT_NE(out.find(std::string("scene: ") + scene), std::string::npos) << out;
        const std::string back = script(std::string(R"([{"tap": "**/)") + button + R"("}, {"tap": "**/)" + home +
                                        R"(", "after": 0.2}])");
        ASSERT_EQ(run("--scene Home --frames 40 --print-tree " + back), 0) << out;
        EXPECT_NE(out.find("scene: Home"), std::string::npos) << out;
    }
}

TEST_F(EconomyAppTest, ASeededSpinBooksTheSameResultEveryTime) {
    const std::string steps = script(R"([
        {"tap": "**/bt_ratio1", "after": 0.1}, {"tap": "**/bt_chooseHero2"}, {"tap": "**/bt_chooseHero6"},
        {"tap": "**/bt_bet"}])");
    std::vector<int> booked;
    for (int attempt = 0; attempt < 2; ++attempt) {
        seed_save(kStart);
        ASSERT_EQ(run("--scene Bet --seed 42 --frames 1000 " + steps), 0) << out;
        booked.push_back(stored().ruby);
    }
    EXPECT_EQ(booked[0], booked[1]);
    // Two stakes of 10: a reel pays 20 on a staked hero, so the change is -20 plus a multiple of 20.
    EXPECT_EQ((booked[0] - kStart + 20) % 20, 0) << booked[0];
    EXPECT_GE(booked[0], kStart - 20);
}

// A kill at any moment leaves the balance as it was before the spin, as the spin booked it, or as
// the purchase left it with the hero owned: never a stake taken without its booking, nor a hero
// without its price.
TEST_F(EconomyAppTest, AKillAtAnyMomentOfASpinAndAPurchaseLeavesABalanceThatWasStored) {
    const std::string steps = script(kSpinThenBuy);
    const std::vector<std::string> args{"--scene", "Bet", "--seed", "5", "--frames", "1300", "--script", (dir / "script.json").string()};

    seed_save(kStart);
    const auto began = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(start(args), &status, 0);
    const auto whole = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Start-up (every content file read) writes nothing; the kills are spread over the ticks.
    const auto boot_began = std::chrono::steady_clock::now();
    waitpid(start({"--scene", "Bet", "--frames", "0"}), &status, 0);
    const auto boot = std::chrono::steady_clock::now() - boot_began;
    const Stored done = stored();
    ASSERT_TRUE(done.cannoneer) << "the scripted purchase went through";
    const int booked = done.ruby + kCannoneerPrice;

    constexpr int kKills = 16;
    for (int k = 1; k <= kKills; ++k) {
        seed_save(kStart);
        Settings::open(dir / "save");
        Settings::set_int("hero_5", 0);
        Settings::close();
        const pid_t pid = start(args);
        // Half the kills fall anywhere in the run, half in its ticks after start-up.
        const auto from = k % 2 ? boot : whole * 0;
        std::this_thread::sleep_for(from + (whole - from) * k / (kKills + 1));
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        const Stored s = stored();
        SCOPED_TRACE(testing::Message() << "kill " << k << ": ruby " << s.ruby << (s.cannoneer ? ", hero owned" : ""));
        const bool before = s.ruby == kStart && !s.cannoneer;
        const bool spun = s.ruby == booked && !s.cannoneer;
        const bool bought = s.ruby == done.ruby && s.cannoneer;
        EXPECT_TRUE(before || spun || bought);
    }
}

}  // namespace
}  // namespace lw
