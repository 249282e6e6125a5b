#pragma once
// Shared by the fuzz targets: a scratch folder in memory, and a quiet log, so a run spends its
// time in the readers and not on disk or the terminal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace lw::fuzz {

inline std::filesystem::path scratch_dir(const std::string& target) {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / ("lastwall-fuzz-" + target + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void quiet_log() {
    Log::set_quiet(true);
    Log::set_sink(nullptr);
}

inline std::string text_of(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace lw::fuzz
