#pragma once
// The clips of the sound catalog (assets/sounds/manager.json) by name, list by list in the
// catalog's order, and the one call that plays them. A clip's place in its list is what the sound
// manager addresses; the catalog's own name beside it lets a test hold the two together.
#include <string_view>

namespace lw {

class AudioClip;

struct Sound {
    std::string_view list;  // "player", "enemy", "effect" or "bg"
    int index;
    std::string_view clip;  // the name the catalog gives that place
};

namespace sounds {

inline constexpr Sound kClick{"effect", 0, "click"};
inline constexpr Sound kPluck{"effect", 1, "pluck"};
inline constexpr Sound kHeroPlaced{"effect", 2, "hero_placed"};
inline constexpr Sound kDeathPoof{"effect", 3, "death_poof"};
inline constexpr Sound kAxeChop{"effect", 4, "axe_chop"};
inline constexpr Sound kWallCollapse{"effect", 5, "wall_collapse"};
inline constexpr Sound kNope{"effect", 6, "nope"};
// A tap the game turns down; 6 stays the ruby warning.
inline constexpr Sound kRefused{"effect", 7, "refused"};
inline constexpr Sound kReelStop{"effect", 8, "reel_stop"};
inline constexpr Sound kReelTick{"effect", 9, "reel_tick"};
inline constexpr Sound kReelWin{"effect", 10, "reel_win"};
inline constexpr Sound kStakeClink{"effect", 11, "stake_clink"};
inline constexpr Sound kResultChime{"effect", 12, "result_chime"};

inline constexpr Sound kMusicMenu{"bg", 0, "music_menu"};
inline constexpr Sound kMusicBattle{"bg", 1, "music_battle"};
inline constexpr Sound kJingleVictory{"bg", 2, "jingle_victory"};
inline constexpr Sound kJingleDefeat{"bg", 3, "jingle_defeat"};
inline constexpr Sound kAlarmFinalWave{"bg", 4, "alarm_final_wave"};

// Every name above, for the check against the catalog.
inline constexpr Sound kAll[] = {kClick,     kPluck,     kHeroPlaced,    kDeathPoof,    kAxeChop,       kWallCollapse, kNope,
                                 kRefused,   kReelStop,  kReelTick,      kReelWin,      kStakeClink,    kResultChime,  kMusicMenu,
                                 kMusicBattle, kJingleVictory, kJingleDefeat, kAlarmFinalWave};

}  // namespace sounds

// Plays the clip once on the effects source, when a sound manager exists; a scene without one
// (a test, the engine's demo) stays silent.
void play_sound(const Sound& sound);
void play_sound(const AudioClip* clip);
// Starts a clip of the "bg" list as the looping music, when a sound manager exists.
void play_music(const Sound& music);

}  // namespace lw
