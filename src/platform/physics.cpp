#include "platform/physics.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/log.h"

namespace lw {

namespace {

struct LayerTable {
    std::array<std::string, Layers::max_layers> names;
    int count = 1;
    LayerTable() { names[0] = "default"; }
};

LayerTable& layer_table() {
    static LayerTable t;
    return t;
}

}  // namespace

int Layers::index(std::string_view name) {
    LayerTable& t = layer_table();
    if (name.empty()) {
        Log::error("a physics layer needs a name");
        return -1;
    }
    for (int i = 0; i < t.count; ++i)
        if (t.names[i] == name) return i;
    if (t.count == max_layers) {
        Log::error("no room for the physics layer \"" + std::string(name) + "\": all 32 layers are taken");
        return -1;
    }
    t.names[t.count] = name;
    return t.count++;
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (std::string_view n : names) {
        int i = index(n);
        if (i >= 0) m |= LayerMask{1} << i;
    }
    return m;
}

const std::string& Layers::name(int index) {
    static const std::string none;
    const LayerTable& t = layer_table();
    return index >= 0 && index < t.count ? t.names[index] : none;
}

namespace {

// Longer rays are as good as endless; the cap keeps the tree's segment a finite one.
constexpr float far_distance = 1e6f;
// Proxies that no query may find (no layer index, a position that is not a number) still
// belong to the world, so that removing and clearing treat every added proxy alike.
constexpr int unqueried_tree = Layers::max_layers;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
Vec2 half_size(const ColliderProxy& p) { return {std::fabs(p.half_extents.x), std::fabs(p.half_extents.y)}; }
float radius_of(const ColliderProxy& p) { return std::fabs(p.radius); }

b2AABB to_aabb(Vec2 lo, Vec2 hi) {
    b2AABB box;
    box.lowerBound = {lo.x, lo.y};
    box.upperBound = {hi.x, hi.y};
    return box;
}

b2AABB to_aabb(const Rect& r) { return to_aabb({r.x, r.y}, {r.x + r.w, r.y + r.h}); }

bool queryable(const ColliderProxy& p) {
    Rect b = p.bounds();
    return p.layer >= 0 && p.layer < Layers::max_layers && std::isfinite(b.x) && std::isfinite(b.y) &&
           std::isfinite(b.w) && std::isfinite(b.h);
}

bool contains(const ColliderProxy& p, Vec2 q) {
    if (p.kind == ColliderProxy::Circle) {
        Vec2 m = q - p.centre;
        float r = radius_of(p);
        return dot(m, m) <= r * r;
    }
    Vec2 h = half_size(p);
    return std::fabs(q.x - p.centre.x) <= h.x && std::fabs(q.y - p.centre.y) <= h.y;
}

bool overlaps_circle(const ColliderProxy& p, Vec2 c, float r) {
    if (p.kind == ColliderProxy::Circle) {
        Vec2 m = c - p.centre;
        float sum = radius_of(p) + r;
        return dot(m, m) <= sum * sum;
    }
    Vec2 h = half_size(p);
    Vec2 nearest{std::clamp(c.x, p.centre.x - h.x, p.centre.x + h.x), std::clamp(c.y, p.centre.y - h.y, p.centre.y + h.y)};
    Vec2 m = c - nearest;
    return dot(m, m) <= r * r;
}

// A query's line made safe to use: a unit direction and a finite length. A zero direction or a
// length too small to move the end point makes it a test at the origin alone.
struct Ray {
    Vec2 origin, dir;
    float length = 0;
    bool at_point = false;
    Vec2 end() const { return origin + dir * length; }
    Vec2 back() const { return dir * -1.0f; }
};

bool make_ray(Vec2 origin, Vec2 dir, float distance, Ray& r) {
    if (!finite(origin) || !finite(dir) || std::isnan(distance)) return false;
    float len = dir.length();
    r.origin = origin;
    r.dir = len > 0 && std::isfinite(len) ? Vec2{dir.x / len, dir.y / len} : Vec2{};
    r.length = std::clamp(distance, 0.0f, far_distance);
    r.at_point = r.dir == Vec2{} || r.end() == origin;
    return true;
}

// Where a line enters a shape: the distance along it and the outward normal there.
struct Entry {
    float t = 0;
    Vec2 normal;
};

// An origin inside the box enters at 0, against the direction.
bool ray_box(const Ray& r, Vec2 lo, Vec2 hi, Entry& out) {
    float t_in = 0, t_out = r.length;
    Vec2 normal = r.back();
    const float o[2] = {r.origin.x, r.origin.y}, d[2] = {r.dir.x, r.dir.y};
    const float low[2] = {lo.x, lo.y}, high[2] = {hi.x, hi.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (o[axis] < low[axis] || o[axis] > high[axis]) return false;
            continue;
        }
        float t1 = (low[axis] - o[axis]) / d[axis], t2 = (high[axis] - o[axis]) / d[axis];
        float side = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            side = 1;
        }
        if (t1 > t_in) {
            t_in = t1;
            normal = axis == 0 ? Vec2{side, 0} : Vec2{0, side};
        }
        t_out = std::min(t_out, t2);
        if (t_in > t_out) return false;
    }
    out = {t_in, normal};
    return true;
}

