/*
 * Turns a table key and its numbers into the name the store holds, and a stored name back into its
 * table row. The get and set calls work out the name first, then hand it to Settings with the
 * row's fallback or the new value. The restore path runs the other way and checks a stored name
 * and its text against the table before it writes.
 */
#include "foundation/SaveKeys.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace lw {

std::string key_name(const SaveKey& key, std::initializer_list<int> numbers) {
    std::string out;
    const int* next = numbers.begin();
    for (std::size_t i = 0; i < key.name.size(); ++i) {
        // With one character left, compare sees only that one, which cannot equal "{}", so it is
        // copied like the rest.
        if (key.name.compare(i, 2, "{}") == 0) {
            if (next == numbers.end()) throw std::logic_error("save key \"" + std::string(key.name) + "\" needs more numbers");
            out += std::to_string(*next++);
            // Steps past the opening brace; the loop's own step takes the closing one.
            ++i;
        } else {
            out += key.name[i];
        }
    }
    if (next != numbers.end()) throw std::logic_error("save key \"" + std::string(key.name) + "\" takes fewer numbers");
    return out;
}

const SaveKey* row_of(std::string_view stored) {
    for (const SaveKey& k : kSaveKeys) {
        // Walk the name and the key together; each "{}" takes an optional sign and digits.
        size_t i = 0, j = 0;
        bool match = true;
        while (match && i < k.name.size()) {
            if (k.name.compare(i, 2, "{}") == 0) {
                if (j < stored.size() && stored[j] == '-') ++j;
                const size_t digits = j;
                while (j < stored.size() && stored[j] >= '0' && stored[j] <= '9') ++j;
                // At least one digit is required, so "lv_" and "lv_-" belong to no family.
                match = j > digits;
                i += 2;
            } else {
                match = j < stored.size() && stored[j] == k.name[i];
                ++i;
                ++j;
            }
        }
        // Both must end together: "lv_2_14" fits all of "lv_{}" but leaves "_14" over, so that row
        // is refused and the search goes on to "lv_{}_{}".
        if (match && j == stored.size()) return &k;
    }
    return nullptr;
}

Settings::KeyType stored_key_type(std::string_view stored) {
    const SaveKey* row = row_of(stored);
    if (!row) return Settings::KeyType::Unknown;
    return row->type == SaveType::Int ? Settings::KeyType::Int : Settings::KeyType::Float;
}

namespace save {

bool restore(std::string_view stored, SaveType type, std::string_view value) {
    const SaveKey* row = row_of(stored);
    // The empty text is refused here because strtof would read nothing from it, stop at its end
    // and pass the later check as 0.
    if (!row || row->type != type || value.empty()) return false;
    if (type == SaveType::Int) {
        int n = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // A number outside int's range sets ec, and "12x" stops before the x, so neither is
        // stored.
        if (ec != std::errc() || end != value.data() + value.size()) return false;
        Settings::set_int(stored, n);
        return true;
    }
    // strtof needs a closing zero, which a string_view does not promise, hence the copy.
    const std::string text(value);
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) return false;
    Settings::set_float(stored, f);
    return true;
}

namespace {
// Most keys are no family: their name is the key itself, and a read makes no string of it.
std::string_view stored(const SaveKey& key, std::initializer_list<int> numbers, std::string& made) {
    // The view returned may point into made, so the caller's string must outlive its use. A family
    // key given no numbers goes on to key_name, which throws.
    if (numbers.size() == 0 && key.name.find("{}") == std::string_view::npos) return key.name;
    made = key_name(key, numbers);
    return made;
}
}  // namespace

int get_int(IntKey key, std::initializer_list<int> numbers) {
    std::string made;
    return Settings::get_int(stored(*key.key, numbers, made), static_cast<int>(key.key->fallback));
}

float get_float(FloatKey key, std::initializer_list<int> numbers) {
    std::string made;
    return Settings::get_float(stored(*key.key, numbers, made), key.key->fallback);
}

void set_int(IntKey key, int value, std::initializer_list<int> numbers) {
    std::string made;
    Settings::set_int(stored(*key.key, numbers, made), value);
}

void set_float(FloatKey key, float value, std::initializer_list<int> numbers) {
    std::string made;
    Settings::set_float(stored(*key.key, numbers, made), value);
}

// Stores nothing by itself; a wrong count of numbers throws here, before any booking is written.
Settings::Write int_value(IntKey key, int value, std::initializer_list<int> numbers) {
    return {key_name(*key.key, numbers), value};
}

Settings::Write float_value(FloatKey key, float value, std::initializer_list<int> numbers) {
    return {key_name(*key.key, numbers), value};
}

}  // namespace save

}  // namespace lw
