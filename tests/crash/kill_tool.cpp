// The kill test: plays a scenario of game runs that write progress, kills the game with SIGKILL
// at random moments, restarts it, and checks after every kill that the save opens as it is (not
// mended, not set aside) and holds a state a player could have reached: nothing the game had
// shown as saved is lost, and progress never goes back.
//
//   lastwall_kill --game BIN --scenario FILE [--trials N] [--seed S] [--save-dir DIR]
// N kills (36 by default); S seeds the moments, so a failure can be replayed; DIR keeps the save.
//
// A scenario is a JSON file (see scenarios/progress.json):
//   {"runs": [{"name": "...", "args": ["--scene", "Game", ...],
//              "saved": {"lv_0": 1, "voulum_music": 0.25},   // held once the run is over
//              "shown_by": "\"result\":\"victory\""}, ...],     // output that says it was saved
//    "never_less": ["lv_0", "lv_0_0"]}                          // progress that never goes back
// A run may also set the store up before it starts ("setup": {"ruby": 500}) and name every state
// it may leave, killed or not ("one_of": [{"ruby": 500}, {"ruby": 510}]): a change made of several
// writes (a bet's booking, a purchase and its price) must never be found half done.
// "{scenario_dir}" in an argument is the folder of the scenario file. Runs are played in order,
// round and round; each is played once to its end first, to learn how long it takes, then every
// trial kills one at a random moment within that time. A run with "kill_in": "booking" is killed
// inside its booking instead: the game's test hook (LASTWALL_TEST_HOLD_BOOKING_MS) holds every
// booking of several values open before its commit and says so, and the kill lands at a random
// moment of that hold or just after the commit. Such a run must book.
//
//   lastwall_kill --game BIN --two-copies N [--seed S]
// starts a copy of the game on a save, then a second on the same save, N times: the second must be
// turned away at once, saying so, with nothing written; after the first is killed, a copy must
// start on that save at once.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/store/settings.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Run {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, double> saved;
    std::string shown_by;
    std::map<std::string, double> setup;
    std::vector<std::map<std::string, double>> one_of;
    bool in_booking = false;
    double seconds = 0;   // how long it takes to its end, measured
    size_t bookings = 0;  // how many bookings it makes, counted
};

// How long the hook holds each write of a booking: long enough for a kill to land in it on a busy
// machine, short enough to keep the trials quick.
constexpr int kHoldMs = 150;

struct Scenario {
    std::vector<Run> runs;
    std::vector<std::string> never_less;
};

[[noreturn]] void usage(const std::string& why) {
    std::cerr << "lastwall_kill: " << why << "\n"
              << "usage: lastwall_kill --game BIN --scenario FILE [--trials N] [--seed S] [--save-dir DIR]\n"
              << "       lastwall_kill --game BIN --two-copies N [--seed S]\n";
    std::exit(2);
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

Scenario load_scenario(const fs::path& file) {
    std::ifstream in(file);
    if (!in) usage("cannot read the scenario " + file.string());
    const json j = json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("runs") || !j["runs"].is_array() || j["runs"].empty())
        usage("the scenario " + file.string() + " needs a non-empty array \"runs\"");
    Scenario s;
    const std::string dir = fs::absolute(file).parent_path().string();
    for (const json& r : j["runs"]) {
        Run run;
        run.name = r.value("name", "run " + std::to_string(s.runs.size() + 1));
        for (const json& a : r.at("args")) run.args.push_back(replace_all(a.get<std::string>(), "{scenario_dir}", dir));
        if (r.contains("saved"))
            for (const auto& [key, value] : r["saved"].items()) run.saved[key] = value.get<double>();
        run.shown_by = r.value("shown_by", "");
        run.in_booking = r.value("kill_in", "") == "booking";
        if (r.contains("setup"))
            for (const auto& [key, value] : r["setup"].items()) run.setup[key] = value.get<double>();
        if (r.contains("one_of"))
            for (const json& state : r["one_of"]) {
                std::map<std::string, double> st;
                for (const auto& [key, value] : state.items()) st[key] = value.get<double>();
                run.one_of.push_back(std::move(st));
            }
        s.runs.push_back(std::move(run));
    }
    if (j.contains("never_less"))
        for (const json& k : j["never_less"]) s.never_less.push_back(k.get<std::string>());
    return s;
}

struct Outcome {
    bool killed = false;
    size_t bookings = 0;  // how many the hook said it held
    int exit_code = -1;
    std::string out;
    double seconds = 0;
};

