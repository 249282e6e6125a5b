// The effects: sprites and particle bursts shown for a moment (a hit, a death, a wall falling).
#include <memory>

#include "audio/Disable_Animation.h"
#include "audio/Disable_Particle.h"
#include "content/TemplateParts.h"
#include "platform/anim/animation.h"

namespace lw::templates {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kEffectCopiesShown = 65536;

bool ends_itself(const AnimationController& c) {
    // Follows the chain of states from the default one; an effect returns to the pool when one of
    // them calls DisableObj.
    const AnimationClip* clip = c.find(c.default_state);
    for (size_t steps = 0; clip && steps <= c.states.size(); ++steps) {
        for (const auto& e : clip->events)
            if (e.name == "DisableObj") return true;
        if (clip->loop || clip->next.empty()) return false;
        clip = c.find(clip->next);
    }
    return false;
}

}  // namespace

void build_effect(const fs::path& assets, TemplateFile& t) {
    const ContentNode n(t.j, t.file);
    if (n.has("sprite")) add_sprite(assets, t.obj, n, {0.5f, 0.5f}, {0.5f, 0.5f});
    if (n.has("particle")) {
        const ContentNode p = n["particle"].object();
        auto* pr = t.obj->add<ParticleRenderer>();
        pr->sprite = checked_sprite(assets, p, "sprite");
        pr->count = p.integer_or("count", 1, 64, 8);
        pr->lifetime = static_cast<float>(p.number_or("lifetime", 0.05, 10, 0.5));
        pr->speed_min = static_cast<float>(p.number_or("speed_min", 0, 20, 0.5));
        pr->speed_max = static_cast<float>(p.number_or("speed_max", pr->speed_min, 20, 1.5));
        pr->size_start = static_cast<float>(p.number_or("size_start", 0, 5, 0.15));
        pr->size_end = static_cast<float>(p.number_or("size_end", 0, 5, 0.02));
        pr->color_start = read_color(p, "color_start", Color::white());
        pr->color_end = read_color(p, "color_end", {1, 1, 1, 0});
        pr->gravity = static_cast<float>(p.number_or("gravity", -50, 50, -2));
    }
    if (!n.has("sprite") && !n.has("particle")) n.fail("an effect needs a \"sprite\" or a \"particle\" burst to show");
    std::shared_ptr<const AnimationController> anim;
    if (n.has("animation")) {
        anim = checked_controller(assets, n, "animation");
        t.obj->add<Animator>()->controller = anim;
    }
    const bool persistent = n.boolean_or("persistent", false);
    if (persistent) return;
    // An effect that ends by itself is only seen, never counted: past this many of one kind at
    // once (far more than a crowded field can show apart) the oldest gives its place to the new
    // one, so a burst of hits never makes more copies than that.
    t.obj->set_pooled_alive_cap(kEffectCopiesShown);
    if (n.has("lifetime")) {
        t.obj->add<Disable_Particle>()->time = static_cast<float>(n.number("lifetime", 0.01, 60));
    } else if (anim && ends_itself(*anim)) {
        t.obj->add<Disable_Animation>();
    } else {
        n.fail("an effect goes back to the pool: give it a \"lifetime\", an animation whose clips end in a "
               "DisableObj event, or mark it \"persistent\"");
    }
}

}  // namespace lw::templates
