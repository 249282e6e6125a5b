/*
 * Sends each message to the sink, to stderr and to a log file, whichever of them are in use. The
 * public calls all go through emit(), which reads the one shared LogState that the setters change.
 */
#include "platform/log.h"

#include <cstdio>
#include <utility>

namespace lw {

namespace {

struct LogState {
    std::FILE* file = nullptr;
    std::function<void(LogLevel, std::string_view)> sink;
    bool quiet = false;
};

LogState& state() {
    // Built on first use, so logging already works while other files' globals are being
    // constructed.
    static LogState s;
    return s;
}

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
    // Written by length, since a string_view need not end in a null character.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    // Flushed per line so the last words before a crash or a kill are on disk.
    std::fflush(out);
}

void emit(LogLevel level, std::string_view text) {
    LogState& s = state();
    // The sink gets the text without its prefix, and quiet silences only stderr.
    if (s.sink) s.sink(level, text);
    if (!s.quiet) write_line(stderr, level, text);
    if (s.file) write_line(s.file, level, text);
}

}  // namespace

void Log::info(std::string_view text) { emit(LogLevel::Info, text); }
void Log::warning(std::string_view text) { emit(LogLevel::Warning, text); }
void Log::error(std::string_view text) { emit(LogLevel::Error, text); }

void Log::open_file(const std::filesystem::path& file) {
    // The old file is closed even if the new one then fails to open.
    close_file();
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (!f) {
        Log::warning("cannot open the log file " + file.string() + "; logging to stderr only");
        return;
    }
    state().file = f;
}

void Log::close_file() {
    LogState& s = state();
    if (s.file) std::fclose(std::exchange(s.file, nullptr));
}

void Log::set_sink(std::function<void(LogLevel, std::string_view)> sink) { state().sink = std::move(sink); }

void Log::set_quiet(bool quiet) { state().quiet = quiet; }

}  // namespace lw
