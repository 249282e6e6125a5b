#pragma once
// The lastwall command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bot/Autoplay.h"
#include "platform/ads/ads.h"

namespace lw {

struct CliOptions {
    bool headless = false;
    bool no_sounds = false;
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> save_dir;
    std::optional<std::filesystem::path> assets;
    std::optional<unsigned long long> seed;
    long long frames = -1;
    std::optional<std::filesystem::path> screenshot;
    bool print_tree = false;
    bool dump_settings = false;
    std::optional<std::filesystem::path> script;
    bool replay = false;                          // --replay: the script must be a recording
    std::optional<std::filesystem::path> record;  // --record: the battle's recording goes here
    std::optional<std::filesystem::path> log;
    bool help = false;
    bool version = false;
    bool reset_save = false;
    std::optional<int> world;
    std::optional<int> level;
    AutoplayMode autoplay = AutoplayMode::Off;
    bool until_end = false;
    // --ads: what the advertising services offer, or off (no advertising manager). Without it a
    // window offers the main network's videos and a headless run has no advertising at all.
    std::optional<std::optional<AdOffer>> ads;
    int width = 1280, height = 720;
};

struct CliResult {
    CliOptions options;
    std::string error;  // non-empty: what is wrong with the arguments
};

CliResult parse_cli(const std::vector<std::string>& args);
std::string cli_usage();

}  // namespace lw
