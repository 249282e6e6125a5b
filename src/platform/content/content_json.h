#pragma once
// The one way authored files are read. Every loader of the game's own files (levels, catalogs,
// templates, animations, sound recipes and their catalog, settings.json, fonts.json, input
// scripts) goes through it, so that every fault reads the same: "<file>: <JSON pointer>: <fault>",
// the fault saying what was found and what is allowed ("is 3000, expected a number from 30 to
// 300"). The library's own exception texts never reach a player or a designer.
//
// The file itself is guarded before a byte is read: only a regular file, of at most
// kMaxReadFileBytes. A named pipe would hang the reader for ever and /dev/zero would grow the
// process until the machine gives out, so both are refused by name, as is a folder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace lw {

// Far above any file the game ships or a modder would write (the largest is a few hundred KB),
// and far below what would hurt a phone.
inline constexpr std::uintmax_t kMaxReadFileBytes = 16u << 20;

// Why file may not be read, or nothing when it may: "cannot be read: there is no such file", "is a named pipe (FIFO),
// not a regular file", "is 17 MB, more than the 16 MB a file of the game may hold", ... Looks at
// the file only (stat), so it never blocks. For the game's other input files (a font, the log's
// target) that are opened by other means.
std::optional<std::string> file_refusal(const std::filesystem::path& file, std::uintmax_t max_bytes = kMaxReadFileBytes);
// Throws ContentError(file, "", refusal) when file_refusal gives one.
void check_readable_file(const std::filesystem::path& file, std::uintmax_t max_bytes = kMaxReadFileBytes);

// The whole file as text, after the guard above; a file that grows past the cap while it is
// read is refused too.
std::string read_content_file(const std::filesystem::path& file, std::uintmax_t max_bytes = kMaxReadFileBytes);
// Every file with this extension under dir, its sub-folders included, sorted so that the same
// folder always fails on the same file first. Whatever else bears the name (a named pipe, a
// device) is listed too, for the reader to refuse by name rather than pass over in silence.
// Throws ContentError naming dir when it is not a folder, as what_dir ("the templates folder").
std::vector<std::filesystem::path> content_files_in(const std::filesystem::path& dir, std::string_view extension,
                                                    const std::string& what_dir);
// JSON text that came from file (named in the error).
nlohmann::json parse_content_json(const std::string& text, const std::filesystem::path& file);
nlohmann::json load_content_json(const std::filesystem::path& file);

// A number as faults show it: 0.05, 3000, 1e+300.
std::string content_number_text(double v);

// One value of an authored file and where it sits in it. Every read checks the value's type and
// range and throws ContentError(file, pointer, fault) with the one wording:
//   "is a string, expected a number from 0 to 10"     wrong type
//   "is 12, expected 0 to 10"                         out of range
//   "is missing, expected a whole number of 1 or more" a required key
//   "is \"sqare\", expected one of: sine, square"     an unknown word
// A node refers to the document and to its file: both outlive it.
class ContentNode {
public:
    ContentNode(const nlohmann::json& value, const std::filesystem::path& file, std::string pointer = "");
    // A node keeps references: a temporary document or file name would be gone before it is read.
    ContentNode(nlohmann::json&&, const std::filesystem::path&, std::string = "") = delete;
    ContentNode(const nlohmann::json&, std::filesystem::path&&, std::string = "") = delete;

    [[noreturn]] void fail(const std::string& fault) const;
    // Fails at the member key of this object (which need not exist).
    [[noreturn]] void fail(std::string_view key, const std::string& fault) const;

    const nlohmann::json& value() const { return *value_; }
    const std::filesystem::path& file() const { return *file_; }
    const std::string& pointer() const { return pointer_; }
    // The pointer of member key of this object, escaped as JSON pointers are.
    std::string pointer_to(std::string_view key) const;
    std::string pointer_to(std::size_t index) const;

