#include "platform/physics/physics.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/log.h"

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

namespace {

// Rays along x are most of what the battle asks: every projectile and every hero casts one each
// tick. Each layer keeps its colliders in rows ordered by the left edge of their bounds, one row
// per band of heights, a collider in each band its bounds touch (one or two), so a ray reads the
// row of its own height and meets the colliders standing at that height only, not those of the
// whole layer. Colliders that would sit in more than two bands, or are wide enough to stretch the
// window every ray looks back over, share one more row of the layer that every ray reads too.
//
// A ray walks its row nearest first and stops at the first collider that cannot hit nearer than
// the best hit so far, so its cost no longer depends on how many colliders stand further along.
// The rows copy the bounds, which a move updates in place; a row is put back in order (an
// insertion sort over nearly sorted data) only when a move, an add or a removal broke the order,
// at the next ray that reads it.
constexpr float band_height = 0.75f;
constexpr float outsize_width = 2 * band_height;
// Wider than any rounding between the copied bounds and the exact tests, which decide every hit.
constexpr float row_pad = 0.1f;

int32_t band_of(float y) { return static_cast<int32_t>(std::clamp(std::floor(y / band_height), -1e9f, 1e9f)); }

// The bounds a row keeps: a box's exactly as its exact test computes them, so that test can run
// on the copy; a circle's grown by the pad in height, since its test rounds differently.
struct RowBounds {
    float lo_x, hi_x, lo_y, hi_y;
    uint64_t order;
    bool box;
};

RowBounds row_bounds(const ColliderProxy& p) {
    if (p.kind == ColliderProxy::Circle) {
        const float r = radius_of(p);
        return {p.centre.x - r, p.centre.x + r, p.centre.y - r - row_pad, p.centre.y + r + row_pad, p.order, false};
    }
    const Vec2 h = half_size(p), lo = p.centre - h, hi = p.centre + h;
    return {lo.x, hi.x, lo.y, hi.y, p.order, true};
}

// Heights within a band, in 64 bins: a collider marks the bins from its bottom to its top, so a
// ray's bin is marked by every collider at its height (the same rounding on both sides keeps that
// exact) and a run of colliders that leaves it unmarked holds none a ray there could meet.
constexpr int height_bins = 64;
constexpr float bins_per_unit = height_bins / band_height;

int bin_of(float y, float band_lo) {
    return static_cast<int>(std::clamp(std::floor((y - band_lo) * bins_per_unit), 0.0f, float{height_bins - 1}));
}

struct XRow {
    struct Slot {
        float lo_x, hi_x, lo_y, hi_y;
        ColliderProxy* proxy;  // null once removed, until the row is next tidied
        uint64_t order;        // a copy: ties are many in a crowd, and the proxies lie far apart
        uint64_t bins;         // the height bins it covers in this row's band
        uint8_t height;        // its class of height in this row
        int32_t at;            // the index last written to the proxy
        uint8_t seat;          // which of the proxy's row slots this is
        bool box;
    };
    // A summary of a run of slots, so that a walk passes over a run at once where no slot in it
    // is at the ray's height, behind the ray, or able to beat a hit at the origin by order. In a
    // crowd a band holds the colliders of two lanes, and a ray between their heights, or one that
    // starts inside many colliders at once, would otherwise look at each of them.
    //
    // Within a run, the lowest order is kept for each class of height: colliders of one bottom and
    // one top, as a lane's crowd of one kind is. A ray that starts inside many colliders compares
    // only the classes at its height, so the lower orders of the lane beside it do not keep it
    // looking. The classes are found again whenever the row is tidied; colliders beyond the first
    // few heights share the last class, which every ray reads.
    static constexpr std::size_t run = 16;
    static constexpr int classes = 16, mixed = classes - 1;
    struct Run {
        uint64_t bins = 0;
        float right = 0;  // the furthest right edge
        uint16_t heights = 0;
        std::array<uint64_t, classes> lowest_order;
    };
    struct Height {
        float lo_y, hi_y;
    };
    std::vector<Slot> slots;
    std::vector<Run> runs;
    std::vector<Height> heights;
    float band_lo = 0;
    bool any_height = false;  // the outsize row: its colliders mark every bin
    float widest = 0;
    bool circles = false;  // whether any slot may be a circle, whose exact test rounds on its own
    bool untidy = false;
    std::size_t removed = 0;  // empty places since the last tidy

