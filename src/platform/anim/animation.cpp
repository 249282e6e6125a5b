#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <typeinfo>

#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {
using json = nlohmann::json;

std::map<std::string, std::shared_ptr<const AnimationController>, std::less<>>& library() {
    static std::map<std::string, std::shared_ptr<const AnimationController>, std::less<>> m;
    return m;
}
// Each playing animator with where its step will write, so the walk can ask for those lines
// early without first reading the animator (a hint only: a stale one costs a wasted fetch).
struct Playing {
    Animator* animator;
    const void* object;
    const void* look;
};
std::vector<Playing>& playing() {
    static std::vector<Playing> v;
    return v;
}
// The step under way, if one is: events it fires may start and stop players meanwhile.
struct Walk {
    uint64_t serial = 0;
    bool on = false;
};
Walk& walk() {
    static Walk w;
    return w;
}

// Sane bounds of what a clip animates: a clip of ten minutes, an offset across a wide canvas (UI
// clips move in canvas units), ten turns, a hundredfold scale, colours as fractions.
constexpr double kMaxClipLength = 600;
constexpr double kMaxOffset = 10000;
constexpr double kMaxRotation = 3600;
constexpr double kMaxScale = 100;

struct ValueRange {
    double min, max;
};

// A key's time lies within its clip, so that a clip can be sampled and its events fired. Compared
// as the float it becomes, as the clip's length is: 0.56 written for both must pass.
float read_key_time(const ContentNode& t, float length) {
    const auto v = static_cast<float>(t.number(0, kMaxClipLength));
    if (v > length) t.fail("is " + content_number_text(v) + ", a time outside the clip (0 to " + content_number_text(length) + " s)");
    return v;
}

// A keyframe [t, values...] of exactly size entries. A key naming something ([t, "name"]) is
// refused whole when it is not a number and a string; a key of numbers names the number at fault.
void check_key(const ContentNode& k, std::size_t size, const std::string& shape, bool named = false) {
    if (!k.is_array()) k.array();
    const bool fits = k.size() == size && (!named || (k.value()[0].is_number() && k.value()[1].is_string()));
    if (!fits) k.fail("does not fit, expected " + shape);
}

template <size_t N>
void read_keys(const ContentNode& arr, float length, ValueRange range, std::vector<AnimationClip::Key>& out) {
    float last = -1;
    const std::string shape = "a keyframe [t, " + std::to_string(N) + " numbers]";
    arr.each([&](const ContentNode& k) {
        check_key(k, N + 1, shape);
        AnimationClip::Key key{};
        key.t = read_key_time(k.item(0), length);
        for (size_t j = 1; j <= N; ++j) key.v[j - 1] = static_cast<float>(k.item(j).number(range.min, range.max));
        if (key.t < last) k.item(0).fail("keyframe times must not go backwards");
        last = key.t;
        out.push_back(key);
    });
}

// The index of the first key later than t, searched on from the last answer (cursor), from the
// start again when time went back (a loop or a replay). Keys are in time order.
template <class K>
[[gnu::always_inline]] inline size_t next_key(const std::vector<K>& keys, float t, uint32_t& cursor) {
    if (std::isnan(t)) return keys.size();  // later than every key, as a search from the start finds
    size_t i = cursor;
    if (i > keys.size() || (i > 0 && keys[i - 1].t > t)) i = 0;
    while (i < keys.size() && keys[i].t <= t) ++i;
    cursor = static_cast<uint32_t>(i);
    return i;
}

// The keys around t and how far t lies between them; before the first key or after the last,
// that key alone.
// Inlined into the step of every player, four times: most tracks are empty or between the same
// two keys as last tick, which this answers in a few instructions.
[[gnu::always_inline]] inline const AnimationClip::Key* sample_span(const std::vector<AnimationClip::Key>& keys, float t,
                                                                   float& frac, const AnimationClip::Key*& b,
                                                                   uint32_t& cursor) {
    if (keys.empty()) return nullptr;
    if (t <= keys.front().t || keys.size() == 1) {
        frac = 0;
        b = &keys.front();
        return &keys.front();
    }
    size_t i = next_key(keys, t, cursor);
    if (i < keys.size()) {
        const auto& a = keys[i - 1];
        b = &keys[i];
        float span = b->t - a.t;
        frac = span > 0 ? (t - a.t) / span : 1;
        return &a;
    }
    frac = 0;
    b = &keys.back();
    return &keys.back();
}

