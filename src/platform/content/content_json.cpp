/*
 * Reads authored JSON files and hands out their values checked, turning faults into a
 * ContentError. A file goes through read_content_file, which checks kind and size on the open
 * descriptor, then parse_content_json, where PointedReader builds the document and notes where a
 * fault lies. ContentNode then walks the finished document: a node borrows its value and the file
 * path by pointer and carries its own JSON pointer text, so the document and the path must outlive
 * the nodes. Its typed reads return the value or throw through fail, so a caller needs no error
 * test of its own.
 */
#include "platform/content/content_json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/content/content_error.h"

namespace lw {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The shifts drop the remainder, so sizes round down: 1536 bytes reads as "1 KB" and 1048576 as "1
// MB".
std::string size_text(std::uintmax_t bytes) {
    if (bytes >= (1u << 20)) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= (1u << 10)) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

// What a file that is not a regular one is, in a designer's words.
std::optional<std::string> refusal_of(const struct stat& st, std::uintmax_t max_bytes) {
    // The kind is settled before the size, since st_size tells how much there is to read only for
    // a regular file. The texts begin with a verb because ContentError puts the file name in
    // front.
    const char* what = nullptr;
    if (S_ISDIR(st.st_mode))
        what = "a folder";
    else if (S_ISFIFO(st.st_mode))
        what = "a named pipe (FIFO)";
    else if (S_ISCHR(st.st_mode))
        what = "a character device";
    else if (S_ISBLK(st.st_mode))
        what = "a block device";
    else if (S_ISSOCK(st.st_mode))
        what = "a socket";
    else if (!S_ISREG(st.st_mode))
        what = "not a file";
    if (what) return std::string("is ") + what + ", not a regular file";
    // A file of exactly max_bytes still passes.
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes)
        return "is " + std::to_string(st.st_size) + " bytes, more than the " + size_text(max_bytes) + " a file of the game may hold";
    return std::nullopt;
}

std::string errno_refusal(int err) {
    // ENOTDIR means that a part of the path used as a folder is not one; for the designer the file
    // is just as absent.
    if (err == ENOENT || err == ENOTDIR) return "cannot be read: there is no such file";
    if (err == EACCES || err == EPERM) return "cannot be read: permission denied";
    return std::string("cannot be read: ") + std::strerror(err);
}

// Builds the document as the library's own reader does, and keeps track of where it is so that a
// fault found inside a value (a number too large for a double, which the library refuses only
// after the text has parsed) can be named by its JSON pointer, not just by a byte offset.
class PointedReader {
public:
    // Keeps a reference to the text and builds straight into out, so both must outlive the reader.
    // The false turns off exceptions in the library's builder; faults leave through parse_error
    // and a false return instead.
    PointedReader(json& out, const std::string& text) : dom_(out, false), text_(text) {}

    // Each callback that brings a value calls value() first, so an enclosing array has counted it
    // by the time the builder stores it.
    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        // Counted while the parent is still on top of the path. With the push first, the parent
        // would miss this value, and in start_array the new array would count itself as its own
        // first element.
        if (!value()) return false;
        path_.push_back({false, false, {}, 0});
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        // The key stays on its level until the next one replaces it, so it names the member being
        // read, however deep the fault inside it lies.
        path_.back().key = k;
        path_.back().has_key = true;
        return dom_.key(k);
    }
    bool end_object() {
        path_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (!value()) return false;
        path_.push_back({true, false, {}, 0});
        return dom_.start_array(n);
    }
    bool end_array() {
        path_.pop_back();
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        // A value the library refuses (a number out of range) sits exactly here; a syntax error's
        // place in the tree is only a guess, so it is named by line and column. The library's own
        // message is for its developers: the designer gets ours.
        if (dynamic_cast<const json::out_of_range*>(&e)) {
            fault_ = "number " + token + " is too large for a double";
            pointer_ = current_pointer();
            return false;
        }
        fault_ = "not valid JSON at " + place(position);
        // The library's token text may hold what came before it; the byte it stopped at is exact.
        if (position == 0 || position > text_.size())
            fault_ += ": the text ends too early";
        else
            fault_ += ": unexpected \"" + printable(text_.substr(position - 1, 1)) + "\"";
        // pointer_ stays empty for a syntax error, so the message goes from the file name straight
        // to the fault. Returning false ends the parse.
        return false;
    }

    const std::string& fault() const { return fault_; }
    const std::string& pointer() const { return pointer_; }