bool ray_circle(const Ray& r, Vec2 centre, float radius, Entry& out) {
    Vec2 m = r.origin - centre;
    float c = dot(m, m) - radius * radius;
    if (c <= 0) {
        out = {0, r.back()};
        return true;
    }
    float b = dot(m, r.dir);
    if (b >= 0) return false;
    float disc = b * b - c;
    if (disc < 0) return false;
    float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > r.length) return false;
    Vec2 normal = radius > 0 ? (r.origin + r.dir * t - centre) * (1 / radius) : r.back();
    out = {t, normal};
    return true;
}

bool ray_shape(const ColliderProxy& p, const Ray& r, Entry& out) {
    if (p.kind == ColliderProxy::Circle) return ray_circle(r, p.centre, radius_of(p), out);
    Vec2 h = half_size(p);
    return ray_box(r, p.centre - h, p.centre + h, out);
}

// A circle of radius R swept along the ray first touches a box when its centre enters the box
// grown by R with rounded corners: two grown rectangles and four corner circles, the earliest
// entry wins. The origin lies outside (an overlap at the start is found before).
bool sweep_box(const Ray& r, float radius, Vec2 lo, Vec2 hi, Entry& out) {
    bool found = false;
    auto keep = [&](const Entry& e) {
        if (!found || e.t < out.t) out = e;
        found = true;
    };
    Entry e;
    if (ray_box(r, {lo.x - radius, lo.y}, {hi.x + radius, hi.y}, e)) keep(e);
    if (ray_box(r, {lo.x, lo.y - radius}, {hi.x, hi.y + radius}, e)) keep(e);
    for (Vec2 corner : {lo, hi, Vec2{lo.x, hi.y}, Vec2{hi.x, lo.y}})
        if (ray_circle(r, corner, radius, e)) keep(e);
    return found;
}

bool sweep_shape(const ColliderProxy& p, const Ray& r, float radius, Entry& out) {
    if (p.kind == ColliderProxy::Circle) return ray_circle(r, p.centre, radius_of(p) + radius, out);
    Vec2 h = half_size(p);
    return sweep_box(r, radius, p.centre - h, p.centre + h, out);
}

bool before(const RayHit& a, const RayHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.proxy->order < b.proxy->order;
}

void sort_from(std::vector<RayHit>& hits, std::size_t first) {
    std::sort(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(), before);
}

// Box2D's tree calls back through member functions of a class; these carry a lambda there.
template <class F>
struct QueryAdapter {
    const b2DynamicTree& tree;
    F& f;
    bool QueryCallback(int32 id) {
        f(static_cast<ColliderProxy*>(tree.GetUserData(id)));
        return true;
    }
};

template <class F>
struct RayCastAdapter {
    const b2DynamicTree& tree;
    F& f;
    float RayCastCallback(const b2RayCastInput&, int32 id) {
        return f(static_cast<ColliderProxy*>(tree.GetUserData(id)));
    }
};