float lerp(float a, float b, float f) { return a + (b - a) * f; }

}  // namespace

const AnimationClip* AnimationController::find(std::string_view state) const {
    for (auto& c : states)
        if (c.name == state) return &c;
    return nullptr;
}

std::shared_ptr<const AnimationController> Animations::parse(const std::string& name, const std::string& text,
                                                             const std::filesystem::path& file) {
    const json j = parse_content_json(text, file);
    const ContentNode root(j, file);
    auto c = std::make_shared<AnimationController>();
    c->name = name;
    const ContentNode states = root.object()["states"];
    if (states.object().size() == 0) states.fail("is empty, expected an object of named states");
    for (auto& [sname, value] : states.value().items()) {
        const ContentNode sj(value, file, states.pointer_to(sname));
        sj.object();
        AnimationClip clip;
        clip.name = sname;
        clip.length = static_cast<float>(sj.number("length", 0, kMaxClipLength));
        if (clip.length <= 0) sj["length"].fail("is 0, expected a number of seconds more than 0");
        clip.loop = sj.boolean_or("loop", false);
        clip.realtime = sj.boolean_or("realtime", false);
        clip.next = sj.text_or("next", "");
        if (auto arr = sj.get("sprite")) {
            arr->each([&](const ContentNode& k) {
                check_key(k, 2, "a sprite key [t, \"sprite\"]", true);
                clip.sprite.push_back({read_key_time(k.item(0), clip.length), k.item(1).text()});
            });
            clip.sprite_in_order = std::is_sorted(clip.sprite.begin(), clip.sprite.end(),
                                                  [](const auto& a, const auto& b) { return a.t < b.t; });
        }
        const float L = clip.length;
        if (auto k = sj.get("offset")) read_keys<2>(*k, L, {-kMaxOffset, kMaxOffset}, clip.offset);
        if (auto k = sj.get("rotation")) read_keys<1>(*k, L, {-kMaxRotation, kMaxRotation}, clip.rotation);
        if (auto k = sj.get("scale")) read_keys<2>(*k, L, {-kMaxScale, kMaxScale}, clip.scale);
        if (auto k = sj.get("color")) read_keys<4>(*k, L, {0, 1}, clip.color);
        if (auto arr = sj.get("events")) {
            arr->each([&](const ContentNode& k) {
                check_key(k, 2, "an event [t, \"Operation\"]", true);
                const float t = read_key_time(k.item(0), clip.length);
                clip.events.push_back({t, k.item(1).text()});
            });
            std::stable_sort(clip.events.begin(), clip.events.end(), [](auto& a, auto& b) { return a.t < b.t; });
        }
        c->states.push_back(std::move(clip));
    }
    for (auto& clip : c->states)
        if (!clip.next.empty() && !c->find(clip.next))
            throw ContentError(file, states.pointer_to(clip.name) + "/next", "no state named \"" + clip.next + "\"");
    c->default_state = root.text("default");
    if (!c->find(c->default_state)) root["default"].fail("no state named \"" + c->default_state + "\"");
    return c;
}

void Animations::load_dir(const std::filesystem::path& dir) {
    for (auto& f : content_files_in(dir, ".json", "the animation folder")) add(parse(f.stem().string(), read_content_file(f), f));
}

std::shared_ptr<const AnimationController> Animations::get(std::string_view name) {
    auto it = library().find(name);
    return it == library().end() ? nullptr : it->second;
}

void Animations::add(std::shared_ptr<const AnimationController> c) { library()[c->name] = std::move(c); }

namespace {
// The walk over the playing animators reaches each one, its object and its drawing component
// through pointers into a crowd far larger than the cache: it asks for the ones a few places
// ahead while working on this one, so the waits overlap.
constexpr size_t kFetchAhead = 12;
inline void fetch(const void* p) { __builtin_prefetch(p); }
}  // namespace