std::string read_text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes a run's starting values (whole numbers as ints) into the store.
void set_up(const Run& run, const fs::path& save) {
    if (run.setup.empty()) return;
    lw::Settings::open(save);
    for (const auto& [key, value] : run.setup) {
        if (value == std::floor(value))
            lw::Settings::set_int(key, static_cast<int>(value));
        else
            lw::Settings::set_float(key, static_cast<float>(value));
    }
    lw::Settings::close();
}

// The bookings the hook has said it holds, by their number of values, in order.
std::vector<int> held_bookings(const fs::path& err_file) {
    const std::string err = read_text(err_file);
    std::vector<int> sizes;
    for (size_t at = err.find("] booking "); at != std::string::npos; at = err.find("] booking ", at + 1))
        sizes.push_back(std::max(1, std::atoi(err.c_str() + at + 10)));
    return sizes;
}

// Starts the game; kills it after kill_after seconds unless it ends first (negative: never). A run
// killed in a booking takes kill_after as the moment within the hold of its booking number
// `booking` (from 1), as a share of the hold's length.
Outcome play(const std::string& game, const Run& run, const fs::path& save, const fs::path& work, double kill_after,
             size_t booking = 1) {
    set_up(run, save);
    const fs::path out_file = work / "out.txt", err_file = work / "err.txt";
    std::vector<std::string> args = {game, "--headless", "--save-dir", save.string()};
    args.insert(args.end(), run.args.begin(), run.args.end());
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) usage("cannot start the game");
    if (pid == 0) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        if (run.in_booking) setenv("LASTWALL_TEST_HOLD_BOOKING_MS", std::to_string(kHoldMs).c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome o;
    int status = 0;
    std::optional<Clock::time_point> booked_at;
    int booking_size = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (run.in_booking && !booked_at && kill_after >= 0) {
            const std::vector<int> sizes = held_bookings(err_file);
            if (sizes.size() >= booking) {
                booking_size = sizes[booking - 1];
                booked_at = Clock::now();
            }
        }
        const bool due = run.in_booking
                             ? booked_at && kill_after >= 0 &&
                                   std::chrono::duration<double>(Clock::now() - *booked_at).count() >=
                                       kill_after * booking_size * kHoldMs / 1000.0
                             : kill_after >= 0 && elapsed >= kill_after;
        if (due) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (elapsed > 600) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            usage("run \"" + run.name + "\" did not end within 600 s");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    o.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    o.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = read_text(out_file);
    o.bookings = held_bookings(err_file).size();
    if (!o.killed && o.exit_code != 0) o.out += read_text(err_file);
    return o;
}


