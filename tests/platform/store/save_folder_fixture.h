#pragma once
// What the store's tests share: a save folder of their own for each test, the warnings the store
// logs while it runs, and everything the store keeps between opens put back afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/settings.h"

namespace lw::save_folder_test {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "lastwall-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        file = dir / "settings.sqlite";
        Log::set_quiet(true);
        Log::set_sink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
    }

    void TearDown() override {
        Settings::close();
        Settings::set_busy_timeout_ms(2000);
        Settings::set_key_types(nullptr);
        Log::set_sink(nullptr);
        Log::set_quiet(false);
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, ec);  // a test may have made the folder unwritable
        fs::remove_all(dir);
    }

    // The files in the save folder whose names start with `prefix`, sorted.
    std::vector<fs::path> named(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path dir, file;
    std::vector<std::string> warnings;
};

}  // namespace lw::save_folder_test