// One pass over the list both advances the players and drops the ones that were stopped when the
// step began, keeping the order of the rest; players started meanwhile wait at the end for the
// next step. A player's flag may change under the walk, so each one remembers what it was when
// the step began, the first time it changes.
void Animations::step() {
    auto& list = playing();
    Walk& w = walk();
    ++w.serial;
    w.on = true;
    const size_t n = list.size();
    size_t kept = 0, next = 0;
    // Also when an event throws: the players not yet reached stay listed, in order.
    struct Close {
        std::vector<Playing>& list;
        size_t& kept;
        size_t& next;
        ~Close() {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.begin() + static_cast<std::ptrdiff_t>(next));
            for (size_t j = kept; j < list.size(); ++j)
                if (Animator* a = list[j].animator) a->slot_ = static_cast<uint32_t>(j);
            walk().on = false;
        }
    } close{list, kept, next};
    const float dt = Time::delta_time(), real = Time::unscaled_delta_time();
    for (; next < n;) {
        const size_t i = next++;
        if (i + kFetchAhead < n) {
            const Playing& soon = list[i + kFetchAhead];
            // What a step reads of the player itself lies in its first 128 bytes, three lines
            // at most as it falls; of the object, the activation flag just before the offsets
            // and the offsets themselves, which may fall on two.
            const char* player = reinterpret_cast<const char*>(soon.animator);
            fetch(player);
            fetch(player + 64);
            fetch(player + 127);
            fetch(static_cast<const char*>(soon.object) - 16);
            fetch(static_cast<const char*>(soon.object) + 20);
            fetch(soon.look);
        }
        const Playing p = list[i];
        Animator* a = p.animator;
        if (!a) continue;  // destroyed
        const bool was_active = a->changed_ == w.serial ? a->active_at_start_ : a->active_;
        if (!was_active) {
            if (a->pushed_ != w.serial) a->listed_ = false;
            continue;
        }
        a->slot_ = static_cast<uint32_t>(kept);
        list[kept++] = p;
        if (a->active_) a->advance(dt, real);
    }
}

Animator::~Animator() {
    active_ = false;
    // Its place is left empty for the next step to drop: a scene of thousands going down must not
    // search the list once for each.
    if (listed_) playing()[slot_].animator = nullptr;
}

void Animator::note_change() {
    const Walk& w = walk();
    if (w.on && changed_ != w.serial) {
        changed_ = w.serial;
        active_at_start_ = active_;
    }
}

void Animator::on_activated() {
    note_change();
    const Walk& w = walk();
    // Still listed from before a step that has yet to reach it and will drop it then, as it was
    // stopped when the step began: it joins at the end, as an unlisted player does. (Once the
    // step has dropped it, it is no longer listed; one it kept was playing when it began.)
    const bool dropped_ahead = w.on && listed_ && pushed_ != w.serial && !active_at_start_;
    active_ = true;
    find_targets();
    if (!listed_ || dropped_ahead) {
        const void* look = sprite_ ? static_cast<const void*>(&sprite_->anim_color)
                           : image_ ? static_cast<const void*>(&image_->anim_color)
                           : text_  ? static_cast<const void*>(&text_->anim_color)
                                    : nullptr;
        slot_ = static_cast<uint32_t>(playing().size());
        playing().push_back({this, &object().anim_offset, look});
        listed_ = true;
        if (w.on) pushed_ = w.serial;
    }
    // Bound while the object is at hand, as it is now: a step with an event then finds the
    // bindings ready, and a fresh instance makes its lists here rather than mid-tick.
    if (controller && !bound()) bind_events();
    if (controller) play(controller->default_state);
}

void Animator::on_deactivated() {
    note_change();
    active_ = false;
}

void Animator::play(std::string_view state) {
    if (!controller) return;
    const AnimationClip* c = controller->find(state);
    if (!c) {
        Log::warning("Animation \"" + controller->name + "\" has no state \"" + std::string(state) + "\"");
        return;
    }
    clip_ = c;
    time_ = 0;
    std::fill(std::begin(next_key_), std::end(next_key_), 0u);
    apply();
    // Events at the very start fire in the next advance, which covers [0, dt).
}

float Animator::current_clip_length() const { return clip_ ? clip_->length : 0; }