    uint64_t bins_of(const RowBounds& b) const {
        if (any_height) return ~uint64_t{0};
        const int lo = bin_of(b.lo_y, band_lo), hi = bin_of(b.hi_y, band_lo);
        const int n = hi - lo + 1;
        return n >= height_bins ? ~uint64_t{0} : ((uint64_t{1} << n) - 1) << lo;
    }
    uint8_t height_of(float lo_y, float hi_y) {
        for (std::size_t c = 0; c < heights.size(); ++c)
            if (heights[c].lo_y == lo_y && heights[c].hi_y == hi_y) return static_cast<uint8_t>(c);
        if (heights.size() == mixed) return mixed;
        heights.push_back({lo_y, hi_y});
        return static_cast<uint8_t>(heights.size() - 1);
    }
    // The classes a ray at height y may meet.
    uint16_t heights_at(float y) const {
        uint16_t m = uint16_t{1} << mixed;
        for (std::size_t c = 0; c < heights.size(); ++c)
            if (heights[c].lo_y <= y && y <= heights[c].hi_y) m |= static_cast<uint16_t>(1u << c);
        return m;
    }
    float right_of(std::size_t r) const {
        float right = -std::numeric_limits<float>::infinity();
        const std::size_t end = std::min(slots.size(), (r + 1) * run);
        for (std::size_t i = r * run; i < end; ++i) right = std::max(right, slots[i].hi_x);
        return right;
    }
    void sum_run(std::size_t r) {
        Run& sum = runs[r];
        sum.bins = 0;
        sum.right = -std::numeric_limits<float>::infinity();
        sum.heights = 0;
        sum.lowest_order.fill(std::numeric_limits<uint64_t>::max());
        const std::size_t end = std::min(slots.size(), (r + 1) * run);
        for (std::size_t i = r * run; i < end; ++i) {
            const Slot& s = slots[i];
            sum.bins |= s.bins;
            sum.right = std::max(sum.right, s.hi_x);
            sum.heights |= static_cast<uint16_t>(1u << s.height);
            sum.lowest_order[s.height] = std::min(sum.lowest_order[s.height], s.order);
        }
    }

