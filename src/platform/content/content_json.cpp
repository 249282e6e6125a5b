#include "platform/content/content_json.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/content/content_error.h"

namespace lw {

namespace {

using json = nlohmann::json;

// Builds the document as the library's own reader does, and keeps track of where it is so that a
// fault found inside a value (a number too large for a double, which the library refuses only
// after the text has parsed) can be named by its JSON pointer, not just by a byte offset.
class PointedReader {
public:
    explicit PointedReader(json& out) : dom_(out, false) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const std::string& s) { return value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        if (!value()) return false;
        path_.push_back({false, false, {}, 0});
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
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
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        // A syntax error's message already says line and column, and its place in the tree is only
        // a guess; a value the library refuses (a number out of range) sits exactly here.
        if (dynamic_cast<const json::out_of_range*>(&e)) {
            fault_ = "number " + token + " is too large for a double";
            pointer_ = current_pointer();
        } else {
            fault_ = std::string("not valid JSON: ") + e.what();
        }
        return false;
    }

    const std::string& fault() const { return fault_; }
    const std::string& pointer() const { return pointer_; }

private:
    struct Level {
        bool in_array;
        bool has_key;
        std::string key;
        std::size_t next;  // index of the array's next element
    };

    // Every value but the document itself sits in the array or object on top of the path.
    bool value() {
        if (!path_.empty() && path_.back().in_array) ++path_.back().next;
        return true;
    }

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

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Level> path_;
    std::string fault_, pointer_;
};

}  // namespace

std::string read_content_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(file, "", "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

nlohmann::json parse_content_json(const std::string& text, const std::filesystem::path& file) {
    json result;
    PointedReader reader(result);
    if (json::sax_parse(text, &reader)) return result;
    throw ContentError(file, reader.pointer(), reader.fault());
}

nlohmann::json load_content_json(const std::filesystem::path& file) {
    return parse_content_json(read_content_file(file), file);
}

float read_content_number(const nlohmann::json& v, const std::filesystem::path& file, const std::string& pointer,
                          double min, double max) {
    // The stream only for the message: made for every number read, it was a good share of the
    // time taken to read the animations.
    if (!v.is_number()) {
        std::ostringstream os;
        os << "expected a number from " << min << " to " << max;
        throw ContentError(file, pointer, os.str());
    }
    const double n = v.get<double>();
    if (!(n >= min && n <= max)) {
        std::ostringstream os;
        os << "is " << n << ", expected " << min << " to " << max;
        throw ContentError(file, pointer, os.str());
    }
    return static_cast<float>(n);
}

}  // namespace lw