const std::string& Animator::current_state() const {
    static const std::string none;
    return clip_ ? clip_->name : none;
}

bool Animator::is_playing(std::string_view state) const { return clip_ && clip_->name == state; }

struct Animator::EventTable {
    std::shared_ptr<const AnimationController> controller;
    std::vector<const std::type_info*> classes;  // of the object's components, in order
    struct Binding {
        uint32_t component;
        Behaviour::EventHandler handler;
    };
    std::vector<Binding> bindings;
    std::vector<uint32_t> event_bindings;  // per event of every clip in turn, then one more: first binding
    std::vector<uint32_t> clip_events;     // per clip: its first event in event_bindings

    bool fits(const AnimationController* c, const Object& o) const {
        if (controller.get() != c || classes.size() != o.components().size()) return false;
        for (size_t i = 0; i < classes.size(); ++i) {
            const Component& comp = *o.components()[i];
            if (typeid(comp) != *classes[i]) return false;
        }
        return true;
    }
};

struct Animator::SharedTables {
    // Nearly always one; a few when copies were given other components or controllers.
    static constexpr size_t kMost = 4;
    std::vector<std::shared_ptr<const EventTable>> tables;
};

Animator::Animator(const Animator& o) : Component(o), controller(o.controller) {
    if (!o.shared_) o.shared_ = std::make_shared<SharedTables>();
    shared_ = o.shared_;
}

// Components are only ever added: a table chosen for this object fits it while its count holds.
bool Animator::bound() const {
    return events_ && events_->controller == controller && events_->classes.size() == object().components().size();
}

void Animator::bind_events() {
    Object& o = object();
    if (!shared_) shared_ = std::make_shared<SharedTables>();
    for (const auto& t : shared_->tables)
        if (t->fits(controller.get(), o)) {
            events_ = t;
            return;
        }
    auto t = std::make_shared<EventTable>();
    t->controller = controller;
    for (const auto& owned : o.components()) {
        const Component& comp = *owned;
        t->classes.push_back(&typeid(comp));
    }
    for (const AnimationClip& c : controller->states) {
        t->clip_events.push_back(static_cast<uint32_t>(t->event_bindings.size()));
        for (const auto& e : c.events) {
            t->event_bindings.push_back(static_cast<uint32_t>(t->bindings.size()));
            for (uint32_t i = 0; i < o.components().size(); ++i)
                if (auto* b = component_cast<Behaviour>(o.components()[i].get()))
                    if (Behaviour::EventHandler h = b->animation_event(e.name)) t->bindings.push_back({i, h});
        }
    }
    t->event_bindings.push_back(static_cast<uint32_t>(t->bindings.size()));
    if (shared_->tables.size() < SharedTables::kMost) shared_->tables.push_back(t);
    events_ = std::move(t);
}

// Most steps hold no event: the clip's times, shared by every player of it, tell so without
// touching the object or the bindings, in a check small enough to sit in the step itself.
inline void Animator::fire(float from, float to, bool inclusive_end) {
    for (const auto& e : clip_->events)
        if (e.t >= from && (inclusive_end ? e.t <= to : e.t < to)) {
            fire_events(from, to, inclusive_end);
            return;
        }
}

[[gnu::noinline]] void Animator::fire_events(float from, float to, bool inclusive_end) {
    const AnimationClip* clip = clip_;
    const auto within = [&](float t) { return t >= from && (inclusive_end ? t <= to : t < to); };
    Object& o = object();
    // A clip kept from a controller that has since been swapped has no bindings: messages only.
    const bool own = controller && clip >= controller->states.data() && clip < controller->states.data() + controller->states.size();
    if (own && !bound()) bind_events();
    // Held for the call: a handler may swap the controller, which rebinds.
    const std::shared_ptr<const EventTable> table = own ? events_ : nullptr;
    size_t event = own ? table->clip_events[static_cast<size_t>(clip - controller->states.data())] : 0;
    for (auto& e : clip->events) {
        const size_t k = event++;
        if (!within(e.t)) continue;
        const uint32_t first = own ? table->event_bindings[k] : 0, end = own ? table->event_bindings[k + 1] : 0;
        if (first == end) {
            o.send_message(e.name);
        } else {
            for (uint32_t i = first; i < end && o.active_in_hierarchy(); ++i) {
                const EventTable::Binding& bind = table->bindings[i];
                auto* b = static_cast<Behaviour*>(o.components()[bind.component].get());
                if (b->live_) (b->*bind.handler)();
            }
        }
        // An object deactivated by an event fires no further events; a replayed state starts anew.
        if (!o.active_in_hierarchy() || clip_ != clip || time_ != to) return;
    }
}

