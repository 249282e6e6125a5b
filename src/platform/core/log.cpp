#include "platform/core/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    size_t dropped = 0;  // lines past kMaxHeldLines, counted for the file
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
    else if (s.holding)
        ++s.dropped;
}

// The log file opened for appending, or why not. Opened without waiting and looked at through
// the descriptor: a named pipe or a device given as --log can neither block the start nor take
// the log; only a regular file (made when missing) is written.
std::FILE* open_append(const std::filesystem::path& file, std::string& why) {
    const auto kind = [](const struct stat& st) {
        return S_ISDIR(st.st_mode)    ? "it is a folder, expected a regular file"
               : S_ISFIFO(st.st_mode) ? "it is a named pipe (FIFO), expected a regular file"
               : S_ISCHR(st.st_mode)  ? "it is a character device, expected a regular file"
                                      : "it is not a regular file";
    };
    struct stat st {};
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        // A pipe without a reader refuses a non-blocking open (ENXIO): say what the path is.
        why = ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? kind(st) : std::strerror(error);
        return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = kind(st);
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return f;
}

}  // namespace

void Log::info(std::string_view text) { emit(LogLevel::Info, text); }
void Log::warning(std::string_view text) { emit(LogLevel::Warning, text); }
void Log::error(std::string_view text) { emit(LogLevel::Error, text); }

void Log::open_file(const std::filesystem::path& file) {
    close_file();
    std::string why;
    std::FILE* f = open_append(file, why);
    if (!f) {
        Log::warning("cannot open the log file " + file.string() + " (" + why + "); logging to stderr only");
        return;
    }
    LogState& s = state();
    s.file = f;
    for (const auto& [level, text] : s.held) write_line(f, level, text);
    if (s.dropped > 0)
        write_line(f, LogLevel::Warning,
                   "... and " + std::to_string(s.dropped) + " more lines before this log file opened, not kept here " +
                       "(only the first " + std::to_string(kMaxHeldLines) + " are; all went to stderr)");
    s.dropped = 0;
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