    int32_t add(ColliderProxy* p, uint8_t seat, const RowBounds& b) {
        // Rays tidy a row before they read it; a row no ray reads would keep the places of every
        // collider that ever left it, growing for as long as colliders come and go (pooled shots
        // and effects do by the thousand). Tidied once half of it is empty places, the cost per
        // collider stays constant and so does the row's size.
        if (removed > slots.size() / 2 && removed >= run) tidy();
        const auto at = static_cast<int32_t>(slots.size());
        untidy = untidy || (!slots.empty() && slots.back().lo_x > b.lo_x);
        slots.push_back({b.lo_x, b.hi_x, b.lo_y, b.hi_y, p, b.order, bins_of(b), height_of(b.lo_y, b.hi_y), at, seat, b.box});
        widest = std::max(widest, b.hi_x - b.lo_x);
        circles = circles || !b.box;
        // The new slot ends its run: the run's summary takes it in as summing the run again would.
        const std::size_t r = static_cast<std::size_t>(at) / run;
        if (r < runs.size()) {
            Run& sum = runs[r];
            const Slot& s = slots.back();
            sum.bins |= s.bins;
            sum.right = std::max(sum.right, s.hi_x);
            sum.heights |= static_cast<uint16_t>(1u << s.height);
            sum.lowest_order[s.height] = std::min(sum.lowest_order[s.height], s.order);
        } else {
            runs.resize(r + 1);
            sum_run(r);
        }
        return at;
    }
    void remove(int32_t at) {
        slots[static_cast<std::size_t>(at)].proxy = nullptr;
        ++removed;
        untidy = true;
    }
    void update(int32_t at, const RowBounds& b) {
        const auto i = static_cast<std::size_t>(at);
        Slot& s = slots[i];
        // A collider walking along its lane changes its edges along x only; its run then needs
        // only its furthest right edge kept, found again when it was this one's and went left.
        const uint8_t was_height = s.height;
        const float was_right = s.hi_x;
        bool along = s.lo_y == b.lo_y && s.hi_y == b.hi_y && s.order == b.order && s.box == b.box;
        if (s.height == mixed || heights[s.height].lo_y != b.lo_y || heights[s.height].hi_y != b.hi_y)
            s.height = height_of(b.lo_y, b.hi_y);
        along = along && s.height == was_height;
        s.lo_x = b.lo_x;
        s.hi_x = b.hi_x;
        s.lo_y = b.lo_y;
        s.hi_y = b.hi_y;
        s.order = b.order;
        s.bins = bins_of(b);
        s.box = b.box;
        widest = std::max(widest, b.hi_x - b.lo_x);
        circles = circles || !b.box;
        untidy = untidy || (i > 0 && slots[i - 1].lo_x > b.lo_x) || (i + 1 < slots.size() && slots[i + 1].lo_x < b.lo_x);
        if (untidy) return;
        Run& u = runs[i / run];
        if (!along)
            sum_run(i / run);
        else if (b.hi_x >= u.right)
            u.right = b.hi_x;
        else if (was_right == u.right)
            u.right = right_of(i / run);
    }
    void tidy() {
        std::size_t n = 0;
        for (const Slot& s : slots)
            if (s.proxy != nullptr) slots[n++] = s;
        slots.resize(n);
        removed = 0;
        for (std::size_t i = 1; i < n; ++i) {
            const Slot s = slots[i];
            std::size_t j = i;
            for (; j > 0 && slots[j - 1].lo_x > s.lo_x; --j) slots[j] = slots[j - 1];
            slots[j] = s;
        }
        widest = 0;
        circles = false;
        heights.clear();
        for (std::size_t i = 0; i < n; ++i) {
            Slot& s = slots[i];
            s.height = height_of(s.lo_y, s.hi_y);
            widest = std::max(widest, s.hi_x - s.lo_x);
            circles = circles || !s.box;
            if (s.at == static_cast<int32_t>(i)) continue;
            s.at = static_cast<int32_t>(i);
            s.proxy->row_slot[s.seat] = s.at;
        }
        runs.resize((n + run - 1) / run);
        for (std::size_t r = 0; r < runs.size(); ++r) sum_run(r);
        untidy = false;
    }

