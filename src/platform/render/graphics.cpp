/*
 * Runs particle bursts and maps points between the world and the screen. Activating a particle
 * renderer refills its burst and enters it in a shared list; step_particles advances the listed
 * ones and drops those inactive or burnt out. Both camera mappings take their scale from the
 * view's half extents.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace lw {

namespace {
std::vector<ParticleRenderer*>& live_emitters() {
    static std::vector<ParticleRenderer*> v;
    return v;
}
}  // namespace

void ParticleRenderer::on_activated() {
    if (particles.capacity() < static_cast<size_t>(count)) particles.reserve(static_cast<size_t>(count));
    particles.clear();
    auto& rng = Random::presentation();
    for (int i = 0; i < count; ++i) {
        float angle = rng.range(0.f, 6.2831853f);
        float speed = rng.range(speed_min, speed_max);
        particles.push_back({{0, 0}, {std::cos(angle) * speed, std::sin(angle) * speed}, 0, rng.range(0.f, 360.f)});
    }
    auto& live = live_emitters();
    // A burst restarted while still listed must not be entered twice, or it would step twice per
    // call.
    if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

// The list holds raw pointers, so a renderer must leave it before its memory goes.
ParticleRenderer::~ParticleRenderer() { on_deactivated(); }

void ParticleRenderer::on_deactivated() {
    auto& live = live_emitters();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ParticleRenderer::step(float dt) {
    for (auto& p : particles) {
        p.age += dt;
        // Velocity changes first, so the position moves by this step's new speed.
        p.vel.y += gravity * dt;
        p.pos += p.vel * dt;
    }
}

bool ParticleRenderer::alive() const {
    for (auto& p : particles)
        if (p.age < lifetime) return true;
    return false;
}

void step_particles(float dt) {
    auto& live = live_emitters();
    for (size_t i = 0; i < live.size();) {
        ParticleRenderer* e = live[i];
        if (!e->object().active_in_hierarchy() || !e->alive()) {
            // The last entry fills the gap and i stays put, so that entry is checked next.
            live[i] = live.back();
            live.pop_back();
            continue;
        }
        e->step(dt);
        ++i;
    }
}

Camera* Camera::main() {
    for (Object* r : Engine::roots()) {
        if (!r->active_in_hierarchy()) continue;
        if (auto* c = r->get_in_children<Camera>()) return c;
    }
    return nullptr;
}

Vec2 Camera::half_extents(Vec2 screen) const {
    float aspect = screen.y > 0 ? screen.x / screen.y : 16.f / 9.f;
    float half_h = ortho_size;
    // On a 720 by 1280 screen (aspect 0.5625), ortho_size 3.6 and min_half_width 3.6 raise half_h
    // to 6.4.
    if (half_h * aspect < min_half_width) half_h = min_half_width / aspect;
    return {half_h * aspect, half_h};
}

float Camera::pixels_per_unit(Vec2 screen) const { return screen.y / (2 * half_extents(screen).y); }

Vec2 Camera::world_to_screen(Vec3 world, Vec2 screen) const {
    Vec3 c = object().position();
    float ppu = pixels_per_unit(screen);
    // World y points up and screen y down, hence the minus.
    return {screen.x / 2 + (world.x - c.x) * ppu, screen.y / 2 - (world.y - c.y) * ppu};
}

Vec3 Camera::screen_to_world(Vec2 px, Vec2 screen) const {
    Vec3 c = object().position();
    float ppu = pixels_per_unit(screen);
    return {c.x + (px.x - screen.x / 2) / ppu, c.y - (px.y - screen.y / 2) / ppu, 0};
}

}  // namespace lw
