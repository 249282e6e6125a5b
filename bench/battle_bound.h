#pragma once
// The bound of a stress battle: the same work as the game's tick, written as plain loops over
// arrays with nothing but the numbers each step needs, so the game's figure can be set against
// what the work itself costs. Per tick: every monster moves along its lane, asks a ray along its
// lane for the nearest hero ahead and samples a three-track animation (offset, rotation, scale);
// every hero asks a ray for the nearest monster and samples its own three tracks; every shot moves
// and asks a ray over its step against its lane's row; each lane's row is kept sorted by left
// edge. In the striking battle a shot that meets a monster strikes it, leaves a spark (a
// two-track animation of scale and colour that ends after 0.35 s) and is fired again from the
// left, as the game's volley does; the sparks that end leave. Shots that leave the field are
// fired again from the left too.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace lw::bound {

inline constexpr std::array<float, 6> kLaneY{1.35f, 0.68f, 0.01f, -0.66f, -1.32f, -2.00f};
inline constexpr std::array<float, 8> kCellX{-1.45f, -0.75f, -0.05f, 0.65f, 1.35f, 2.05f, 2.75f, 3.45f};
inline constexpr float kDt = 0.01f;
inline constexpr float kHalfWidth = 0.2f;              // a combatant's box
inline constexpr float kBoxBottom = -0.05f, kBoxTop = 0.57f;  // above its lane
inline constexpr float kShotSpeed = 7.0f, kFieldRight = 12.f, kFieldLeft = -6.5f;
inline constexpr float kSparkLength = 0.35f;
inline constexpr float kShotReach = 0.2f;  // how far ahead a shot's ray looks
// Where each of the six kinds stops, before the heroes' front cell (3.45): the melee kinds within
// a blow of it, the two that shoot further back, each spread over half a unit as the game's crowd
// stands after its warm-up (most of a lane between 4.0 and 4.7, the shooters about 6).
inline constexpr std::array<float, 6> kStandAt{4.0f, 4.05f, 4.1f, 5.9f, 5.4f, 4.2f};

// A track of keys sampled with a cursor kept from the last tick, as the game's tracks are.
struct Track {
    std::vector<float> t, v;
    float sample(float time, uint32_t& cursor) const {
        if (time < t[cursor]) cursor = 0;
        while (cursor + 2 < t.size() && t[cursor + 1] <= time) ++cursor;
        const float f = std::clamp((time - t[cursor]) / (t[cursor + 1] - t[cursor]), 0.f, 1.f);
        return v[cursor] + (v[cursor + 1] - v[cursor]) * f;
    }
};

class Battle {
public:
    Battle(int monsters, bool strikes, float shot_height)
        : strikes_(strikes), shot_height_(shot_height) {
        walk_[0] = {{0, 0.2f, 0.4f, 0.6f, 0.8f}, {0, 0.03f, 0, 0.03f, 0}};
        walk_[1] = {{0, 0.4f, 0.8f}, {-4, 4, -4}};
        walk_[2] = {{0, 0.2f, 0.4f, 0.6f, 0.8f}, {1, 1.04f, 1, 1.04f, 1}};
        spark_scale_ = {{0, 0.12f, 0.35f}, {0.5f, 1.1f, 1.25f}};
        spark_alpha_ = {{0, 0.14f, 0.35f}, {1, 1, 0}};
        const int per_lane = monsters / 6;
        for (int lane = 0; lane < 6; ++lane) {
            for (int col = 0; col < 8; ++col) add_combatant(heroes_, kCellX[static_cast<size_t>(col)], lane, 0.f);
            for (int i = 0; i < per_lane; ++i)
                add_combatant(monsters_, 4.3f + static_cast<float>(i) * 7.0f / static_cast<float>(per_lane), lane,
                              0.2f + 0.025f * static_cast<float>(i % 7),  // the crowd's walking speeds
                              kStandAt[static_cast<size_t>((lane + i) % 6)] + 0.05f * static_cast<float>(i % 11));
        }
        for (int lane = 0; lane < 6; ++lane) {
            rows_[static_cast<size_t>(lane)].slots.reserve(static_cast<size_t>(per_lane));
            hero_rows_[static_cast<size_t>(lane)].reserve(8);
        }
        for (uint32_t i = 0; i < monsters_.x.size(); ++i) rows_[monsters_.lane[i]].slots.push_back({monsters_.x[i] - kHalfWidth, i});
        for (uint32_t i = 0; i < heroes_.x.size(); ++i) hero_rows_[heroes_.lane[i]].push_back({heroes_.x[i] - kHalfWidth, i});
        const int shots = 2000 * monsters / 600;
        shot_x_.resize(static_cast<size_t>(shots));
        shot_lane_.resize(static_cast<size_t>(shots));
        for (int i = 0; i < shots; ++i) {
            shot_lane_[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 6);
            shot_x_[static_cast<size_t>(i)] = kFieldLeft + static_cast<float>(i % 160) * 0.11f;
        }
        const size_t spark_room = static_cast<size_t>(shots) * 40;
        spark_x_.reserve(spark_room);
        spark_y_.reserve(spark_room);
        spark_t_.reserve(spark_room);
        spark_cursor_.reserve(spark_room);
        spark_scale_out_.reserve(spark_room);
        spark_alpha_out_.reserve(spark_room);
    }

