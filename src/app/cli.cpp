/*
 * Turns the argument list into a CliResult: the filled options, or a message about the first thing
 * wrong. parse_cli tries an argument as a bare switch, then as --autoplay with its optional
 * player, then as a flag in the kValueOptions table, whose row names the function that reads the
 * value. The readers share one signature and one way to report: an empty string means the value
 * was stored in CliOptions, and other text becomes the error that ends the loop. The help text is
 * written by hand, not built from the table, so a new option needs both.
 */
#include "app/cli.h"

#include <charconv>
#include <string>

#include "foundation/Campaign.h"

namespace lw {

namespace {

// The whole string must be the number: for "12x" from_chars stops at the x, p is not the end, and
// the value is refused. Spaces, a leading plus and numbers too large for T fail too, and an
// unsigned T takes no minus sign.
template <class T>
bool parse_number(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// The ranges and defaults here are plain text, so a change to read_size, read_world_or_level or
// the defaults in CliOptions has to be repeated here.
std::string cli_usage() {
    return "usage: lastwall [options]\n"
           "  --headless            no window and no audio device; ticks as fast as it can\n"
           "  --no-sounds           play silently: no audio device, no sound rendered (the recipes are\n"
           "                        still read and checked); battles play out the same\n"
           "  --scene NAME          start in that scene (Loading, Home, Map, Game, Shop, Bet, Demo)\n"
           "  --save-dir DIR        the folder of settings.sqlite (default: the per-user data folder)\n"
           "  --reset-save          move everything in the save folder into a dated folder inside it\n"
           "                        (nothing is deleted) and start afresh\n"
           "  --assets DIR          the content folder (default: found beside the program)\n"
           "  --seed N              seed of the random streams\n"
           "  --frames N            stop after N ticks (N/100 s)\n"
           "  --screenshot FILE.png write the last frame as a picture (also headless)\n"
           "  --size WxH            window size, or the headless screen (default 1280x720)\n"
           "  --print-tree          at the end, print the scene's objects\n"
           "  --dump-settings       print every stored key as key<TAB>type<TAB>value and exit\n"
           "  --script FILE         play input steps from a JSON file, or a battle's recording\n"
           "  --replay FILE         play a battle's recording (from --record or the save folder's replays/)\n"
           "                        to its end, in a fresh temporary save (whatever --save-dir says); refused\n"
           "                        when this game or its content differs from the recording's\n"
           "  --record FILE         write the battle as a recording that --replay plays again\n"
           "  --log FILE            also write the log to FILE\n"
           "  --world W --level L   store the current world (0-4) and level (0-54) before the first scene\n"
           "  --autoplay [MODE]     a built-in player plays the battle: expert (the default), regular (a player\n"
           "                        of some practice: a counter for the lane under the greatest threat), novice\n"
           "                        (a newcomer: one cheap hero now and then near the wall), idle (chooses one\n"
           "                        hero, places none)\n"
           "  --until end           stop once the battle's victory or defeat popup is done; print its result\n"
           "  --ads MODE            advertising: main (videos from the main network), second (only the\n"
           "                        second network has one), none (nothing loads), off (no adverts);\n"
           "                        default main in a window, off with --headless\n"
           "  --version             print the version and the commit it was built from\n"
           "  --help                this text\n"
           "--world, --level and --autoplay without --save-dir use a fresh temporary save folder.\n";
}

namespace {

// An option without a value sets its switch; false for any other argument.
bool read_switch(const std::string& a, CliOptions& o) {
    bool* flag = a == "--headless"        ? &o.headless
                 : a == "--no-sounds"     ? &o.no_sounds
                 : a == "--reset-save"    ? &o.reset_save
                 : a == "--print-tree"    ? &o.print_tree
                 : a == "--dump-settings" ? &o.dump_settings
                 : a == "--help" || a == "-h" ? &o.help
                 : a == "--version"       ? &o.version
                                          : nullptr;
    if (flag) *flag = true;
    return flag != nullptr;
}

// The options that take a value: each reads it into the options, or says what is wrong with it.
using ValueReader = std::string (*)(const std::string& flag, const std::string& v, CliOptions& o);

// Read as unsigned, so "-1" is refused instead of wrapping round to a huge seed.
std::string read_seed(const std::string&, const std::string& v, CliOptions& o) {
    unsigned long long n;
    if (!parse_number(v, n)) return "--seed needs a whole number, not \"" + v + "\"";
    o.seed = n;
    return "";
}

// Negative counts are refused, which keeps the field's default of -1 free to mean that the option
// was not given.
std::string read_frames(const std::string&, const std::string& v, CliOptions& o) {
    long long n;
    if (!parse_number(v, n) || n < 0) return "--frames needs a whole number of ticks, 0 or more, not \"" + v + "\"";
    o.frames = n;
    return "";
}

// The extension is compared exactly, so "shot.PNG" is refused, and so are an empty value and a
// bare ".png", which has no extension. That is why this option's row needs no path_of.
std::string read_screenshot(const std::string&, const std::string& v, CliOptions& o) {
    if (std::filesystem::path(v).extension() != ".png") return "--screenshot writes a .png file, not \"" + v + "\"";
    o.screenshot = v;
    return "";
}

// "1280x720" splits at index 4 into "1280" and "720". A second x stays in the height part and
// fails there, as in "1280x720x2". The test for a missing x comes first, so the parts are cut only
// when there is one.
std::string read_size(const std::string&, const std::string& v, CliOptions& o) {
    const size_t x = v.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !parse_number(v.substr(0, x), w) || !parse_number(v.substr(x + 1), h) || w < 320 || h < 200 ||
        w > 7680 || h > 4320)
        return "--size needs WIDTHxHEIGHT between 320x200 and 7680x4320, not \"" + v + "\"";
    o.width = w;
    o.height = h;
    return "";
}

// Only what the campaign holds: a battle of a level that does not exist cannot be played, stored
// or shown.
std::string read_world_or_level(const std::string& flag, const std::string& v, CliOptions& o) {
    // One reader serves both flags; the flag decides the upper limit, the field that is set and
    // the wording of the error.
    const bool world = flag == "--world";
    const int last = world ? kWorldCount - 1 : kLastLevel;
    int n;
    if (!parse_number(v, n) || n < 0 || n > last)
        return flag + " needs a whole number from 0 to " + std::to_string(last) + ", not \"" + v + "\"" +
               (world ? " (worlds 0 to 3 are on the world map, 4 is the adventure)" : "");
    (world ? o.world : o.level) = n;
    return "";
}

// The option has two layers. "off" fills the outer one with an empty inner one, which differs from
// leaving ads unset: then the default for a window or a headless run applies.
std::string read_ads(const std::string&, const std::string& v, CliOptions& o) {
    if (v == "main")
        o.ads = AdOffer::Main;
    else if (v == "second")
        o.ads = AdOffer::Second;
    else if (v == "none")
        o.ads = AdOffer::None;
    else if (v == "off")
        o.ads = std::optional<AdOffer>();
    else
        return "--ads knows main, second, none and off, not \"" + v + "\"";
    return "";
}

std::string read_until(const std::string&, const std::string& v, CliOptions& o) {
    if (v != "end") return "--until knows only \"end\", not \"" + v + "\"";
    o.until_end = true;
    return "";
}

// An option whose value is taken as it stands (a name, a path).
template <auto Member>
std::string store(const std::string&, const std::string& v, CliOptions& o) {
    o.*Member = v;
    return "";
}

// Shares the script field with --script; the replay flag tells that the file has to be a
// recording.
std::string read_replay(const std::string&, const std::string& v, CliOptions& o) {
    o.script = v;
    o.replay = true;
    return "";
}

struct ValueOption {
    const char* flag;
    ValueReader read;
    // For a path: what it names. An empty path ("--script ''") names no file at all.
    const char* path_of = nullptr;
};

// A row with a path_of has empty values refused by parse_cli before its reader runs. --scene takes
// a name, not a path, so it has none.
const ValueOption kValueOptions[] = {
    {"--scene", store<&CliOptions::scene>},
    {"--save-dir", store<&CliOptions::save_dir>, "the save folder"},
    {"--assets", store<&CliOptions::assets>, "the game's content folder"},
    {"--seed", read_seed},
    {"--frames", read_frames},
    {"--screenshot", read_screenshot},
    {"--size", read_size},
    {"--script", store<&CliOptions::script>, "a file of input steps (JSON)"},
    {"--replay", read_replay, "a battle's recording"},
    {"--record", store<&CliOptions::record>, "the recording to write"},
    {"--log", store<&CliOptions::log>, "the log file"},
    {"--world", read_world_or_level},
    {"--level", read_world_or_level},
    {"--ads", read_ads},
    {"--until", read_until},
};

// --autoplay takes its player when the next argument names one, and plays as the expert when not.
void read_autoplay(const std::vector<std::string>& args, size_t& i, CliOptions& o) {
    // Set before looking further, so a bare --autoplay at the end of the line already has its
    // player.
    o.autoplay = AutoplayMode::Play;
    if (i + 1 >= args.size()) return;
    const std::string& m = args[i + 1];
    // A word that is no player is left for parse_cli: in "--autoplay --headless" the second is
    // read as a switch, while a misspelt player ends as an unknown argument.
    if (m != "idle" && m != "novice" && m != "regular" && m != "expert" && m != "play") return;
    o.autoplay = m == "idle" ? AutoplayMode::Idle : m == "novice" ? AutoplayMode::Novice : m == "regular" ? AutoplayMode::Regular : AutoplayMode::Play;
    // Steps over the player's name, which parse_cli would otherwise meet as an unknown argument.
    ++i;
}

}  // namespace

// Stops at the first error. When an option with a value is repeated, the later value replaces the
// earlier one.
CliResult parse_cli(const std::vector<std::string>& args) {
    CliResult r;
    CliOptions& o = r.options;
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        if (read_switch(a, o)) continue;
        if (a == "--autoplay") {
            read_autoplay(args, i, o);
            continue;
        }
        const ValueOption* option = nullptr;
        for (const ValueOption& v : kValueOptions)
            if (a == v.flag) option = &v;
        if (!option) {
            r.error = "unknown argument \"" + a + "\"";
        } else if (i + 1 >= args.size()) {
            // This has to be tested before the next branch, which already looks at args[i + 1].
            r.error = a + " needs a value";
        } else if (option->path_of && args[i + 1].empty()) {
            r.error = a + " needs the path of " + option->path_of + ", and was given an empty one";
        } else {
            // The next argument is taken as the value whatever it looks like: "--scene --headless"
            // asks for a scene called "--headless". The reference a was bound before ++i, so it
            // still names the flag.
            r.error = option->read(a, args[++i], o);
        }
    }
    return r;
}

}  // namespace lw
