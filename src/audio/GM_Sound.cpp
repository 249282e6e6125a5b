/*
 * Loads the authored clip lists into one shared store, copies them into each manager it creates
 * and turns play requests into calls on three audio sources. A request by word and index goes
 * through checkType, which returns the clip, or null with a warning; heroHit and enemyHit pick at
 * random instead. The free functions reach the manager through GM_Sound::ins, which awake sets,
 * and do nothing while there is none. Volumes are read from the settings in awake, changed live by
 * the setters and written back by saveVoulume.
 */
#include "audio/GM_Sound.h"

#include <algorithm>

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/Sounds.h"
#include "foundation/SaveKeys.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/store/settings.h"

namespace lw {

namespace {

GM_Sound::ClipLists& lists() {
    static GM_Sound::ClipLists l;
    return l;
}

const AudioClip* pick_random(const std::vector<const AudioClip*>& list) {
    if (list.empty()) return nullptr;
    // The index relies on range leaving out its upper bound: three clips give 0 to 2. The empty
    // list is dealt with first, as it has no valid index.
    return list[static_cast<size_t>(Random::presentation().range(0, static_cast<int>(list.size())))];
}

}  // namespace

GM_Sound::GM_Sound() {
    // The music pieces are written to loop; the game never asks for a repeat itself.
    bg_music.set_loop(true);
}

GM_Sound::GM_Sound(const GM_Sound& o)
    : Behaviour(o),
      player(o.player),
      enemy(o.enemy),
      effect(o.effect),
      bg(o.bg),
      volume_music(o.volume_music),
      volume_sound(o.volume_sound) {
    // Only the loop flags are carried over to the new sources. The copied volumes reach them when
    // setVoulume runs, which awake does for the manager that becomes ins.
    bg_music.set_loop(o.bg_music.loop());
    sound_eff.set_loop(o.sound_eff.loop());
    sound_loop.set_loop(o.sound_loop.loop());
}

void GM_Sound::awake() {
    if (!ins) {
        ins = this;
        save::set_int("isSound", 0);
        // The volumes chosen in the options last from run to run.
        volume_music = storedVoulume("voulum_music");
        volume_sound = storedVoulume("voulum_sound");
        object().mark_survive_scene_change();
        setVoulume();
        return;
    }
    // Another manager is already published, so this one leaves ins and the volumes alone and
    // removes its whole object, not just the component.
    save::set_int("isSound", 1);
    Engine::destroy(&object());
}

void play_sound(const Sound& sound) {
    if (GM_Sound* gm = GM_Sound::ins.get()) gm->PlaySound(sound.list, sound.index);
}

void play_sound(const AudioClip* clip) {
    if (GM_Sound* gm = GM_Sound::ins.get()) gm->PlaySound(clip);
}

void play_music(const Sound& music) {
    // Only the index is used, and setBgSound looks it up in "bg" whatever list the Sound names.
    // Passing kClick, index 0, would start the first music piece.
    if (GM_Sound* gm = GM_Sound::ins.get()) gm->setBgSound(music.index);
}

float GM_Sound::storedVoulume(FloatKey key) {
    return std::clamp(save::get_float(key), 0.0f, 1.0f);
}

void GM_Sound::PlaySound(const AudioClip* audio_clip) { sound_eff.play_one_shot(audio_clip); }

void GM_Sound::PlaySound(std::string_view type, int i) { sound_eff.play_one_shot(checkType(type, i)); }

void GM_Sound::setBgSound(int i) {
    bg_music.set_clip(checkType("bg", i));
    bg_music.play();
}

void GM_Sound::LoopSound(const AudioClip* audio_clip) {
    // There is a single looping source, so a new loop takes the place of the one before, and
    // StopSoundLoop needs no clip to say what to stop.
    sound_loop.set_clip(audio_clip);
    sound_loop.set_loop(true);
    sound_loop.play();
}

void GM_Sound::LoopSound(std::string_view type, int i) { LoopSound(checkType(type, i)); }

void GM_Sound::StopSoundLoop() { sound_loop.stop(); }

void GM_Sound::heroHit() { sound_eff.play_one_shot(pick_random(player)); }

void GM_Sound::enemyHit() { sound_eff.play_one_shot(pick_random(enemy)); }

void GM_Sound::setVoulumeMusic(float val) {
    // The field is kept in step with the source because saveVoulume stores the field. Until then
    // the change lasts only for this run.
    volume_music = val;
    bg_music.set_volume(val);
}

void GM_Sound::setVoulumeSound(float val) {
    volume_sound = val;
    // One volume governs both effect sources, so a running loop changes along with the one-shots.
    sound_eff.set_volume(val);
    sound_loop.set_volume(val);
}

void GM_Sound::setVoulume() {
    bg_music.set_volume(volume_music);
    sound_eff.set_volume(volume_sound);
    sound_loop.set_volume(volume_sound);
}

// The options' OK is one choice: both volumes are committed together.
void GM_Sound::saveVoulume() {
    Settings::write({save::float_value("voulum_music", volume_music), save::float_value("voulum_sound", volume_sound)});
}

// This writes to the settings only: the fields and the sources keep their present volumes.
void GM_Sound::resetVoulume() { Settings::write({save::float_value("voulum_music", 1.0f), save::float_value("voulum_sound", 1.0f)}); }

const AudioClip* GM_Sound::checkType(std::string_view type, int i) {
    const std::vector<const AudioClip*>* list = nullptr;
    // name is set from literals, not from type, because warn_once keeps the view in warned_ and
    // the caller's text may not live that long.
    std::string_view name;
    if (type == "player") {
        list = &player;
        name = "player";
    } else if (type == "enemy") {
        list = &enemy;
        name = "enemy";
    } else if (type == "effect") {
        list = &effect;
        name = "effect";
    } else if (type == "bg") {
        list = &bg;
        name = "bg";
    } else {
        // An unknown word falls back on the first hero sound, whatever the index.
        list = &player;
        name = "player";
        i = 0;
    }
    // The negative test comes first, since -1 cast to size_t would be a huge number. The message
    // uses the list and index after the fallback, so an unknown word with an empty hero list is
    // reported as "player" 0.
    if (i < 0 || static_cast<size_t>(i) >= list->size()) {
        warn_once(name, i);
        return nullptr;
    }
    return (*list)[static_cast<size_t>(i)];
}

void GM_Sound::warn_once(std::string_view list, int i) {
    // Each list and index pair is logged once per manager, so a missing clip asked for again and
    // again does not flood the log.
    for (auto& w : warned_)
        if (w.first == list && w.second == i) return;
    warned_.emplace_back(list, i);
    Log::warning("GM_Sound: no clip at \"" + std::string(list) + "\" " + std::to_string(i) + "; nothing plays");
}

void GM_Sound::load_clip_lists(const std::filesystem::path& manager_json) {
    const nlohmann::json j = load_content_json(manager_json);
    const ContentNode root(j, manager_json);
    root.object({"player", "enemy", "effect", "bg"});
    // The lists are built apart and put in place at the end, so an error thrown on the way leaves
    // the earlier lists whole.
    ClipLists fresh;
    // A run that read no recipes at all (tests) has nothing to look the names up in: it plays
    // silently with empty lists.
    const bool silent = Audio::clip_names().empty();
    const std::array<std::pair<const char*, std::vector<const AudioClip*>*>, 4> wanted{
        {{"player", &fresh.player}, {"enemy", &fresh.enemy}, {"effect", &fresh.effect}, {"bg", &fresh.bg}}};
    for (auto& [key, out] : wanted) {
        // out is captured by an initializer because a structured binding cannot be captured by
        // plain name in C++17. The copy is a pointer, so the clips still land in fresh.
        root[key].each([&, out = out](const ContentNode& item) {
            const std::string& name = item.text();
            if (silent) return;
            const AudioClip* clip = Audio::clip(name);
            if (!clip) item.fail("is \"" + name + "\", but no sound recipe has that name");
            out->push_back(clip);
        });
    }
    lists() = std::move(fresh);
}

const GM_Sound::ClipLists& GM_Sound::clip_lists() { return lists(); }

GM_Sound* GM_Sound::create_in_scene() {
    auto* gm = Engine::create("GM_Sound")->add<GM_Sound>();
    // The lists are copied, so load_clip_lists must have run before this. A later load does not
    // reach a manager that already exists.
    const ClipLists& l = lists();
    gm->player = l.player;
    gm->enemy = l.enemy;
    gm->effect = l.effect;
    gm->bg = l.bg;
    return gm;
}

}  // namespace lw