template <class F>
void query(const b2DynamicTree& tree, const b2AABB& area, F&& f) {
    QueryAdapter<F> adapter{tree, f};
    tree.Query(&adapter, area);
}

// f returns the fraction of the segment still worth searching, or a negative value to go on
// unchanged; never 0, which would end the search before ties at the origin are seen.
template <class F>
void ray_cast(const b2DynamicTree& tree, const Ray& r, float max_fraction, F&& f) {
    b2RayCastInput input;
    input.p1 = {r.origin.x, r.origin.y};
    Vec2 end = r.end();
    input.p2 = {end.x, end.y};
    input.maxFraction = max_fraction;
    RayCastAdapter<F> adapter{tree, f};
    tree.RayCast(&adapter, input);
}

}  // namespace

Rect ColliderProxy::bounds() const {
    Vec2 h = kind == Circle ? Vec2{std::fabs(radius), std::fabs(radius)} : Vec2{std::fabs(half_extents.x), std::fabs(half_extents.y)};
    return {centre.x - h.x, centre.y - h.y, 2 * h.x, 2 * h.y};
}

// A layer's colliders ordered by the left edge of their bounds, for rays along x: a projectile's
// look ahead is a few tenths long, so the colliders it can meet sit in a short run of this row,
// which beats walking the tree from its root for every one of thousands of them each tick. The
// run holds every lane's colliders near that x; the height test that drops the other lanes reads
// the copied bounds, not the proxies. Moves only mark the row stale; it is put back in order once,
// at the next ray that needs it, and since colliders keep nearly their order from tick to tick,
// an insertion sort does that in about one pass.
struct XRow {
    struct Entry {
        float lo_x, hi_x, lo_y, hi_y;
        ColliderProxy* proxy;  // null once removed, until the row is next put in order
    };
    std::vector<Entry> entries;
    float widest = 0;
    bool stale = false;

    void add(ColliderProxy* p) {
        p->row_slot = static_cast<int32_t>(entries.size());
        entries.push_back({0, 0, 0, 0, p});
        stale = true;
    }
    void remove(ColliderProxy* p) {
        entries[static_cast<std::size_t>(p->row_slot)].proxy = nullptr;
        p->row_slot = -1;
        stale = true;
    }
    void refresh() {
        std::size_t n = 0;
        widest = 0;
        for (const Entry& e : entries) {
            if (e.proxy == nullptr) continue;
            Rect b = e.proxy->bounds();
            entries[n++] = {b.x, b.x + b.w, b.y, b.y + b.h, e.proxy};
            widest = std::max(widest, b.w);
        }
        entries.resize(n);
        for (std::size_t i = 1; i < n; ++i) {
            Entry e = entries[i];
            std::size_t j = i;
            for (; j > 0 && entries[j - 1].lo_x > e.lo_x; --j) entries[j] = entries[j - 1];
            entries[j] = e;
        }
        for (std::size_t i = 0; i < n; ++i) entries[i].proxy->row_slot = static_cast<int32_t>(i);
        stale = false;
    }
    // Every collider whose bounds, grown by pad, meet the stretch [x0, x1] at height y.
    template <class F>
    void each_meeting(float x0, float x1, float y, float pad, F&& f) {
        if (stale) refresh();
        auto end = std::upper_bound(entries.begin(), entries.end(), x1 + pad,
                                    [](float x, const Entry& e) { return x < e.lo_x; });
        const float first_lo = x0 - pad - widest;
        for (auto it = end; it != entries.begin();) {
            --it;
            if (it->lo_x < first_lo) break;
            if (it->hi_x + pad >= x0 && it->lo_y - pad <= y && it->hi_y + pad >= y) f(it->proxy);
        }
    }
};

struct PhysicsWorld::Trees {
    std::array<b2DynamicTree, Layers::max_layers + 1> tree;
    std::array<XRow, Layers::max_layers> rows;

