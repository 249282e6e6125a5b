#pragma once
// The game's sound manager: music, one-shot effects and a looping effect, four authored clip
// lists addressed by a type word and an index, and the two volumes. The first manager of a run
// survives every scene change; a copy that a later scene brings removes itself.
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/SaveKeys.h"
#include "platform/audio/audio.h"
#include "platform/core/behaviour.h"

namespace lw {

class GM_Sound : public Behaviour {
public:
    GM_Sound();
    // A copy gets sources of its own, set up as authored, and the same lists and volumes.
    GM_Sound(const GM_Sound& o);
    std::unique_ptr<Component> clone() const override { return std::make_unique<GM_Sound>(*this); }

    AudioSource bg_music{"bg_music"};
    AudioSource sound_eff{"sound_eff"};
    AudioSource sound_loop{"sound_loop"};
    std::vector<const AudioClip*> player;
    std::vector<const AudioClip*> enemy;
    std::vector<const AudioClip*> effect;
    std::vector<const AudioClip*> bg;
    static inline Handle<GM_Sound> ins;
    float volume_music = 1.0f;
    float volume_sound = 1.0f;

    void awake() override;

    // A stored volume ("voulum_music", "voulum_sound"), 1 when absent. A value outside 0 to 1,
    // left by a hand edit or another program, is brought to the nearer end: a volume above 1
    // would clip every sound and a negative one means nothing.
    static float storedVoulume(FloatKey key);

    void PlaySound(const AudioClip* audio_clip);
    void PlaySound(std::string_view type, int i);
    void setBgSound(int i);
    void LoopSound(const AudioClip* audio_clip);
    void LoopSound(std::string_view type, int i);
    void StopSoundLoop();
    void heroHit();
    void enemyHit();
    void setVoulumeMusic(float val);
    void setVoulumeSound(float val);
    void setVoulume();
    void saveVoulume();
    void resetVoulume();

    // The four lists as authored in assets/sounds/manager.json ({"player": [clip names], "enemy",
    // "effect", "bg"}). Read once at start-up, after the recipes are read; a list that is
    // missing or names an unknown clip throws ContentError with the file, pointer and fault.
    struct ClipLists {
        std::vector<const AudioClip*> player, enemy, effect, bg;
    };
    static void load_clip_lists(const std::filesystem::path& manager_json);
    static const ClipLists& clip_lists();

    // Adds the manager object, with the authored lists, to the scene being built. Call it first
    // in a scene builder, so the manager is published before any other object of the scene wakes.
    static GM_Sound* create_in_scene();

private:
    const AudioClip* checkType(std::string_view type, int i);
    void warn_once(std::string_view list, int i);

    std::vector<std::pair<std::string_view, int>> warned_;  // addresses already reported
};

}  // namespace lw