    void tick() {
        step_combatants(monsters_, -1);
        step_combatants(heroes_, 0);
        for (Row& row : rows_) keep_sorted(row, monsters_);
        // Rays: heroes at the nearest monster ahead, monsters at the nearest hero behind them.
        for (uint32_t i = 0; i < heroes_.x.size(); ++i)
            heroes_.target[i] = ray(rows_[heroes_.lane[i]], monsters_, heroes_.x[i], 10.f, heroes_.y[i] + 0.3f);
        for (uint32_t i = 0; i < monsters_.x.size(); ++i)
            monsters_.target[i] = ray_back(hero_rows_[monsters_.lane[i]], monsters_.x[i], 0.4f);
        for (size_t i = 0; i < shot_x_.size(); ++i) {
            const uint8_t lane = shot_lane_[i];
            const float y = kLaneY[lane] + shot_height_;
            shot_x_[i] += kShotSpeed * kDt;
            const uint32_t hit = ray(rows_[lane], monsters_, shot_x_[i], kShotReach, y);
            if (hit != kNone) {
                monsters_.health[hit] -= 1;
                if (strikes_) spawn_spark(monsters_.x[hit], y);
                shot_x_[i] = kFieldLeft + static_cast<float>(i % 160) * 0.11f;
            } else if (shot_x_[i] > kFieldRight) {
                shot_x_[i] = kFieldLeft + static_cast<float>(i % 160) * 0.11f;
            }
        }
        step_sparks();
    }

