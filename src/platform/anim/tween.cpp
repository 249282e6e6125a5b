/*
 * Moves an object's x or its local scale from a start value to a target over game time. A request
 * becomes a record in one static list; each step turns the clock into a fraction, eases it and
 * writes the value to the object. Replacing, killing and finishing only flag a record dead, and
 * the end of step erases the flagged ones.
 */
#include "platform/anim/tween.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"

namespace lw {

namespace {
struct TweenRecord {
    enum Kind { MoveX, Scale } kind;
    Handle<Object> target;
    Vec3 from, to;
    int64_t start = 0, duration = 0;  // game clock units
    Ease ease = Ease::Linear;
    bool dead = false;
};
std::vector<TweenRecord>& T() {
    static std::vector<TweenRecord> v;
    return v;
}

void start(TweenRecord rec) {
    auto& list = T();
    for (auto& r : list)
        if (!r.dead && r.kind == rec.kind && r.target == rec.target) r.dead = true;
    list.push_back(rec);
}

void apply(TweenRecord& r, float k) {
    Object* o = r.target.get();
    if (!o) return;
    if (r.kind == TweenRecord::MoveX) {
        // Reads the current position and changes x alone, so y and z may be moved by other code
        // meanwhile.
        Vec3 p = o->position();
        p.x = r.from.x + (r.to.x - r.from.x) * k;
        // The formula can miss the target by a rounding error even at k = 1, so the end value is
        // assigned directly.
        if (k >= 1) p.x = r.to.x;
        o->set_position(p);
    } else {
        Vec3 s = r.from + (r.to - r.from) * k;
        if (k >= 1) s = r.to;
        o->set_local_scale(s);
    }
}
}  // namespace

float Tween::evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    if (ease == Ease::Linear) return t;
    const float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        // Centres t on this arc, whose lowest value is 0.75. For t = 0.5 the offset is about
        // -0.045, giving 0.0156 + 0.75 = 0.7656.
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

void Tween::move_x(Object* obj, float target_x, float duration, Ease ease) {
    if (!obj) return;
    Vec3 p = obj->position();
    start({TweenRecord::MoveX, obj->handle(), p, {target_x, p.y, p.z}, Time::clock_units(), Time::to_units(duration), ease});
}

void Tween::scale(Object* obj, Vec3 target, float duration, Ease ease) {
    if (!obj) return;
    start({TweenRecord::Scale, obj->handle(), obj->local_scale(), target, Time::clock_units(), Time::to_units(duration), ease});
}

void Tween::kill(Object* obj) {
    for (auto& r : T())
        if (r.target.unchecked() == obj) r.dead = true;
}

int Tween::running() {
    int n = 0;
    for (auto& r : T())
        if (!r.dead) ++n;
    return n;
}

void Tween::step() {
    auto& list = T();
    int64_t now = Time::clock_units();
    for (size_t i = 0; i < list.size(); ++i) {
        TweenRecord& r = list[i];
        if (r.dead) continue;
        if (!r.target) {
            r.dead = true;
            continue;
        }
        // Divided in double, as large clock differences lose precision in float. A duration of
        // zero or less counts as finished, so the next step lands on the target.
        float k = r.duration > 0 ? static_cast<float>(static_cast<double>(now - r.start) / static_cast<double>(r.duration)) : 1;
        if (k >= 1) {
            apply(r, 1);
            r.dead = true;
        } else {
            apply(r, evaluate(r.ease, k));
        }
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const TweenRecord& r) { return r.dead; }), list.end());
}

void Tween::reset() { T().clear(); }

}  // namespace lw
