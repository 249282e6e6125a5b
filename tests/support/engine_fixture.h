#pragma once
// A fresh, headless engine per test: empty scene table, a throw-away save folder, quiet log,
// audio recording without a device, seeded random streams. Tests tick it with a fixed 0.01 s step.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/tween.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/frame/runner.h"
#include "platform/physics/collider.h"
#include "platform/store/settings.h"

namespace lw::test {

// The source tree's assets folder (tests read the real content).
inline std::filesystem::path assets_dir() { return LASTWALL_SOURCE_ASSETS; }

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::reset();
        Tween::reset();
        Runner::install_systems();
        Log::set_quiet(true);
        Log::set_sink([this](LogLevel level, std::string_view text) { log_lines.push_back({level, std::string(text)}); });
        save_dir = std::filesystem::temp_directory_path() /
                   ("lastwall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(save_dir);
        Settings::open(save_dir);
        Audio::init(true);
        Audio::clear_records();
        Random::seed_all(12345);
        reset_canvas_screen();
    }
    void TearDown() override {
        Engine::reset();
        Tween::reset();
        Settings::close();
        Log::set_sink(nullptr);
        std::filesystem::remove_all(save_dir);
    }
    // Runs n ticks (n x 0.01 s of real time).
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) Runner::step();
    }
    void tick_seconds(float s) { tick(static_cast<int>(s * 100 + 0.5f)); }
    bool logged(LogLevel level, std::string_view part) const {
        for (auto& l : log_lines)
            if (l.level == level && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> log_lines;
    std::filesystem::path save_dir;

private:
    static int& counter() {
        static int c = 0;
        return c;
    }
    // Every test lays out for the reference screen, whatever size the test before it set.
    static void reset_canvas_screen();
};

}  // namespace lw::test