// Starts the game with its output in files; returns its process.
pid_t spawn(const std::vector<std::string>& args, const fs::path& out_file, const fs::path& err_file) {
    const pid_t pid = fork();
    if (pid < 0) usage("cannot start the game");
    if (pid == 0) {
        const int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the process to end, for at most `limit` seconds; its exit code, or -1 when it was
// killed or did not end (then it is killed).
int wait_for(pid_t pid, double limit) {
    const auto start = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Two copies on one save, `rounds` times; empty when every round held, else what went wrong.
std::string two_copies(const std::string& game, int rounds, std::mt19937_64& rng) {
    const fs::path work = fs::temp_directory_path() / ("lastwall-kill-two-" + std::to_string(getpid()));
    const fs::path save = work / "save";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::vector<std::string> first_args = {game, "--headless", "--save-dir", save.string(), "--frames",
                                                 "100000000"};
    const std::vector<std::string> second_args = {game, "--headless", "--save-dir", save.string(), "--frames", "2"};
    std::string faults;
    for (int r = 1; r <= rounds && faults.empty(); ++r) {
        const std::string round = "round " + std::to_string(r) + ": ";
        const pid_t first = spawn(first_args, work / "first-out.txt", work / "first-err.txt");
        // The first has opened the store once its write-ahead log stands beside it (the log file of
        // an earlier round is there from the start, so it proves nothing). Even then the folder is
        // taken as it stands only once its names have held still for a second, so that nothing the
        // first copy makes on a loaded machine is blamed on the second.
        const auto start = Clock::now();
        while (!fs::exists(save / "settings.sqlite-wal") && waitpid(first, nullptr, WNOHANG) == 0 &&
               Clock::now() - start < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<std::string> before = names_in(save);
        for (auto still_since = Clock::now(); Clock::now() - still_since < std::chrono::seconds(1) &&
                                              Clock::now() - start < std::chrono::seconds(30);) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::vector<std::string> now = names_in(save); now != before) {
                before = std::move(now);
                still_since = Clock::now();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 300)(rng)));
        before = names_in(save);
        const std::string log_before = read_text(save / "lastwall.log");
        const auto second_start = Clock::now();
        const int refused = wait_for(spawn(second_args, work / "out.txt", work / "err.txt"), 30);
        const double took = std::chrono::duration<double>(Clock::now() - second_start).count();
        const std::string err = read_text(work / "err.txt");
        if (refused != 1) faults += round + "the second copy ended with " + std::to_string(refused) + ", not 1\n";
        if (err.find("in use by another copy of the game") == std::string::npos ||
            err.find(save.string()) == std::string::npos)
            faults += round + "the second copy did not say that the save " + save.string() +
                      " is in use; it said: " + err + "\n";
        if (took > 10) faults += round + "the second copy took " + std::to_string(took) + " s to be turned away\n";
        if (names_in(save) != before) faults += round + "the second copy made files in the save folder\n";
        if (read_text(save / "lastwall.log").find("in use", log_before.size() > 0 ? log_before.size() - 1 : 0) !=
            std::string::npos)
            faults += round + "the second copy wrote into the log beside the save\n";
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        const int after = wait_for(spawn(second_args, work / "out.txt", work / "err.txt"), 60);
        if (after != 0)
            faults += round + "after the first copy was killed, a copy ended with " + std::to_string(after) + ": " +
                      read_text(work / "err.txt") + "\n";
    }
    if (faults.empty()) fs::remove_all(work);
    return faults;
}

class Checker {
public:
    Checker(const Scenario& s, fs::path save) : scenario_(s), save_(std::move(save)) {}

    // Empty when the save is sound; otherwise what is wrong with it.
    std::string check(const Run& run, const Outcome& o) {
        std::vector<std::string> faults;
        std::vector<std::string> warnings;
        lw::Log::set_quiet(true);
        lw::Log::set_sink([&](lw::LogLevel level, std::string_view text) {
            if (level != lw::LogLevel::Info) warnings.emplace_back(text);
        });
        try {
            lw::Settings::open(save_);
        } catch (const lw::SettingsError& e) {
            faults.push_back(std::string("the store does not open: ") + e.what());
        }
        for (const auto& w : warnings) faults.push_back("opening the store warned: " + w);
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(save_, ec)) {
            const std::string name = e.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos || name.find(".before-repair-") != std::string::npos)
                faults.push_back("the store was set aside or mended: " + name);
        }
        if (lw::Settings::is_open()) {
            const bool shown = !o.killed || (!run.shown_by.empty() && o.out.find(run.shown_by) != std::string::npos);
            if (shown)
                for (const auto& [key, want] : run.saved) {
                    const double have = value(key);
                    if (!(have >= want - 1e-3) || (is_float(key) && std::fabs(have - want) > 1e-3))
                        faults.push_back("\"" + key + "\" holds " + text(have) + " after \"" + run.name +
                                         "\" showed it saved as " + text(want));
                }
            if (!run.one_of.empty() && !in_one_of(run)) {
                std::string held;
                for (const auto& [key, want] : run.one_of.front()) held += " " + key + "=" + text(value(key));
                faults.push_back("the store holds" + held + ", none of the states \"" + run.name + "\" may leave");
            }
            for (const auto& key : scenario_.never_less) {
                const double have = value(key);
                double& best = best_[key];
                if (have < best) faults.push_back("\"" + key + "\" went back from " + text(best) + " to " + text(have));
                best = std::max(best, have);
            }
        }
        lw::Settings::close();
        lw::Log::set_sink(nullptr);
        std::string all;
        for (const auto& f : faults) all += "  " + f + "\n";
        return all;
    }

