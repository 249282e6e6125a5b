/*
 * Ties the game's colliders to one shared physics world and answers ray, circle and overlap
 * queries from it. A collider keeps its shape in local units; sync() writes the scaled world-space
 * form into its proxy, which is what the world indexes. A transform change only queues the
 * collider, and each query flushes that queue before searching, then turns the proxies it found
 * back into Hit values. World, queue and raw result buffers are shared without locks, so calls
 * must not overlap across threads.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

namespace lw {

namespace {
struct PhysicsState {
    PhysicsWorld world;
    std::vector<Collider*> dirty;
    std::vector<RayHit> raw;
    std::vector<ColliderProxy*> raw_overlap;
};
// The state is never deleted, so a collider destroyed during static teardown can still reach it.
PhysicsState& P() {
    static PhysicsState* s = new PhysicsState();
    return *s;
}
uint64_t next_collider_order() {
    static uint64_t n = 0;
    return ++n;
}
}  // namespace

// Ties of distance go by creation, so the order is taken when the collider is made, not when
// its object is first shown (a pool makes its objects long before it shows them).
Collider::Collider() { proxy_.order = next_collider_order(); }

// The proxy and dirty flag are not copied: they record the source's own place in the world and the
// queue. The copy starts outside both.
Collider::Collider(const Collider& o)
    : Component(o), shape(o.shape), offset(o.offset), size(o.size), radius(o.radius), layer_(o.layer_), enabled_(o.enabled_) {
    proxy_.order = next_collider_order();
}

Collider::~Collider() {
    if (proxy_.in_world) P().world.remove(&proxy_);
    // The queue holds raw pointers, so an entry left here would be dereferenced by the next
    // sync_dirty().
    if (dirty_) {
        auto& d = P().dirty;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
}

void Collider::set_layer(std::string_view name) {
    // An empty name, or a new one when the table is full, gives -1; the collider then stays in the
    // world but no query finds it.
    layer_ = Layers::index(name);
    if (proxy_.in_world) {
        P().world.remove(&proxy_);
        sync();
        P().world.add(&proxy_);
    }
}

bool Collider::in_world() const { return proxy_.in_world; }

void Collider::set_enabled(bool e) {
    enabled_ = e;
    if (e && object().active_in_hierarchy() && !proxy_.in_world) {
        sync();
        P().world.add(&proxy_);
    } else if (!e && proxy_.in_world) {
        P().world.remove(&proxy_);
    }
}

Vec2 Collider::centre() const {
    return object().transform_point(offset);
}

Rect Collider::bounds() const {
    Vec2 c = centre();
    Vec2 s = object().lossy_scale();
    if (shape == Shape::Circle) {
        // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at
        // scale (2, -3) gives 1.5.
        float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
        return {c.x - r, c.y - r, 2 * r, 2 * r};
    }
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    return {c.x - w / 2, c.y - h / 2, w, h};
}

void Collider::sync() {
    Rect b = bounds();
    proxy_.kind = shape == Shape::Circle ? ColliderProxy::Circle : ColliderProxy::Box;
    proxy_.centre = b.centre();
    proxy_.half_extents = {b.w / 2, b.h / 2};
    proxy_.radius = b.w / 2;
    proxy_.layer = layer_;
    proxy_.user = reinterpret_cast<uint64_t>(this);
}

void Collider::on_activated() {
    if (!enabled_ || proxy_.in_world) return;
    sync();
    P().world.add(&proxy_);
}

void Collider::on_deactivated() {
    if (proxy_.in_world) P().world.remove(&proxy_);
}

void Collider::on_transform_changed() {
    // The flag keeps a collider in the queue at most once, however often it moves between queries.
    if (proxy_.in_world && !dirty_) Physics2D::mark_dirty(this);
}

void Physics2D::mark_dirty(Collider* c) {
    c->dirty_ = true;
    P().dirty.push_back(c);
}

void Physics2D::sync_dirty() {
    auto& s = P();
    for (Collider* c : s.dirty) {
        c->dirty_ = false;
        // A collider deactivated after being queued is skipped; on_activated() syncs it afresh.
        if (c->proxy_.in_world) {
            c->sync();
            s.world.moved(&c->proxy_);
        }
    }
    s.dirty.clear();
}

namespace {
Hit to_hit(const RayHit& r) {
    return {reinterpret_cast<Collider*>(r.proxy->user), r.point, r.distance};
}
}  // namespace

Hit Physics2D::raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask) {
    sync_dirty();
    RayHit r;
    if (!P().world.raycast(origin, direction, distance, mask, r)) return {};
    return to_hit(r);
}

// The world's raw hits live only until the next query; they are turned into the caller's list
// before this one returns.
void Physics2D::raycast_all(Vec2 origin, Vec2 direction, float distance, LayerMask mask, std::vector<Hit>& out) {
    sync_dirty();
    auto& s = P();
    // The world appends to this buffer, so old hits must go first.
    s.raw.clear();
    out.clear();
    s.world.raycast_all(origin, direction, distance, mask, s.raw);
    for (auto& r : s.raw) out.push_back(to_hit(r));
}

void Physics2D::circle_cast_all(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                                std::vector<Hit>& out) {
    sync_dirty();
    auto& s = P();
    s.raw.clear();
    out.clear();
    s.world.circle_cast_all(origin, radius, direction, distance, mask, s.raw);
    for (auto& r : s.raw) out.push_back(to_hit(r));
}

void Physics2D::overlap_circle_all(Vec2 centre, float radius, LayerMask mask, std::vector<Hit>& out) {
    sync_dirty();
    auto& s = P();
    s.raw_overlap.clear();
    out.clear();
    s.world.overlap_circle_all(centre, radius, mask, s.raw_overlap);
    // Results come in creation order, not by nearness; the point is the collider's centre and the
    // distance is always 0.
    for (ColliderProxy* p : s.raw_overlap) out.push_back({reinterpret_cast<Collider*>(p->user), p->centre, 0});
}

}  // namespace lw