    bool is_object() const { return value_->is_object(); }
    bool is_array() const { return value_->is_array(); }
    bool is_string() const { return value_->is_string(); }
    bool is_number() const { return value_->is_number(); }
    std::size_t size() const { return value_->size(); }

    // -- Shapes. Each returns this node, so a read can go on from it.
    const ContentNode& object() const;
    // An object naming only these keys: a misspelt key is refused, never ignored.
    const ContentNode& object(std::initializer_list<std::string_view> allowed) const;
    const ContentNode& array(std::size_t min_size = 0, std::size_t max_size = SIZE_MAX) const;

    // -- Members and items.
    bool has(std::string_view key) const { return value_->is_object() && value_->contains(key); }
    // A member that must be there ("is missing" otherwise).
    ContentNode operator[](std::string_view key) const;
    std::optional<ContentNode> get(std::string_view key) const;
    ContentNode item(std::size_t i) const;  // i < size() of an array
    // Calls read(item) for each item of this array.
    template <class Read>
    void each(Read&& read) const {
        array();
        for (std::size_t i = 0; i < size(); ++i) read(item(i));
    }
    // Where a format takes one value or a list of at least one: reads each.
    template <class Read>
    void one_or_many(Read&& read) const {
        if (!is_array()) return read(*this);
        array(1);
        for (std::size_t i = 0; i < size(); ++i) read(item(i));
    }

    // -- This value, of a kind. Ranges are inclusive and compared as the double the number was
    // written as: 1e300 would become an infinity as a float, and no NaN or infinity passes.
    double number(double min, double max) const;
    int integer(int min, int max) const;
    // A whole number past int's range (a seed, a tick count); max UINT64_MAX means no bound.
    std::uint64_t whole_number(std::uint64_t min, std::uint64_t max) const;
    bool boolean() const;
    const std::string& text() const;
    const std::string& nonempty_text() const;
    // An array of exactly N numbers, each from min to max ([x, y], [r, g, b, a]).
    template <std::size_t N>
    std::array<double, N> numbers(double min, double max) const {
        std::array<double, N> out{};
        check_numbers(N, min, max, out.data());
        return out;
    }
    // One of the named words, as its value: enumerations are written by name in content.
    template <class E>
    E word(std::initializer_list<std::pair<std::string_view, E>> words) const {
        std::vector<std::string_view> names;
        names.reserve(words.size());
        for (const auto& w : words) names.push_back(w.first);
        return (words.begin() + word_index(names))->second;
    }
    // The index of this string among words ("is \"x\", expected one of: a, b" when none).
    std::size_t word_index(std::span<const std::string_view> words) const;

    // -- Members of a kind: required, or with the default a missing key reads as.
    double number(std::string_view key, double min, double max) const;
    double number_or(std::string_view key, double min, double max, double fallback) const;
    int integer(std::string_view key, int min, int max) const;
    int integer_or(std::string_view key, int min, int max, int fallback) const;
    bool boolean(std::string_view key) const;
    bool boolean_or(std::string_view key, bool fallback) const;
    std::string text(std::string_view key) const;
    std::string text_or(std::string_view key, std::string fallback) const;
    std::string nonempty_text(std::string_view key) const;

    // What a number from min to max is called in faults: "a number from 0 to 10" to a value of
    // the wrong kind, "0 to 10" to one out of range ("1 or more" where only min bounds it).
    static std::string number_words(double min, double max);
    static std::string integer_words(int min, int max);
    static std::string number_range(double min, double max);
    static std::string integer_range(int min, int max);

private:
    ContentNode child(std::string_view key) const;
    [[noreturn]] void fail_found(const std::string& expected) const;
    [[noreturn]] void fail_missing(std::string_view key, const std::string& expected) const;
    void check_numbers(std::size_t n, double min, double max, double* out) const;

    const nlohmann::json* value_;
    const std::filesystem::path* file_;
    std::string pointer_;
};

}  // namespace lw
