#pragma once
// The one error type for broken authored content. Every loader throws it so that the message a
// designer reads always says which file, where in it (a JSON pointer) and what is wrong.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace lw {

struct ContentError : std::runtime_error {
    // what() is "<file>: <pointer>: <fault>"; the pointer is "" when the fault is the whole file.
    ContentError(const std::filesystem::path& file, std::string pointer, std::string fault);

    std::filesystem::path file;
    std::string pointer;
    std::string fault;
};

}  // namespace lw
