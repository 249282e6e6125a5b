#pragma once
// The diagnostic log: information, warning and error lines to standard error and, once the save
// folder is known, to a log file beside the save.
#include <filesystem>
#include <functional>
#include <string_view>

namespace lw {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);

    // Also append every line to this file (created if missing). A file that cannot be opened is
    // reported on stderr and otherwise ignored: the game plays on without a log file.
    static void open_file(const std::filesystem::path& file);
    static void close_file();
    // From now until the next open_file, lines are also kept, and that file gets them first: what
    // the game says while it finds its save folder and opens the store belongs in the log too.
    static void hold_until_file_opens();

    // Tests observe lines through a sink; nullptr removes it. Lines still go to stderr unless
    // set_quiet(true), which keeps test output readable. The file, when open, always gets them.
    static void set_sink(std::function<void(LogLevel, std::string_view)> sink);
    static void set_quiet(bool quiet);
};

}  // namespace lw
