#pragma once
// World drawing components: sprites, line renderers, particle renderers and the camera.
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace lw {

class Sprite : public Component {
public:
    LW_CLONEABLE(Sprite)
    std::string sprite;          // asset name under assets/sprites, without ".svg"
    Vec2 size{1, 1};             // drawn size in world units before the object's scale
    Vec2 pivot{0.5f, 0.5f};      // the point of the sprite at the object's position; (0,0) bottom left
    Color color = Color::white();
    Color anim_color = Color::white();  // written by the animation player, multiplies color
    int order = 0;               // drawing order: larger on top
    bool flip_x = false;
    bool enabled = true;
    bool overlay = false;        // drawn over the user interface (touch feedback)

    // Where the window drew it at the last two ticks, so frames between ticks can interpolate.
    mutable Vec2 drawn_prev, drawn_last;
    mutable uint64_t drawn_tick = 0;

    // Shown again (a pooled object spawned anew, maybe in the tick it went back): where it stood
    // before is no place to draw it from, or it would streak across the field for a frame.
    void on_activated() override { drawn_tick = 0; }
};

// A polyline in world space; the dropping monster's thread.
class LineRenderer : public Component {
public:
    LW_CLONEABLE(LineRenderer)
    static constexpr int kMaxPoints = 8;
    std::array<Vec2, kMaxPoints> points{};
    int point_count = 2;
    float width = 0.03f;         // world units
    Color color = Color::rgba8(240, 240, 240, 220);
    int order = 0;
    bool enabled = true;
    void set_position(int index, Vec2 p) {
        if (index >= 0 && index < kMaxPoints) points[static_cast<size_t>(index)] = p;
    }
};

// A small burst of sprites flying out from the object, in game time. Restarts each time its
// object is activated (pooled effects).
class ParticleRenderer : public Component {
public:
    LW_CLONEABLE(ParticleRenderer)
    std::string sprite;
    int count = 8;
    float lifetime = 0.5f;
    float speed_min = 0.5f, speed_max = 1.5f;  // world units per second
    float size_start = 0.15f, size_end = 0.02f;
    Color color_start = Color::white();
    Color color_end = {1, 1, 1, 0};
    float gravity = -2.f;
    int order = 0;

    struct Particle {
        Vec2 pos, vel;
        float age = 0;
        float rotation = 0;
    };
    std::vector<Particle> particles;  // reserved once; reused by every burst
    ParticleRenderer() = default;
    ParticleRenderer(const ParticleRenderer&) = default;
    ~ParticleRenderer() override;
    void on_activated() override;
    void on_deactivated() override;
    void step(float dt);
    bool alive() const;
};

class Camera : public Component {
public:
    LW_CLONEABLE(Camera)
    float ortho_size = 3.6f;        // half the visible height in world units
    float min_half_width = 0;       // the view widens its height so at least this much shows sideways
    Color background = Color::rgba8(30, 30, 40);
    mutable Vec2 drawn_prev, drawn_last;
    mutable uint64_t drawn_tick = 0;

    static Camera* main();          // the first active camera of the scene
    // Half extents of the view for a screen of this size.
    Vec2 half_extents(Vec2 screen) const;
    Vec2 world_to_screen(Vec3 world, Vec2 screen) const;
    Vec3 screen_to_world(Vec2 pixels, Vec2 screen) const;
    // World units per pixel.
    float pixels_per_unit(Vec2 screen) const;
};

// Advances the particle renderers (registered with the engine by the runner).
void step_particles(float dt);

}  // namespace lw
