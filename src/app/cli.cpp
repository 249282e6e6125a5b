#include "app/cli.h"

#include <charconv>
#include <string>

#include "foundation/Campaign.h"

namespace lw {

namespace {

template <class T>
bool parse_number(const std::string& s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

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

CliResult parse_cli(const std::vector<std::string>& args) {
    CliResult r;
    CliOptions& o = r.options;
    auto need = [&](size_t& i, const std::string& flag, std::string& value) {
        if (i + 1 >= args.size()) {
            r.error = flag + " needs a value";
            return false;
        }
        value = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--no-sounds") {
            o.no_sounds = true;
        } else if (a == "--scene") {
            if (need(i, a, v)) o.scene = v;
        } else if (a == "--save-dir") {
            if (need(i, a, v)) o.save_dir = v;
        } else if (a == "--reset-save") {
            o.reset_save = true;
        } else if (a == "--assets") {
            if (need(i, a, v)) o.assets = v;
        } else if (a == "--seed") {
            unsigned long long n;
            if (need(i, a, v)) {
                if (parse_number(v, n))
                    o.seed = n;
                else
                    r.error = "--seed needs a whole number, not \"" + v + "\"";
            }
        } else if (a == "--frames") {
            long long n;
            if (need(i, a, v)) {
                if (parse_number(v, n) && n >= 0)
                    o.frames = n;
                else
                    r.error = "--frames needs a whole number of ticks, 0 or more, not \"" + v + "\"";
            }
        } else if (a == "--screenshot") {
            if (need(i, a, v)) {
                if (std::filesystem::path(v).extension() != ".png")
                    r.error = "--screenshot writes a .png file, not \"" + v + "\"";
                else
                    o.screenshot = v;
            }
        } else if (a == "--size") {
            if (need(i, a, v)) {
                size_t x = v.find('x');
                int w = 0, h = 0;
                if (x == std::string::npos || !parse_number(v.substr(0, x), w) || !parse_number(v.substr(x + 1), h) || w < 320 ||
                    h < 200 || w > 7680 || h > 4320)
                    r.error = "--size needs WIDTHxHEIGHT between 320x200 and 7680x4320, not \"" + v + "\"";
                else {
                    o.width = w;
                    o.height = h;
                }
            }
        } else if (a == "--print-tree") {
            o.print_tree = true;
        } else if (a == "--dump-settings") {
            o.dump_settings = true;
        } else if (a == "--script" || a == "--replay") {
            if (need(i, a, v)) {
                o.script = v;
                o.replay = o.replay || a == "--replay";
            }
        } else if (a == "--record") {
            if (need(i, a, v)) o.record = v;
        } else if (a == "--log") {
            if (need(i, a, v)) o.log = v;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--world" || a == "--level") {
            // Only what the campaign holds: a battle of a level that does not exist cannot be
            // played, stored or shown.
            const bool world = a == "--world";
            const int last = world ? kWorldCount - 1 : kLastLevel;
            int n;
            if (need(i, a, v)) {
                if (!parse_number(v, n) || n < 0 || n > last)
                    r.error = a + " needs a whole number from 0 to " + std::to_string(last) + ", not \"" + v + "\"" +
                              (world ? " (worlds 0 to 3 are on the world map, 4 is the adventure)" : "");
                else
                    (world ? o.world : o.level) = n;
            }
        } else if (a == "--autoplay") {
            o.autoplay = AutoplayMode::Play;
            if (i + 1 < args.size()) {
                const std::string& m = args[i + 1];
                if (m == "idle" || m == "novice" || m == "regular" || m == "expert" || m == "play") {
                    o.autoplay = m == "idle"      ? AutoplayMode::Idle
                                 : m == "novice"  ? AutoplayMode::Novice
                                 : m == "regular" ? AutoplayMode::Regular
                                                  : AutoplayMode::Play;
                    ++i;
                }
            }
        } else if (a == "--ads") {
            if (need(i, a, v)) {
                if (v == "main")
                    o.ads = AdOffer::Main;
                else if (v == "second")
                    o.ads = AdOffer::Second;
                else if (v == "none")
                    o.ads = AdOffer::None;
                else if (v == "off")
                    o.ads = std::optional<AdOffer>();
                else
                    r.error = "--ads knows main, second, none and off, not \"" + v + "\"";
            }
        } else if (a == "--until") {
            if (need(i, a, v)) {
                if (v == "end")
                    o.until_end = true;
                else
                    r.error = "--until knows only \"end\", not \"" + v + "\"";
            }
        } else {
            r.error = "unknown argument \"" + a + "\"";
        }
    }
    return r;
}

}  // namespace lw