void Animator::advance(float scaled_dt, float real_dt) {
    if (!clip_) return;
    float dt = (clip_->realtime ? real_dt : scaled_dt) * speed_;
    if (dt <= 0) return;
    float from = time_;
    float to = time_ + dt;
    if (to < clip_->length) {
        time_ = to;
        fire(from, to, false);
    } else if (clip_->loop) {
        // An event at the very end belongs to the pass that reaches it; the next pass starts at 0.
        const AnimationClip* clip = clip_;
        time_ = clip_->length;
        fire(from, clip_->length, true);
        if (!object().active_in_hierarchy() || clip_ != clip) return;
        time_ = std::fmod(to, clip_->length);
        fire(0, time_, false);
    } else {
        if (from >= clip_->length) return;  // holding the last frame; its events have fired
        const AnimationClip* clip = clip_;
        time_ = clip_->length;
        fire(from, clip_->length, true);
        if (!object().active_in_hierarchy() || clip_ != clip) return;
        if (!clip_->next.empty()) {
            play(clip_->next);
            return;
        }
    }
    if (object().active_in_hierarchy()) apply();
}

void Animator::find_targets() {
    Object& o = object();
    sprite_ = o.get<Sprite>();
    image_ = o.get<Image>();
    text_ = o.get<Text>();
    // Room for the longest frame name of the clips, so swapping frames never allocates.
    size_t longest = 0;
    if (controller)
        for (const AnimationClip& c : controller->states)
            for (const auto& k : c.sprite) longest = std::max(longest, k.sprite.size());
    if (sprite_) sprite_->sprite.reserve(longest);
    if (image_) image_->sprite.reserve(longest);
}

void Animator::apply() {
    if (!clip_) return;
    Object& o = object();
    float t = time_;
    // A drawing component added after the animator was shown is found on first use.
    if ((!clip_->sprite.empty() || !clip_->color.empty()) && !sprite_ && !image_ && !text_) find_targets();
    if (!clip_->sprite.empty()) {
        const std::string* name = &clip_->sprite.front().sprite;
        if (clip_->sprite_in_order && !std::isnan(t)) {
            if (size_t i = next_key(clip_->sprite, t, next_key_[0]); i > 0) name = &clip_->sprite[i - 1].sprite;
        } else {
            for (auto& k : clip_->sprite)
                if (k.t <= t) name = &k.sprite;
        }
        if (Sprite* s = sprite_) {
            if (s->sprite != *name) s->sprite = *name;
        } else if (Image* img = image_) {
            if (img->sprite != *name) img->sprite = *name;
        }
    }
    float f;
    const AnimationClip::Key* b;
    if (auto* a = sample_span(clip_->offset, t, f, b, next_key_[1])) o.anim_offset = {lerp(a->v[0], b->v[0], f), lerp(a->v[1], b->v[1], f)};
    if (auto* a = sample_span(clip_->rotation, t, f, b, next_key_[2])) o.anim_rotation = lerp(a->v[0], b->v[0], f);
    if (auto* a = sample_span(clip_->scale, t, f, b, next_key_[3])) o.anim_scale = {lerp(a->v[0], b->v[0], f), lerp(a->v[1], b->v[1], f)};
    if (auto* a = sample_span(clip_->color, t, f, b, next_key_[4])) {
        Color c{lerp(a->v[0], b->v[0], f), lerp(a->v[1], b->v[1], f), lerp(a->v[2], b->v[2], f), lerp(a->v[3], b->v[3], f)};
        if (sprite_) sprite_->anim_color = c;
        if (image_) image_->anim_color = c;
        if (text_) text_->anim_color = c;
    }
}

}  // namespace lw
