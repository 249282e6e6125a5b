#pragma once
// The save format in one place: every key the game keeps in settings.sqlite, with its type, the
// value a missing key reads as, who writes it and what it means. Every read and write of the save
// goes through a key of this table (save::get_int, save::set_int, ...), looked up by its name
// when the code is compiled: a name that is not here does not compile. The README's "Save
// format" section lists the same rows, and a test holds the two together.
//
// The names are the ones the save has always used, odd spellings included ("voulum_music"): an
// older save must still read. A family of keys numbered per world, level or hero has "{}" where
// each number goes ("lv_{}_{}" is "lv_2_14": the stars of level 14 of world 2).
//
// Adding a key is one line in kSaveKeys below, and a row in the README.
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/store/settings.h"

namespace lw {

enum class SaveType { Int, Float };

struct SaveKey {
    std::string_view name;
    SaveType type;
    float fallback;  // what a missing key (or one of the other type) reads as; whole for an Int
    std::string_view writer;
    std::string_view meaning;
};

// clang-format off
inline constexpr SaveKey kSaveKeys[] = {
    {"ruby",         SaveType::Int,   0, "Data: a victory, a hero bought, a pack, a video, the bet, the double speed", "the ruby balance"},
    {"hero_{}",      SaveType::Int,   0, "Data::saveBoughtHero (the shop)",   "1 once hero N of the catalog is bought"},
    {"coin",         SaveType::Int,   0, "GM_Coin::saveCoin, which nothing calls yet", "battle gold kept between battles"},
    {"map",          SaveType::Int,   0, "Data::setMap (the world chosen), app (--world)", "the world being played, 0-4"},
    {"cur_level",    SaveType::Int,   0, "Data::setCurLevel (the level chosen), app (--level)", "the level being played, 0-54"},
    {"lv_{}",        SaveType::Int,   0, "Data::saveVictory", "the next level to play in world N: every one before it is won"},
    {"lv_{}_{}",     SaveType::Int,   0, "Data::saveVictory", "the best stars won on level M of world N, 0-3"},
    {"world_{}",     SaveType::Int,   0, "nothing yet: the world popup reads it", "1 when world N is open whatever its ruby price"},
    {"m_lose",       SaveType::Int,   0, "Data: a defeat adds one, a victory ends the streak", "the defeat streak, which sends more monsters"},
    {"is_speed",     SaveType::Int,   0, "Data::setClickSpeed (the double-speed button)", "battles the double speed was used in"},
    {"is_adventure", SaveType::Int,   0, "SelectLevel (a level chosen on the map)", "0 once a level was chosen from the map"},
    {"game_help",    SaveType::Int,   0, "HelpController (the first battle's help)", "1 once the help was shown"},
    {"isSound",      SaveType::Int,   0, "GM_Sound (start-up)", "0 when the first sound manager starts, 1 when a second one is refused"},
    {"voulum_music", SaveType::Float, 1, "GM_Sound (the options' OK and reset)", "the music volume, 0 to 1"},
    {"voulum_sound", SaveType::Float, 1, "GM_Sound (the options' OK and reset)", "the sound volume, 0 to 1"},
    {"met_{}",       SaveType::Int,   0, "Data::setMonsterMet (a monster of the kind came onto the field)", "1 once monster kind N (its template's id) was met: the almanac shows it"},
    {"sighted_{}",   SaveType::Int,   0, "Data::setMonsterSighted (its first-sight card)", "1 once the first-sight card of monster kind N was shown"},
};
// clang-format on

namespace save_key_detail {
// Reached only in a constant evaluation, where calling it is the error the compiler reports.
void no_such_key_in_kSaveKeys();
void key_of_the_other_type();
}  // namespace save_key_detail

// A key of the table, found by name when compiled, with the type it holds.
template <SaveType T>
struct TypedKey {
    const SaveKey* key;
    consteval TypedKey(const char* name) : key(&kSaveKeys[row(name)]) {}

private:
    // By index, not by pointer: a sanitized build cannot compare a table's address in a constant.
    static consteval std::size_t row(const char* name) {
        for (std::size_t i = 0; i < std::size(kSaveKeys); ++i) {
            if (kSaveKeys[i].name != std::string_view(name)) continue;
            if (kSaveKeys[i].type != T) save_key_detail::key_of_the_other_type();
            return i;
        }
        save_key_detail::no_such_key_in_kSaveKeys();
        return 0;
    }
};
using IntKey = TypedKey<SaveType::Int>;
using FloatKey = TypedKey<SaveType::Float>;

// The key as stored, its family's numbers in place of the "{}": key_name("lv_{}_{}", {2, 14})
// is "lv_2_14". Throws std::logic_error when the count of numbers is not the family's.
std::string key_name(const SaveKey& key, std::initializer_list<int> numbers = {});

// The row a stored key belongs to: its own, or its family's ("lv_2_14" is a "lv_{}_{}"); nullptr
// for a key the game does not keep.
const SaveKey* row_of(std::string_view stored);

// The table's type for a stored key, as the store takes it when it opens (Settings::set_key_types):
// a row stored under the other type word is converted or dropped there.
Settings::KeyType stored_key_type(std::string_view stored);

namespace save {

// Puts back a key as another save held it (a replay's recorded values): only a row of the table,
// of that row's type, with a value of that type ("12", "0.5"). False, storing nothing, otherwise.
bool restore(std::string_view stored, SaveType type, std::string_view value);

// Reads give the table's fallback for a missing key, writes are committed before they return
// (see Settings). The numbers name the member of a family: save::get_int("lv_{}", {world}).
int get_int(IntKey key, std::initializer_list<int> numbers = {});
float get_float(FloatKey key, std::initializer_list<int> numbers = {});
void set_int(IntKey key, int value, std::initializer_list<int> numbers = {});
void set_float(FloatKey key, float value, std::initializer_list<int> numbers = {});

// One value of a booking (Settings::write): several keys stored in one commit or not at all.
Settings::Write int_value(IntKey key, int value, std::initializer_list<int> numbers = {});
Settings::Write float_value(FloatKey key, float value, std::initializer_list<int> numbers = {});

}  // namespace save

}  // namespace lw