    // Hands every collider of the row that the ray at its height may hit, and not beyond the best
    // hit so far, to test, nearest first. Along +x the slots run by left edge, which bounds the
    // distance from below: exactly for a box, whose test subtracts the same numbers, within the pad
    // for a circle. Along -x the left edge plus the widest bounds the right edge. The stop is
    // strict: a collider at exactly the best distance may still win by a lower order. A run is
    // passed over whole when none of it covers the ray's height bin or class, all of it ends short
    // of where the ray could still hit, or the best hit is at the origin and none of it at the
    // ray's height comes earlier.
    template <class Test>
    void walk(const Ray& r, const bool& found, const RayHit& best, const uint64_t& best_order, Test&& test) {
        if (untidy) tidy();
        const float ox = r.origin.x, y = r.origin.y;
        // Worked out at the first run the walk meets: most rays in a thin crowd meet none.
        uint64_t bit = 0;
        uint16_t at_height = 0;
        auto pass = [&](std::size_t i, float reach) {
            if (bit == 0) {
                bit = any_height ? ~uint64_t{0} : uint64_t{1} << bin_of(y, band_lo);
                at_height = heights_at(y);
            }
            const Run& u = runs[i / run];
            if ((u.bins & bit) == 0 || u.right + row_pad < reach) return true;
            uint16_t meet = u.heights & at_height;
            if (meet == 0) return true;
            if (!found || best.distance != 0) return false;
            for (; meet != 0; meet &= static_cast<uint16_t>(meet - 1))
                if (u.lowest_order[static_cast<std::size_t>(std::countr_zero(meet))] < best_order) return false;
            return true;
        };
        const std::size_t n = slots.size();
        if (r.dir.x > 0) {
            const float stop_pad = circles ? row_pad : 0;
            auto it = std::lower_bound(slots.begin(), slots.end(), ox - row_pad - widest,
                                       [](const Slot& s, float x) { return s.lo_x < x; });
            for (auto i = static_cast<std::size_t>(it - slots.begin()); i < n;) {
                const Slot& s = slots[i];
                if (s.lo_x - ox > (found ? best.distance : r.length) + stop_pad) break;
                if ((i % run == 0 || i == static_cast<std::size_t>(it - slots.begin())) && pass(i, ox)) {
                    i = (i / run + 1) * run;
                    continue;
                }
                ++i;
                if (s.hi_x + (s.box ? 0 : row_pad) < ox || s.lo_y > y || s.hi_y < y) continue;
                test(s);
            }
            return;
        }
        const float end_x = r.end().x;
        auto it = std::upper_bound(slots.begin(), slots.end(), ox + row_pad,
                                   [](float x, const Slot& s) { return x < s.lo_x; });
        const auto top = static_cast<std::size_t>(it - slots.begin());
        for (std::size_t i = top; i > 0;) {
            const Slot& s = slots[i - 1];
            const float reach = found ? ox - best.distance : end_x;
            if (s.lo_x + widest + row_pad < reach) break;
            if ((i % run == 0 || i == top) && pass(i - 1, reach)) {
                i = (i - 1) / run * run;
                continue;
            }
            --i;
            if (s.hi_x + row_pad < reach || s.lo_y > y || s.hi_y < y) continue;
            test(s);
        }
    }
};

// A layer's rows: one per height band that ever held a collider, by band, and the outsize row.
struct LayerRows {
    std::vector<int32_t> keys;
    std::vector<XRow> bands;
    XRow outsize = outsize_row();

    static XRow outsize_row() {
        XRow row;
        row.any_height = true;
        return row;
    }
    XRow* find(int32_t band) {
        auto it = std::lower_bound(keys.begin(), keys.end(), band);
        return it != keys.end() && *it == band ? &bands[static_cast<std::size_t>(it - keys.begin())] : nullptr;
    }
    XRow& make(int32_t band) {
        auto it = std::lower_bound(keys.begin(), keys.end(), band);
        const auto i = it - keys.begin();
        if (it == keys.end() || *it != band) {
            keys.insert(it, band);
            bands.insert(bands.begin() + i, XRow{});
            bands[static_cast<std::size_t>(i)].band_lo = static_cast<float>(band) * band_height;
        }
        return bands[static_cast<std::size_t>(i)];
    }
    XRow& row_of(const ColliderProxy& p, int i) { return p.row_outsize ? outsize : *find(p.row_band + i); }
};

// Where a collider belongs in its layer's rows.
struct RowPlace {
    int32_t band = 0;
    int8_t count = 1;
    bool outsize = true;
    bool operator==(const RowPlace&) const = default;
};

RowPlace row_place(const RowBounds& b) {
    const int32_t lo = band_of(b.lo_y), hi = band_of(b.hi_y);
    if (int64_t{hi} - lo > 1 || b.hi_x - b.lo_x > outsize_width) return {};
    return {lo, static_cast<int8_t>(hi - lo + 1), false};
}

}  // namespace