private:
    struct Level {
        bool in_array;
        // False until the object's first key arrives; before that the level adds nothing to the
        // pointer.
        bool has_key;
        std::string key;
        std::size_t next;  // index of the array's next element
    };

    // Every value but the document itself sits in the array or object on top of the path.
    bool value() {
        // Returns true in every case so that the callbacks can chain it with &&. Objects need no
        // count, as their members are named by key.
        if (!path_.empty() && path_.back().in_array) ++path_.back().next;
        return true;
    }

    // In {"a": [1, 1e999]} the array has counted the 1, so next is 1 and the result is "/a/1". In
    // [[1e999]] the outer array has already counted the inner one and gives 1 - 1, the inner one
    // gives 0: "/0/0".
    std::string current_pointer() const {
        json::json_pointer p;
        for (const Level& l : path_) {
            // An enclosing array has already counted the element the fault lies in; the innermost
            // has not yet counted the value that failed.
            if (l.in_array)
                p /= &l == &path_.back() ? l.next : l.next - 1;
            else if (l.has_key)
                p /= l.key;
        }
        return p.to_string();
    }

    // Line and column of the byte the reader stopped after, counted from 1.
    std::string place(std::size_t position) const {
        std::size_t line = 1, column = 1;
        const std::size_t end = std::min(position > 0 ? position - 1 : 0, text_.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 1;
            } else {
                // Columns are bytes: a character of several UTF-8 bytes moves the column by more
                // than one.
                ++column;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column);
    }

    static std::string printable(const std::string& token) {
        std::string out;
        for (char c : token.substr(0, 40)) {
            // A plain char may be negative from 0x80 up, which would pass for a control character
            // and print with extra leading digits.
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u >= 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", u);
                out += buf;
            } else {
                out += c;
            }
        }
        if (token.size() > 40) out += "...";
        return out;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    const std::string& text_;
    std::vector<Level> path_;
    std::string fault_, pointer_;
};

// Makes one step of a JSON pointer. Each character is escaped once as it is copied, so the "~" of
// a new "~1" is not escaped again: "a/b~c" becomes "/a~1b~0c".
std::string escaped_token(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 1);
    out += '/';
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// What was found, as a fault shows it: numbers and short strings as written, else their kind.
std::string found_text(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
        // The library keeps signed and unsigned integers apart. Each is read in its own type, so a
        // large unsigned one does not print as negative.
        case json::value_t::number_integer: return std::to_string(v.get<int64_t>());
        case json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
        case json::value_t::number_float: return content_number_text(v.get<double>());
        case json::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            return "\"" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "\"";
        }
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "a value of no JSON kind";
    }
}

std::string entries_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

// Past these a bound means "no bound" and is not named.
constexpr double kOpenBound = 1e9;

}  // namespace

// Judges by stat alone, which follows a link to its target. Nothing is opened, so permission to
// read the file is first tested in read_content_file.
std::optional<std::string> file_refusal(const fs::path& file, std::uintmax_t max_bytes) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return errno_refusal(errno);
    return refusal_of(st, max_bytes);
}

void check_readable_file(const fs::path& file, std::uintmax_t max_bytes) {
    if (auto why = file_refusal(file, max_bytes)) throw ContentError(file, "", *why);
}