private:
    static bool in_one_of(const Run& run) {
        for (const auto& state : run.one_of) {
            bool all = true;
            for (const auto& [key, want] : state) all = all && std::fabs(value(key) - want) <= 1e-3;
            if (all) return true;
        }
        return false;
    }
    static bool is_float(const std::string& key) {
        for (const auto& e : lw::Settings::dump())
            if (e.key == key) return e.type == "float";
        return false;
    }
    static double value(const std::string& key) {
        if (is_float(key)) return lw::Settings::get_float(key, 0);
        return lw::Settings::get_int(key, 0);
    }
    static std::string text(double v) {
        std::ostringstream os;
        os << v;
        return os.str();
    }

    const Scenario& scenario_;
    fs::path save_;
    std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string game;
    fs::path scenario_file, save;
    int trials = 36;
    int copies_rounds = 0;
    unsigned long long seed = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--game")
            game = value();
        else if (a == "--scenario")
            scenario_file = value();
        else if (a == "--trials")
            trials = std::stoi(value());
        else if (a == "--seed")
            seed = std::stoull(value());
        else if (a == "--save-dir")
            save = value();
        else if (a == "--two-copies")
            copies_rounds = std::stoi(value());
        else
            usage("unknown argument \"" + a + "\"");
    }
    if (game.empty()) usage("--game is needed");
    game = fs::absolute(game).string();
    if (copies_rounds > 0) {
        std::cout << "lastwall_kill: two copies on one save, " << copies_rounds << " rounds, seed " << seed << std::endl;
        std::mt19937_64 rng(seed);
        if (const std::string faults = two_copies(game, copies_rounds, rng); !faults.empty()) {
            std::cerr << "lastwall_kill: two copies on one save:\n" << faults;
            return 1;
        }
        std::cout << "lastwall_kill: every second copy was turned away writing nothing, and started once the first "
                     "was killed"
                  << std::endl;
        return 0;
    }
    if (scenario_file.empty()) usage("--scenario or --two-copies is needed");
    Scenario scenario = load_scenario(scenario_file);

    const bool own_dir = save.empty();
    fs::path work = own_dir ? fs::temp_directory_path() / ("lastwall-kill-" + std::to_string(getpid())) : save.parent_path() / "kill-work";
    if (own_dir) save = work / "save";
    fs::remove_all(save);
    fs::create_directories(save);
    fs::create_directories(work);
    Checker checker(scenario, save);
    std::cout << "lastwall_kill: scenario " << scenario_file.string() << ", " << trials << " kills, seed " << seed << std::endl;

    // Every run once to its end: its saves hold, and its length sets the window for the kills.
    for (Run& run : scenario.runs) {
        const Outcome o = play(game, run, save, work, -1);
        if (o.exit_code != 0) {
            std::cerr << "lastwall_kill: run \"" << run.name << "\" ends with code " << o.exit_code << ":\n" << o.out;
            return 1;
        }
        run.bookings = o.bookings;
        if (run.in_booking && o.bookings == 0) {
            std::cerr << "lastwall_kill: run \"" << run.name << "\" is to be killed in its booking but never booked\n";
            return 1;
        }
        run.seconds = o.seconds;
        if (const std::string faults = checker.check(run, o); !faults.empty()) {
            std::cerr << "lastwall_kill: after \"" << run.name << "\" played to its end:\n" << faults;
            return 1;
        }
    }

    std::mt19937_64 rng(seed);
    int kills = 0, ended = 0;
    // A run that ends before its moment is checked too, but only kills count towards the trials.
    for (int t = 0; kills < trials && t < 3 * trials; ++t) {
        const Run& run = scenario.runs[static_cast<size_t>(t) % scenario.runs.size()];
        // In one of its bookings: anywhere in the hold, and one time in four just after its commit,
        // before the next write.
        const double at = run.in_booking ? std::uniform_real_distribution<double>(0, 1.25)(rng)
                                         : std::uniform_real_distribution<double>(0, run.seconds * 1.1)(rng);
        const size_t booking = run.in_booking ? std::uniform_int_distribution<size_t>(1, run.bookings)(rng) : 1;
        const Outcome o = play(game, run, save, work, at, booking);
        if (o.killed)
            ++kills;
        else if (o.exit_code == 0)
            ++ended;
        else {
            std::cerr << "lastwall_kill: trial " << t + 1 << " (\"" << run.name << "\") ended with code " << o.exit_code
                      << " after a restart from a kill:\n" << o.out;
            return 1;
        }
        if (const std::string faults = checker.check(run, o); !faults.empty()) {
            std::cerr << "lastwall_kill: trial " << t + 1 << " (\"" << run.name << "\", killed after " << at
                      << (run.in_booking ? " of its booking's hold" : " s") << "):\n"
                      << faults << "the save is kept in " << save.string() << "\n";
            return 1;
        }
    }
    std::cout << "lastwall_kill: " << kills << " kills survived (" << ended << " runs ended before their kill), "
              << "the save always opened as it was and kept what it had shown as saved" << std::endl;
    if (own_dir) fs::remove_all(work);
    return kills < trials ? 1 : 0;
}
