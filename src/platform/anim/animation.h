#pragma once
// The animation player: clips are JSON (duration, looping or the state that follows, keyframes of
// sprite frame, offset, rotation, scale and colour, and events that call a named operation on the
// object's behaviours). Clips run in game time unless marked to run in real time (button press
// feedback, which must work on the pause popup).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace lw {

class Sprite;
class Image;
class Text;

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::string next;      // state that follows when a non-looping clip ends ("" holds the last frame)
    bool realtime = false;
    struct SpriteKey { float t; std::string sprite; };
    struct Key { float t; float v[4]; };
    std::vector<SpriteKey> sprite;
    bool sprite_in_order = false;  // sprite keys by time, so a player may search them from its last key
    std::vector<Key> offset, rotation, scale, color;
    struct Event { float t; std::string name; };
    std::vector<Event> events;
};

struct AnimationController {
    std::string name;
    std::string default_state;
    std::vector<AnimationClip> states;
    const AnimationClip* find(std::string_view state) const;
};

class Animations {
public:
    // Loads every *.json under dir; a fault throws ContentError with file, pointer and fault.
    static void load_dir(const std::filesystem::path& dir);
    static std::shared_ptr<const AnimationController> parse(const std::string& name, const std::string& json_text,
                                                           const std::filesystem::path& file);
    static std::shared_ptr<const AnimationController> get(std::string_view name);
    static void add(std::shared_ptr<const AnimationController> c);
    // Advances every playing animator (the engine's animation phase).
    static void step();
};

class Animator : public Component {
private:
    // What every step of a playing animator reads and writes comes first and together, right
    // after the component's own fields, so the step's walk over a crowd of players touches the
    // fewest lines of each (the walk asks for them ahead, see Animations::step).
    const AnimationClip* clip_ = nullptr;
    // What the clips drive, found when the object is shown (components are never removed).
    Sprite* sprite_ = nullptr;
    Image* image_ = nullptr;
    Text* text_ = nullptr;
    // Per track (sprite, offset, rotation, scale, colour) the first key after the last sampled
    // time: time mostly moves on by a tick, so sampling starts its search there.
    uint32_t next_key_[5] = {};
    float time_ = 0;
    float speed_ = 1;
    bool active_ = false;
    // In the list of playing animators; a stopped one leaves it at the next step, so pooled
    // objects that come and go by the thousand cost no search of the list.
    bool listed_ = false;
    // For the step under way (by its number): whether this player was playing when it began
    // (once it changed since), and whether the step listed it anew.
    bool active_at_start_ = false;
    uint32_t slot_ = 0;  // its place in that list while listed
    uint64_t changed_ = 0, pushed_ = 0;

public:
    LW_CLONEABLE(Animator)
    Animator() = default;
    // A copy shares the original's table of event handlers (see bind_events).
    Animator(const Animator& o);
    ~Animator() override;
    std::shared_ptr<const AnimationController> controller;

    // Plays a state from its start (also the state already playing). Unknown state: a warning.
    void play(std::string_view state);
    void set_speed(float s) { speed_ = s; }
    float speed() const { return speed_; }
    // Length of the playing clip in seconds (0 when none).
    float current_clip_length() const;
    const std::string& current_state() const;
    float state_time() const { return time_; }
    bool is_playing(std::string_view state) const;

    void on_activated() override;
    void on_deactivated() override;
    void advance(float scaled_dt, float real_dt);
    bool active() const { return active_; }

private:
    void apply();
    void find_targets();
    void fire(float from, float to, bool inclusive_end);
    void fire_events(float from, float to, bool inclusive_end);
    void bind_events();
    void note_change();
    bool bound() const;
    // The handlers of every clip's events, by the place of their behaviour among the object's
    // components: the same for every copy of a template, so its copies share one table, made by
    // the first to be shown (rebound if the controller or the components change). An event no
    // behaviour binds goes out as a message.
    struct EventTable;
    struct SharedTables;
    std::shared_ptr<const EventTable> events_;
    // The tables made for the copies of one original, shared by the original and every copy.
    mutable std::shared_ptr<SharedTables> shared_;
    friend class Animations;
};

}  // namespace lw