    size_t sparks() const { return spark_t_.size(); }
    int64_t checksum() const {
        int64_t s = 0;
        for (uint32_t i = 0; i < monsters_.x.size(); ++i) s += monsters_.health[i] + monsters_.target[i];
        return s + static_cast<int64_t>(spark_t_.size());
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Combatants {
        std::vector<float> x, y, speed, stand_at, time, offset, rotation, scale;
        std::vector<std::array<uint32_t, 3>> cursor;
        std::vector<uint8_t> lane;
        std::vector<uint32_t> target;
        std::vector<int32_t> health;
    };
    struct Slot {
        float left;
        uint32_t id;
    };
    struct Row {
        std::vector<Slot> slots;  // by left edge
        float bottom = 0, top = 0;
    };

    static void add_combatant(Combatants& c, float x, int lane, float speed, float stand_at = -1e9f) {
        c.x.push_back(x);
        c.stand_at.push_back(stand_at);
        c.y.push_back(kLaneY[static_cast<size_t>(lane)]);
        c.speed.push_back(speed);
        c.time.push_back(static_cast<float>(c.x.size() % 80) * 0.01f);
        c.offset.push_back(0);
        c.rotation.push_back(0);
        c.scale.push_back(1);
        c.cursor.push_back({0, 0, 0});
        c.lane.push_back(static_cast<uint8_t>(lane));
        c.target.push_back(kNone);
        c.health.push_back(1'000'000'000);
    }

    void step_combatants(Combatants& c, float direction) {
        for (size_t i = 0; i < c.x.size(); ++i) {
            // Monsters walk up to the heroes' front cell and stand there, as the game's crowd
            // presses against the heroes who cannot fall.
            c.x[i] = std::max(c.x[i] + direction * c.speed[i] * kDt, c.stand_at[i]);
            float t = c.time[i] + kDt;
            if (t >= 0.8f) t -= 0.8f;
            c.time[i] = t;
            c.offset[i] = walk_[0].sample(t, c.cursor[i][0]);
            c.rotation[i] = walk_[1].sample(t, c.cursor[i][1]);
            c.scale[i] = walk_[2].sample(t, c.cursor[i][2]);
        }
    }

    // Insertion sort of a row that moves keeps it nearly sorted; an element that went round moves
    // once across it.
    static void keep_sorted(Row& r, const Combatants& c) {
        std::vector<Slot>& row = r.slots;
        r.bottom = 1e9f;
        r.top = -1e9f;
        for (Slot& s : row) {
            s.left = c.x[s.id] - kHalfWidth;
            r.bottom = std::min(r.bottom, c.y[s.id] + kBoxBottom);
            r.top = std::max(r.top, c.y[s.id] + kBoxTop);
        }
        for (size_t i = 1; i < row.size(); ++i) {
            const Slot s = row[i];
            size_t j = i;
            for (; j > 0 && row[j - 1].left > s.left; --j) row[j] = row[j - 1];
            row[j] = s;
        }
    }

    // The first box of the row that a ray from x along +x meets within length, at height y. A ray
    // starting inside a box does not meet it (as the game's rays); a ray above or below every box
    // of the row is answered by the row's band of heights alone.
    static uint32_t ray(const Row& row, const Combatants& c, float x, float length, float y) {
        if (y < row.bottom || y > row.top) return kNone;
        auto it = std::lower_bound(row.slots.begin(), row.slots.end(), x, [](const Slot& s, float v) { return s.left < v; });
        for (; it != row.slots.end() && it->left - x <= length; ++it) {
            const uint32_t id = it->id;
            if (y >= c.y[id] + kBoxBottom && y <= c.y[id] + kBoxTop) return id;  // nearest first
        }
        return kNone;
    }

    static uint32_t ray_back(const std::vector<Slot>& row, float x, float length) {
        uint32_t best = kNone;
        float best_d = length;
        for (const Slot& s : row) {  // the lane's eight heroes
            const float d = x - (s.left + 2 * kHalfWidth);
            if (d >= 0 && d < best_d) {
                best_d = d;
                best = s.id;
            }
        }
        return best;
    }

    void spawn_spark(float x, float y) {
        spark_x_.push_back(x);
        spark_y_.push_back(y);
        spark_t_.push_back(0);
        spark_cursor_.push_back({0, 0});
        spark_scale_out_.push_back(0.5f);
        spark_alpha_out_.push_back(1);
    }

    void step_sparks() {
        for (size_t i = 0; i < spark_t_.size();) {
            const float t = spark_t_[i] + kDt;
            if (t >= kSparkLength) {  // ends: the last takes its place
                const size_t last = spark_t_.size() - 1;
                spark_x_[i] = spark_x_[last];
                spark_y_[i] = spark_y_[last];
                spark_t_[i] = spark_t_[last];
                spark_cursor_[i] = spark_cursor_[last];
                spark_scale_out_[i] = spark_scale_out_[last];
                spark_alpha_out_[i] = spark_alpha_out_[last];
                spark_x_.pop_back();
                spark_y_.pop_back();
                spark_t_.pop_back();
                spark_cursor_.pop_back();
                spark_scale_out_.pop_back();
                spark_alpha_out_.pop_back();
                continue;
            }
            spark_t_[i] = t;
            spark_scale_out_[i] = spark_scale_.sample(t, spark_cursor_[i][0]);
            spark_alpha_out_[i] = spark_alpha_.sample(t, spark_cursor_[i][1]);
            ++i;
        }
    }

    bool strikes_;
    float shot_height_;
    std::array<Track, 3> walk_;
    Track spark_scale_, spark_alpha_;
    Combatants monsters_, heroes_;
    std::array<Row, 6> rows_;
    std::array<std::vector<Slot>, 6> hero_rows_;
    std::vector<float> shot_x_;
    std::vector<uint8_t> shot_lane_;
    std::vector<float> spark_x_, spark_y_, spark_t_, spark_scale_out_, spark_alpha_out_;
    std::vector<std::array<uint32_t, 2>> spark_cursor_;
};

}  // namespace lw::bound
