#include "platform/core/log.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace lw {

namespace {

struct LogState {
    std::FILE* file = nullptr;
    // Lines written before the first log file opens, for that file.
    bool holding = false;
    std::vector<std::pair<LogLevel, std::string>> held;
    std::function<void(LogLevel, std::string_view)> sink;
    bool quiet = false;
};

LogState& state() {
    static LogState s;
    return s;
}

// A start-up never says this much; a loop that logs before the file opens must not eat memory.
constexpr size_t kMaxHeldLines = 1000;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "[info] ";
        case LogLevel::Warning: return "[warning] ";
        case LogLevel::Error: return "[error] ";
    }
    return "";
}

void write_line(std::FILE* out, LogLevel level, std::string_view text) {
    std::fputs(prefix(level), out);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    // Flushed per line so the last words before a crash or a kill are on disk.
    std::fflush(out);
}

void emit(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (s.sink) s.sink(level, text);
    if (!s.quiet) write_line(stderr, level, text);
    if (s.file)
        write_line(s.file, level, text);
    else if (s.holding && s.held.size() < kMaxHeldLines)
        s.held.emplace_back(level, std::string(text));
}

}  // namespace

void Log::info(std::string_view text) { emit(LogLevel::Info, text); }
void Log::warning(std::string_view text) { emit(LogLevel::Warning, text); }
void Log::error(std::string_view text) { emit(LogLevel::Error, text); }

void Log::open_file(const std::filesystem::path& file) {
    close_file();
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (!f) {
        Log::warning("cannot open the log file " + file.string() + "; logging to stderr only");
        return;
    }
    LogState& s = state();
    s.file = f;
    for (const auto& [level, text] : s.held) write_line(f, level, text);
    s.held.clear();
    s.held.shrink_to_fit();
    s.holding = false;
}

void Log::hold_until_file_opens() { state().holding = true; }

void Log::close_file() {
    LogState& s = state();
    if (s.file) std::fclose(std::exchange(s.file, nullptr));
}

void Log::set_sink(std::function<void(LogLevel, std::string_view)> sink) { state().sink = std::move(sink); }

void Log::set_quiet(bool quiet) { state().quiet = quiet; }

}  // namespace lw