struct PhysicsWorld::Trees {
    std::array<b2DynamicTree, Layers::max_layers + 1> tree;
    std::array<LayerRows, Layers::max_layers> rows;

    void enter_rows(ColliderProxy* p, const RowBounds& b, const RowPlace& place) {
        LayerRows& layer = rows[static_cast<std::size_t>(p->layer)];
        p->row_band = place.band;
        p->row_count = place.count;
        p->row_outsize = place.outsize;
        for (int i = 0; i < place.count; ++i) {
            XRow& row = place.outsize ? layer.outsize : layer.make(place.band + i);
            p->row_slot[i] = row.add(p, static_cast<uint8_t>(i), b);
        }
    }
    void leave_rows(ColliderProxy* p) {
        LayerRows& layer = rows[static_cast<std::size_t>(p->tree)];
        for (int i = 0; i < p->row_count; ++i) layer.row_of(*p, i).remove(p->row_slot[i]);
        p->row_count = 0;
        p->row_slot[0] = p->row_slot[1] = -1;
    }
    // Same layer, new bounds: in place while it stays in the same rows.
    void move_in_rows(ColliderProxy* p) {
        const RowBounds b = row_bounds(*p);
        const RowPlace place = row_place(b);
        if (place != RowPlace{p->row_band, p->row_count, p->row_outsize}) {
            leave_rows(p);
            enter_rows(p, b, place);
            return;
        }
        LayerRows& layer = rows[static_cast<std::size_t>(p->tree)];
        for (int i = 0; i < p->row_count; ++i) layer.row_of(*p, i).update(p->row_slot[i], b);
    }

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
        const RowBounds b = row_bounds(*p);
        trees_->enter_rows(p, b, row_place(b));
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
    if (p->row_count > 0) trees_->leave_rows(p);
    trees_->tree[static_cast<std::size_t>(p->tree)].DestroyProxy(p->tree_id);
    p->tree = -1;
    p->tree_id = -1;
}

std::size_t PhysicsWorld::row_places() const {
    std::size_t n = 0;
    for (const LayerRows& layer : trees_->rows) {
        n += layer.outsize.slots.size();
        for (const XRow& row : layer.bands) n += row.slots.size();
    }
    return n;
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
        trees_->move_in_rows(p);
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
        // The same exact tests as through the tree, on every collider the tree could hand over that
        // may hit nearer; the closest hit, then the lowest order, wins whatever order they come in.
        uint64_t best_order = 0;
        auto offer = [&](const XRow::Slot& s, const Entry& e) {
            if (found && (e.t > out.distance || (e.t == out.distance && s.order >= best_order))) return;
            found = true;
            best_order = s.order;
            out = {s.proxy, e.t > 0 ? r.origin + r.dir * e.t : r.origin, e.normal, e.t};
        };
        auto test = [&](const XRow::Slot& s) {
            // In a crowd most rays start inside boxes, which the box test would put at 0, against
            // the direction; the walk has checked the height already.
            if (s.box && s.lo_x <= r.origin.x && r.origin.x <= s.hi_x) return offer(s, {0, r.back()});
            Entry e;
            if (s.box ? ray_box(r, {s.lo_x, s.lo_y}, {s.hi_x, s.hi_y}, e) : ray_shape(*s.proxy, r, e)) offer(s, e);
        };
        const int32_t band = band_of(r.origin.y);
        for (LayerMask m = mask; m != 0; m &= m - 1) {
            LayerRows& layer = trees_->rows[static_cast<std::size_t>(std::countr_zero(m))];
            if (XRow* row = layer.find(band)) row->walk(r, found, out, best_order, test);
            layer.outsize.walk(r, found, out, best_order, test);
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
            p->row_count = 0;
            p->row_slot[0] = p->row_slot[1] = -1;
        });
    }
    trees_ = std::make_unique<Trees>();
    size_ = 0;
}

}  // namespace lw
