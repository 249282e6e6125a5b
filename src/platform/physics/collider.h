#pragma once
// Colliders on named layers and the queries the game asks of them. Only queries: there are no
// dynamics. Colliders that are off or on inactive objects are in no query; positions follow their
// objects before every query.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace lw {

class Collider : public Component {
public:
    LW_CLONEABLE(Collider)
    Collider();
    Collider(const Collider& o);
    ~Collider() override;

    enum class Shape { Box, Circle };
    Shape shape = Shape::Box;
    Vec2 offset{0, 0};    // centre relative to the object, before scale
    Vec2 size{1, 1};      // box, before scale
    float radius = 0.5f;  // circle, before scale
    void set_layer(std::string_view name);
    int layer() const { return layer_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    // World bounds of the shape (also when it is off).
    Rect bounds() const;
    Vec2 centre() const;

    void on_activated() override;
    void on_deactivated() override;
    void on_transform_changed() override;
    bool follows_transform() const override { return true; }

private:
    void sync();
    bool in_world() const;
    int layer_ = 0;
    bool enabled_ = true;
    bool dirty_ = false;
    ColliderProxy proxy_;
    friend class Physics2D;
};

struct Hit {
    Collider* collider = nullptr;
    Vec2 point;
    float distance = 0;
    Object* object() const { return collider ? &collider->object() : nullptr; }
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // Closest hit; a collider containing the origin is hit at distance 0; a zero direction is a
    // point test.
    static Hit raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask);
    // The queries for every hit write into a list the caller owns (emptied first, its capacity
    // kept), so a later query, say from a blow that kills and triggers more, never overwrites a
    // result still being walked.
    // Every hit, by distance then creation.
    static void raycast_all(Vec2 origin, Vec2 direction, float distance, LayerMask mask, std::vector<Hit>& out);
    // Zero direction: every collider touching the circle.
    static void circle_cast_all(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                                std::vector<Hit>& out);
    static void overlap_circle_all(Vec2 centre, float radius, LayerMask mask, std::vector<Hit>& out);

private:
    static void sync_dirty();
    static void mark_dirty(Collider* c);
    friend class Collider;
};

}  // namespace lw