    template <class F>
    void each_layer(LayerMask mask, F&& f) const {
        while (mask != 0) {
            int layer = std::countr_zero(mask);
            mask &= mask - 1;
            f(tree[static_cast<std::size_t>(layer)]);
        }
    }
};

PhysicsWorld::PhysicsWorld() : trees_(std::make_unique<Trees>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::place(ColliderProxy* p) {
    if (queryable(*p)) {
        p->tree = p->layer;
        p->tree_id = trees_->tree[static_cast<std::size_t>(p->tree)].CreateProxy(to_aabb(p->bounds()), p);
        trees_->rows[static_cast<std::size_t>(p->tree)].add(p);
        return;
    }
    bool has_layer = p->layer >= 0 && p->layer < Layers::max_layers;
    Log::warning(has_layer ? "a collider on layer \"" + Layers::name(p->layer) +
                                 "\" has a position or size that is not a number; it is in no query"
                           : "a collider on layer " + std::to_string(p->layer) +
                                 ", which is no layer index, is in no query");
    p->tree = unqueried_tree;
    p->tree_id = trees_->tree[unqueried_tree].CreateProxy(to_aabb(Vec2{}, Vec2{}), p);
}

void PhysicsWorld::unplace(ColliderProxy* p) {
    if (p->row_slot >= 0) trees_->rows[static_cast<std::size_t>(p->tree)].remove(p);
    trees_->tree[static_cast<std::size_t>(p->tree)].DestroyProxy(p->tree_id);
    p->tree = -1;
    p->tree_id = -1;
}

void PhysicsWorld::add(ColliderProxy* p) {
    if (p->in_world) {
        moved(p);
        return;
    }
    p->in_world = true;
    ++size_;
    place(p);
}

void PhysicsWorld::remove(ColliderProxy* p) {
    if (!p->in_world) return;
    unplace(p);
    p->in_world = false;
    --size_;
}

void PhysicsWorld::moved(ColliderProxy* p) {
    if (!p->in_world) return;
    int wanted = queryable(*p) ? p->layer : unqueried_tree;
    if (wanted != p->tree) {
        unplace(p);
        place(p);
    } else if (wanted != unqueried_tree) {
        trees_->tree[static_cast<std::size_t>(p->tree)].MoveProxy(p->tree_id, to_aabb(p->bounds()), b2Vec2(0, 0));
        trees_->rows[static_cast<std::size_t>(p->tree)].stale = true;
    }
}

bool PhysicsWorld::raycast(Vec2 origin, Vec2 dir, float distance, LayerMask mask, RayHit& out) {
    Ray r;
    if (!make_ray(origin, dir, distance, r)) return false;
    bool found = false;
    auto consider = [&](ColliderProxy* p, const Entry& e) {
        if (found && (e.t > out.distance || (e.t == out.distance && p->order >= out.proxy->order))) return;
        found = true;
        out = {p, e.t > 0 ? r.origin + r.dir * e.t : r.origin, e.normal, e.t};
    };
    if (r.at_point) {
        b2AABB area = to_aabb(origin, origin);
        trees_->each_layer(mask, [&](const b2DynamicTree& tree) {
            query(tree, area, [&](ColliderProxy* p) {
                if (contains(*p, origin)) consider(p, {0, r.back()});
            });
        });
        return found;
    }
    if (r.dir.y == 0) {
        // The same exact test as through the tree, on every collider the tree could hand over
        // (the pad is wider than any rounding at the segment's ends); the closest hit, then the
        // lowest order, wins whatever order the candidates come in.
        constexpr float pad = 0.1f;
        const Vec2 end = r.end();
        const float x0 = std::min(r.origin.x, end.x), x1 = std::max(r.origin.x, end.x);
        for (LayerMask m = mask; m != 0; m &= m - 1) {
            XRow& row = trees_->rows[static_cast<std::size_t>(std::countr_zero(m))];
            row.each_meeting(x0, x1, r.origin.y, pad, [&](ColliderProxy* p) {
                Entry e;
                if (ray_shape(*p, r, e)) consider(p, e);
            });
        }
        return found;
    }
    // Beyond the best hit so far only ties can matter; the slack keeps them in reach.
    constexpr float slack = 1e-3f;
    auto reach = [&] { return found ? std::min(1.0f, (out.distance + slack) / r.length) : 1.0f; };
    trees_->each_layer(mask, [&](const b2DynamicTree& tree) {
        ray_cast(tree, r, reach(), [&](ColliderProxy* p) {
            Entry e;
            if (ray_shape(*p, r, e)) consider(p, e);
            return reach();
        });
    });
    return found;
}

void PhysicsWorld::raycast_all(Vec2 origin, Vec2 dir, float distance, LayerMask mask, std::vector<RayHit>& out) {
    Ray r;
    if (!make_ray(origin, dir, distance, r)) return;
    std::size_t first = out.size();
    if (r.at_point) {
        b2AABB area = to_aabb(origin, origin);
        trees_->each_layer(mask, [&](const b2DynamicTree& tree) {
            query(tree, area, [&](ColliderProxy* p) {
                if (contains(*p, origin)) out.push_back({p, origin, r.back(), 0});
            });
        });
    } else {
        trees_->each_layer(mask, [&](const b2DynamicTree& tree) {
            ray_cast(tree, r, 1.0f, [&](ColliderProxy* p) {
                Entry e;
                if (ray_shape(*p, r, e)) out.push_back({p, e.t > 0 ? r.origin + r.dir * e.t : r.origin, e.normal, e.t});
                return -1.0f;
            });
        });
    }
    sort_from(out, first);
}

void PhysicsWorld::circle_cast_all(Vec2 origin, float radius, Vec2 dir, float distance, LayerMask mask,
                                   std::vector<RayHit>& out) {
    Ray r;
    if (!make_ray(origin, dir, distance, r) || std::isnan(radius)) return;
    float R = std::min(std::max(radius, 0.0f), far_distance);
    std::size_t first = out.size();
    Vec2 end = r.at_point ? origin : r.end();
    Vec2 reach{R, R};
    b2AABB area = to_aabb(Vec2{std::min(origin.x, end.x), std::min(origin.y, end.y)} - reach,
                          Vec2{std::max(origin.x, end.x), std::max(origin.y, end.y)} + reach);
    trees_->each_layer(mask, [&](const b2DynamicTree& tree) {
        query(tree, area, [&](ColliderProxy* p) {
            if (overlaps_circle(*p, origin, R)) {
                out.push_back({p, origin, r.back(), 0});
                return;
            }
            Entry e;
            if (r.at_point || !sweep_shape(*p, r, R, e)) return;
            Vec2 centre = r.origin + r.dir * e.t;
            out.push_back({p, centre - e.normal * R, e.normal, e.t});
        });
    });
    sort_from(out, first);
}

void PhysicsWorld::overlap_circle_all(Vec2 centre, float radius, LayerMask mask, std::vector<ColliderProxy*>& out) {
    if (!finite(centre) || std::isnan(radius)) return;
    float R = std::min(std::max(radius, 0.0f), far_distance);
    std::size_t first = out.size();
    b2AABB area = to_aabb(centre - Vec2{R, R}, centre + Vec2{R, R});
    trees_->each_layer(mask, [&](const b2DynamicTree& tree) {
        query(tree, area, [&](ColliderProxy* p) {
            if (overlaps_circle(*p, centre, R)) out.push_back(p);
        });
    });
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->order < b->order; });
}

std::size_t PhysicsWorld::size() const { return size_; }

void PhysicsWorld::clear() {
    b2AABB everywhere = to_aabb(Vec2{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()},
                                Vec2{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()});
    for (const b2DynamicTree& tree : trees_->tree) {
        query(tree, everywhere, [](ColliderProxy* p) {
            p->in_world = false;
            p->tree = -1;
            p->tree_id = -1;
            p->row_slot = -1;
        });
    }
    trees_ = std::make_unique<Trees>();
    size_ = 0;
}

}  // namespace lw
