#pragma once
// Queries on named layers: rays, circle casts and circle overlaps against boxes and circles. The
// game has no dynamics, so a broad-phase tree per layer is all the structure it needs, besides
// rows by height for the rays along x that a battle casts by the thousand each tick; the exact
// shape tests are ours. This is the only file that knows Box2D.
//
// The rules follow what the game's behaviours were written against: a query that starts inside
// a collider hits it at distance 0 with the origin as the point; a ray is a segment of the given
// length; a zero direction turns a cast into an area test; equal distances go by creation order.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace lw {

using LayerMask = uint32_t;

// Named layers, up to 32, shared by the whole program. "default" is layer 0, so a collider whose
// layer was never set is not mistaken for one on the first layer the game happens to name.
class Layers {
public:
    static constexpr int max_layers = 32;
    // The index of a name, created on first use; -1 (logged) for an empty name or when all 32
    // are taken.
    static int index(std::string_view name);
    // Names that have no index are left out of the mask.
    static LayerMask mask(std::initializer_list<std::string_view> names);
    // The empty string for an index that names no layer.
    static const std::string& name(int index);
};

struct ColliderProxy {
    enum Kind : uint8_t { Box, Circle } kind = Box;
    Vec2 centre;          // world centre
    Vec2 half_extents;    // box, world units, axis-aligned
    float radius = 0;     // circle
    int layer = 0;
    uint64_t user = 0;    // the owner's id
    uint64_t order = 0;   // creation order: breaks ties of equal distance; read when added or moved
    // Managed by PhysicsWorld. A proxy that cannot be queried (a layer without an index, a
    // position that is not a number) stays added but sits in no queried tree.
    int32_t tree_id = -1;
    int32_t tree = -1;
    // Its places in its layer's rows for rays along x: one or two height bands from row_band on,
    // or the layer's row of outsize colliders; row_slot holds the place in each.
    int32_t row_band = 0;
    int8_t row_count = 0;  // rows it sits in; 0: none
    bool row_outsize = false;
    int32_t row_slot[2] = {-1, -1};
    bool in_world = false;
    Rect bounds() const;
};

struct RayHit {
    ColliderProxy* proxy = nullptr;
    Vec2 point;           // the origin when the query starts inside
    Vec2 normal;          // against the direction when the query starts inside
    float distance = 0;   // 0 when the query starts inside
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adding an added proxy is a move; removing one that is not added does nothing.
    void add(ColliderProxy* p);
    void remove(ColliderProxy* p);
    // After the centre, size or layer changed. Small moves stay inside the tree's margin and
    // cost next to nothing.
    void moved(ColliderProxy* p);

    // The closest hit within distance along dir. A zero direction, or a distance of 0 or less, is
    // a point test: the collider of lowest order that contains the origin.
    bool raycast(Vec2 origin, Vec2 dir, float distance, LayerMask mask, RayHit& out);
    // Every hit, by distance then order, appended to out. Reuse out: a warm query allocates
    // nothing.
    void raycast_all(Vec2 origin, Vec2 dir, float distance, LayerMask mask, std::vector<RayHit>& out);
    // The circle swept along dir for distance: every collider it touches, by distance then order.
    // A zero direction is a circle overlap, every hit at distance 0.
    void circle_cast_all(Vec2 origin, float radius, Vec2 dir, float distance, LayerMask mask,
                         std::vector<RayHit>& out);
    // Every collider overlapping the circle, by order, appended to out.
    void overlap_circle_all(Vec2 centre, float radius, LayerMask mask, std::vector<ColliderProxy*>& out);

    std::size_t size() const;
    // The places the rays' rows hold, those left empty by colliders that went included: what the
    // rows' memory grows with.
    std::size_t row_places() const;
    // Takes every proxy out; their owners see them as not added.
    void clear();

private:
    struct Trees;
    void place(ColliderProxy* p);
    void unplace(ColliderProxy* p);
    std::unique_ptr<Trees> trees_;
    std::size_t size_ = 0;
};

}  // namespace lw
