/*
 * Builds the two message templates and times the life of each copy. Enabling a copy looks up its
 * text and starts a routine that waits for the length of the current clip, then despawns it.
 * Callers set the words after spawning, since SetText writes through the handle that on_enable
 * fills.
 */
#include "command/FloatingText.h"

#include "foundation/SmartPool.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {
constexpr const char* kTemplateName = "txt_floating";
constexpr const char* kGoldTemplateName = "txt_gold";

Object* build_template(const char* name, float font_size, Color colour, Vec2 box) {
    // Templates are looked up by name, so a later call gets the first build back and its other
    // arguments have no effect.
    if (Object* existing = Engine::find_template(name)) return existing;
    Object* t = Engine::create_template(name);
    t->add<UIRect>(box);
    auto* text = t->add<Text>();
    text->font_size = font_size;
    text->color = colour;
    text->outline = Color::rgba8(40, 18, 8, 240);
    // The message at size 44 gets an outline of 4, the gold text at size 26 one of 3.
    text->outline_width = font_size > 30 ? 4 : 3;
    auto* anim = t->add<Animator>();
    anim->controller = Animations::get("floating_text");
    if (!anim->controller) Log::warning("The animation \"floating_text\" is not loaded; floating texts vanish at once");
    auto* ft = t->add<FloatingText>();
    ft->animator = anim;
    return t;
}
}  // namespace

void FloatingText::on_enable() {
    Animator* a = animator.get();
    if (!a) return;
    damageText = a->object().get<Text>();
    // The animator was enabled first (it comes before this on the object), so it already plays
    // its default clip from the start.
    start_routine(_despawnAfter(a->current_clip_length()));
}

Routine FloatingText::_despawnAfter(float lifetime) {
    co_await wait(lifetime);
    SmartPool::Despawn(&object());
}

// Points both handles at the clone's own parts; otherwise a copy would keep those of the object it
// was cloned from.
void FloatingText::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(animator);
    m(damageText);
}

void FloatingText::SetText(std::string_view text) {
    if (Text* t = damageText.get()) t->text = text;
}

Object* FloatingText::make_template() { return build_template(kTemplateName, 44, Color::rgba8(255, 224, 96), {1000, 80}); }

Object* FloatingText::make_gold_template() {
    return build_template(kGoldTemplateName, 26, Color::rgba8(255, 214, 64), {160, 40});
}

}  // namespace lw