std::string read_content_file(const fs::path& file, std::uintmax_t max_bytes) {
    // Opened without waiting, then looked at through the descriptor itself: what is read is what
    // was checked, even if the path changes in between, and a named pipe cannot block the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw ContentError(file, "", errno_refusal(errno));
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw ContentError(file, "", errno_refusal(errno));
    if (auto why = refusal_of(st, max_bytes)) throw ContentError(file, "", *why);
    std::string text;
    // The size from fstat is only a first guess that lets the usual file arrive in one read; the
    // loop goes on until read reports the end.
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // The buffer must have room before each read, since a read of zero bytes returns 0 and would
    // pass for the end. got is at most max_bytes here, so growing adds at least one byte. A
    // 100-byte file fills its 100 bytes, grows to 65636, reads 0 and is cut back to 100.
    for (;;) {
        // One byte of room past the cap tells a file that grew while it was read.
        if (got == text.size()) text.resize(std::min<std::uintmax_t>(max_bytes + 1, text.size() + 65536));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            // A signal came before any byte was read; got is unchanged, so the same read is simply
            // tried again.
            if (errno == EINTR) continue;
            throw ContentError(file, "", errno_refusal(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        if (got > max_bytes)
            throw ContentError(file, "", "grew past the " + size_text(max_bytes) + " a file of the game may hold while it was read");
    }
    text.resize(got);
    return text;
}

// Collects matching files from dir and its subfolders. The extension is compared with its dot, as
// path::extension returns it, and upper and lower case differ. No match gives an empty list, not a
// fault.
std::vector<fs::path> content_files_in(const fs::path& dir, std::string_view extension, const std::string& what_dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw ContentError(dir, "", what_dir + " is missing");
    // An error ends the loop with ec set and is thrown below, so a folder that can be read only in
    // part never yields a shorter list in silence.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != extension) continue;
        // Kept apart from ec, so that a failed look at one entry does not end the walk. Whatever
        // is not a folder is listed, and reading it later reports a pipe or a broken link by name.
        std::error_code kind;
        if (!it->is_directory(kind)) files.push_back(it->path());
    }
    if (ec) throw ContentError(dir, "", what_dir + " cannot be read: " + ec.message());
    // The order in which a folder is walked is unspecified; sorting makes it the same on every
    // machine.
    std::sort(files.begin(), files.end());
    return files;
}

nlohmann::json parse_content_json(const std::string& text, const fs::path& file) {
    json result;
    PointedReader reader(result, text);
    // A false return means that parse_error has run and filled the reader's fault. The half-built
    // result is then dropped with the throw.
    if (json::sax_parse(text, &reader)) return result;
    throw ContentError(file, reader.pointer(), reader.fault());
}

nlohmann::json load_content_json(const fs::path& file) { return parse_content_json(read_content_file(file), file); }

// %g keeps six significant digits and drops trailing zeros: 20.0 gives "20", 0.01 gives "0.01" and
// 0.1234567 gives "0.123457". It is meant for messages, not for writing a value back.
std::string content_number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// ---------------------------------------------------------------------------------------------

ContentNode::ContentNode(const json& value, const fs::path& file, std::string pointer)
    : value_(&value), file_(&file), pointer_(std::move(pointer)) {}

void ContentNode::fail(const std::string& fault) const { throw ContentError(*file_, pointer_, fault); }
void ContentNode::fail(std::string_view key, const std::string& fault) const { throw ContentError(*file_, pointer_to(key), fault); }

std::string ContentNode::pointer_to(std::string_view key) const { return pointer_ + escaped_token(key); }
std::string ContentNode::pointer_to(std::size_t index) const { return pointer_ + "/" + std::to_string(index); }

// Gives texts such as "is 30, expected 0.01 to 20"; callers pass only the part after "expected".
void ContentNode::fail_found(const std::string& expected) const { fail("is " + found_text(*value_) + ", expected " + expected); }
void ContentNode::fail_missing(std::string_view key, const std::string& expected) const {
    // The pointer names the absent key itself, the place where the designer has to add it.
    fail(key, "is missing, expected " + expected);
}
// Compares exactly, case included, and returns the position in words, so the caller's meaning for
// each index depends on the order of that list.
std::size_t ContentNode::word_index(std::span<const std::string_view> words) const {
    const std::string& t = text();
    for (std::size_t i = 0; i < words.size(); ++i)
        if (t == words[i]) return i;
    std::string allowed;
    for (std::string_view w : words) allowed += (allowed.empty() ? "" : ", ") + std::string(w);
    // Throws, so no return has to follow.
    fail_found("one of: " + allowed);
}

namespace {
// "0.01 to 20", "1 or more", "5 or less", "" for no bound: what an out-of-range value is told.
std::string range_words(bool low, bool high, const std::string& min, const std::string& max) {
    // low and high tell whether each bound is worth naming; the text of an open one is ignored.
    if (low && high) return min + " to " + max;
    if (low) return min + " or more";
    if (high) return max + " or less";
    return "";
}
// "a number from 0.01 to 20", "a number of 1 or more": what a value of the wrong kind is told.
std::string kind_words(const char* kind, const std::string& range, bool both) {
    if (range.empty()) return kind;
    return std::string(kind) + (both ? " from " : " of ") + range;
}
}  // namespace

// Affects the wording alone: number() still enforces a bound left unnamed here. (0.01, 20) gives
// "0.01 to 20" and (0, 1e9) gives "0 or more".
std::string ContentNode::number_range(double min, double max) {
    return range_words(min > -kOpenBound, max < kOpenBound, content_number_text(min), content_number_text(max));
}
// Here the ends of int themselves stand for "no bound", so every other limit is named.
std::string ContentNode::integer_range(int min, int max) {
    return range_words(min != INT_MIN, max != INT_MAX, std::to_string(min), std::to_string(max));
}
std::string ContentNode::number_words(double min, double max) {
    return kind_words("a number", number_range(min, max), min > -kOpenBound && max < kOpenBound);
}
std::string ContentNode::integer_words(int min, int max) {
    return kind_words("a whole number", integer_range(min, max), min != INT_MIN && max != INT_MAX);
}

// Returns the node itself so that a check can be chained with the read that follows.
const ContentNode& ContentNode::object() const {
    if (!value_->is_object()) fail_found("an object");
    return *this;
}

// Refuses unknown keys, so a misspelt optional key is reported instead of quietly giving its
// fallback. It does not ask for the allowed keys to be present; the keyed reads do that.
const ContentNode& ContentNode::object(std::initializer_list<std::string_view> allowed) const {
    object();
    for (const auto& [key, v] : value_->items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (known) continue;
        std::string names;
        for (std::string_view a : allowed) names += (names.empty() ? "\"" : ", \"") + std::string(a) + "\"";
        fail(key, "is not a key of this object, expected one of: " + names);
    }
    return *this;
}

// Both limits are inclusive, and a max_size of SIZE_MAX means no upper one. One entry where at
// least two are needed reads "has 1 entry, expected 2 or more".
const ContentNode& ContentNode::array(std::size_t min_size, std::size_t max_size) const {
    if (!value_->is_array()) fail_found("an array");
    const std::size_t n = value_->size();
    if (n < min_size || n > max_size) {
        std::string want;
        if (min_size == max_size)
            want = std::to_string(min_size);
        else if (max_size == SIZE_MAX)
            want = std::to_string(min_size) + " or more";
        else
            want = std::to_string(min_size) + " to " + std::to_string(max_size);
        fail("has " + entries_text(n) + ", expected " + want);
    }
    return *this;
}

// Does no check of its own: the key must be in the object, because the result of find is
// dereferenced at once. Callers test for it first.
ContentNode ContentNode::child(std::string_view key) const {
    return ContentNode(*value_->find(key), *file_, pointer_to(key));
}

ContentNode ContentNode::operator[](std::string_view key) const {
    object();
    if (!has(key)) fail(key, "is missing");
    return child(key);
}

// An absent key is no fault here, but a value that is not an object still is.
std::optional<ContentNode> ContentNode::get(std::string_view key) const {
    object();
    if (!has(key)) return std::nullopt;
    return child(key);
}

// The index must be below the array's size; it is not checked here, so callers check the array
// first.
ContentNode ContentNode::item(std::size_t i) const { return ContentNode((*value_)[i], *file_, pointer_to(i)); }

double ContentNode::number(double min, double max) const {
    // Integers count as numbers too, so 3 and 3.0 are both accepted.
    if (!value_->is_number()) fail_found(number_words(min, max));
    const double n = value_->get<double>();
    // Written as a negated "inside" test so that a NaN, for which both comparisons are false, is
    // refused.
    if (!(n >= min && n <= max)) fail_found(number_range(min, max));
    return n;
}

int ContentNode::integer(int min, int max) const {
    // Goes by how the number was written: 5 is accepted, 5.0 is stored as a float and refused.
    if (!value_->is_number_integer()) fail_found(integer_words(min, max));
    // Beyond the signed 64-bit range the library keeps it unsigned; read signed it would wrap.
    if (value_->is_number_unsigned() && value_->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        fail_found(integer_range(min, max));
    const auto n = value_->get<int64_t>();
    if (n < min || n > max) fail_found(integer_range(min, max));
    return static_cast<int>(n);
}

// Covers the full unsigned 64-bit range, for values that integer() cannot hold. The lower bound is
// always named, and a max of UINT64_MAX means there is no upper one.
std::uint64_t ContentNode::whole_number(std::uint64_t min, std::uint64_t max) const {
    const bool high = max != UINT64_MAX;
    const std::string range = range_words(true, high, std::to_string(min), std::to_string(max));
    if (!value_->is_number_integer()) fail_found(kind_words("a whole number", range, high));
    // Must come before the unsigned read: -1 would turn into 18446744073709551615 and pass when
    // max is open.
    if (!value_->is_number_unsigned() && value_->get<int64_t>() < 0) fail_found(range);
    const auto n = value_->get<uint64_t>();
    if (n < min || n > max) fail_found(range);
    return n;
}

bool ContentNode::boolean() const {
    if (!value_->is_boolean()) fail_found("true or false");
    return value_->get<bool>();
}

// The reference points into the document and is valid only as long as that is neither changed nor
// destroyed.
const std::string& ContentNode::text() const {
    if (!value_->is_string()) fail_found("a string");
    return value_->get_ref<const std::string&>();
}

const std::string& ContentNode::nonempty_text() const {
    // One test for both faults, so an empty string and a value of another kind are told the same
    // expectation.
    if (!value_->is_string() || value_->get_ref<const std::string&>().empty()) fail_found("a non-empty string");
    return value_->get_ref<const std::string&>();
}

// out must have room for n values. If a number is out of range, the ones before it have already
// been written.
void ContentNode::check_numbers(std::size_t n, double min, double max, double* out) const {
    // The shape is the array's fault, a number out of range its own.
    const std::string range = number_range(min, max);
    const std::string expected = "an array of " + std::to_string(n) + " numbers" + (range.empty() ? "" : ", each " + range);
    if (!value_->is_array()) fail_found(expected);
    if (value_->size() != n) fail("has " + entries_text(value_->size()) + ", expected " + expected);
    // All kinds are checked before anything is written to out.
    for (std::size_t i = 0; i < n; ++i)
        if (!(*value_)[i].is_number()) fail("holds " + found_text((*value_)[i]) + " at " + std::to_string(i) + ", expected " + expected);
    // Reading through item(i) puts the index in the pointer: with a maximum of 20, the 50 in [1,
    // 50] is reported at ".../1".
    for (std::size_t i = 0; i < n; ++i) out[i] = item(i).number(min, max);
}

// The keyed reads check the value where it lies and make a node of it (its pointer a new string)
// only to report a fault: reading the animations reads tens of thousands of numbers.
namespace {
// Points into the document, or is null when the key is absent. A key holding null is present, so
// it gives a pointer and fails the type check later.
const json* member(const json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
// out may be written even when the result is false, so callers use it only on true.
bool number_in(const json& v, double min, double max, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return out >= min && out <= max;
}
// Must accept the same values as integer() on a node, since the keyed reads trust a true result
// without asking it.
bool integer_in(const json& v, int min, int max, int& out) {
    if (!v.is_number_integer()) return false;
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        // max < 0 is tested first because a negative max cast to unsigned becomes huge and would
        // let everything through. Past this line u is at most INT_MAX, so the cast to int is
        // exact.
        if (max < 0 || u > static_cast<uint64_t>(max)) return false;
        out = static_cast<int>(u);
        return out >= min;
    }
    const auto n = v.get<int64_t>();
    if (n < min || n > max) return false;
    out = static_cast<int>(n);
    return true;
}
}  // namespace

double ContentNode::number(std::string_view key, double min, double max) const {
    object();
    const json* v = member(*value_, key);
    if (!v) fail_missing(key, number_words(min, max));
    double n;
    // A refused value goes to the node's own number(), which repeats the test and throws with the
    // full pointer. If the two tests ever differ, a value accepted by number_in alone slips
    // through unreported.
    return number_in(*v, min, max, n) ? n : child(key).number(min, max);
}

// The fallback is for an absent key only; a null, a wrong kind or a number out of range still
// throws. The fallback itself is not held to the range.
double ContentNode::number_or(std::string_view key, double min, double max, double fallback) const {
    object();
    const json* v = member(*value_, key);
    if (!v) return fallback;
    double n;
    return number_in(*v, min, max, n) ? n : child(key).number(min, max);
}

int ContentNode::integer(std::string_view key, int min, int max) const {
    object();
    const json* v = member(*value_, key);
    if (!v) fail_missing(key, integer_words(min, max));
    int n;
    return integer_in(*v, min, max, n) ? n : child(key).integer(min, max);
}

int ContentNode::integer_or(std::string_view key, int min, int max, int fallback) const {
    object();
    const json* v = member(*value_, key);
    if (!v) return fallback;
    int n;
    return integer_in(*v, min, max, n) ? n : child(key).integer(min, max);
}

bool ContentNode::boolean(std::string_view key) const {
    object();
    const json* v = member(*value_, key);
    if (!v) fail_missing(key, "true or false");
    // child(key).boolean() is reached only with a value of another kind, so it throws.
    return v->is_boolean() ? v->get<bool>() : child(key).boolean();
}

bool ContentNode::boolean_or(std::string_view key, bool fallback) const {
    object();
    const json* v = member(*value_, key);
    if (!v) return fallback;
    return v->is_boolean() ? v->get<bool>() : child(key).boolean();
}

// Returns a copy, unlike text() on a node, so the result may outlive the document.
std::string ContentNode::text(std::string_view key) const {
    object();
    const json* v = member(*value_, key);
    if (!v) fail_missing(key, "a string");
    return v->is_string() ? v->get<std::string>() : child(key).text();
}

std::string ContentNode::text_or(std::string_view key, std::string fallback) const {
    object();
    const json* v = member(*value_, key);
    if (!v) return fallback;
    return v->is_string() ? v->get<std::string>() : child(key).text();
}

std::string ContentNode::nonempty_text(std::string_view key) const {
    object();
    const json* v = member(*value_, key);
    if (!v) fail_missing(key, "a non-empty string");
    // Makes the node even for a good value, since the emptiness test lives in the node's own read.
    return child(key).nonempty_text();
}

}  // namespace lw
