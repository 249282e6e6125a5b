/*
 * Supplies the readers and lookups shared by the template builders, the catalogs and the levels.
 * The simple readers return a fallback for a missing key, while the checked ones fail at the JSON
 * key when a sprite, controller or template does not exist. Sprites are checked on disk and
 * controllers among the loaded animations. Template lookups need the name index, and their objects
 * exist only after the build pass.
 */
#include "content/TemplateParts.h"

#include "platform/anim/animation.h"

namespace lw::templates {

namespace fs = std::filesystem;

// Both numbers share the same limits. The fallback is returned as given, without being held to
// them.
Vec2 read_vec2(const ContentNode& n, std::string_view key, Vec2 fallback, double min, double max) {
    auto v = n.get(key);
    if (!v) return fallback;
    const auto xy = v->numbers<2>(min, max);
    return {static_cast<float>(xy[0]), static_cast<float>(xy[1])};
}

Color read_color(const ContentNode& n, std::string_view key, Color fallback) {
    auto v = n.get(key);
    if (!v) return fallback;
    // Four channels, each from 0 to 1, so an opaque red is 1, 0, 0, 1 and not 255-based.
    const auto c = v->numbers<4>(0, 1);
    return {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])};
}

// A file name holds at most 255 bytes: with ".svg" after it, a sprite's name holds 251.
constexpr size_t kMaxSpriteName = 251;

// Asked without throwing: a name the file system cannot take (too long, a character it refuses)
// is simply no sprite, and the caller says why.
bool sprite_exists(const fs::path& assets, const std::string& name) {
    const fs::path dir = assets / "sprites";
    std::error_code ec;
    // An error from the file system counts as false here. The .png is tried only when there is no
    // .svg.
    return fs::exists(dir / (name + ".svg"), ec) || fs::exists(dir / (name + ".png"), ec);
}

// Call it only for a name already found faulty: it tests nothing on disk, and its last return
// assumes the file is missing. Length comes first, so an overlong name is reported by its size and
// not repeated in the message.
std::string sprite_name_fault(const std::string& name) {
    if (name.size() > kMaxSpriteName)
        return "is a sprite name of " + std::to_string(name.size()) + " characters, longer than the " +
               std::to_string(kMaxSpriteName) + " a sprite's file name can hold";
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return "names the sprite \"" + name + "\", but a sprite's name is a file name in the sprites folder, with no / in it";
    return "no sprite named \"" + name + "\" in the sprites folder";
}

std::string checked_sprite(const fs::path& assets, const ContentNode& n, std::string_view key) {
    std::string name = n.text(key);
    if (name.size() > kMaxSpriteName || !sprite_exists(assets, name)) n.fail(key, sprite_name_fault(name));
    return name;
}

std::shared_ptr<const AnimationController> checked_controller(const fs::path& assets, const ContentNode& n, std::string_view key) {
    const std::string name = n.text(key);
    auto c = Animations::get(name);
    if (!c) n.fail(key, "no animation controller named \"" + name + "\" (assets/animations/" + name + ".json)");
    // Walks every sprite key of every clip, so a missing frame is found at load and not when the
    // clip first plays. The error is placed at the template's key that names the controller.
    for (const AnimationClip& clip : c->states)
        for (const auto& k : clip.sprite)
            if (k.sprite.size() > kMaxSpriteName || !sprite_exists(assets, k.sprite))
                n.fail(key, "the controller's clip \"" + clip.name + "\" shows a sprite that " +
                                (k.sprite.size() > kMaxSpriteName ? sprite_name_fault(k.sprite)
                                                                  : "is not in the sprites folder: \"" + k.sprite + "\""));
    return c;
}

// The size and pivot passed in are the caller's defaults, used when the file has no such key;
// projectiles pass 0.4 by 0.2 and a centred pivot. The sprite itself has no default.
Sprite* add_sprite(const fs::path& assets, Object* obj, const ContentNode& n, Vec2 size, Vec2 pivot) {
    auto* s = obj->add<Sprite>();
    s->sprite = checked_sprite(assets, n, "sprite");
    s->size = read_vec2(n, "size", size, kMinSpriteSize, kMaxExtent);
    s->pivot = read_vec2(n, "pivot", pivot, -kMaxPivot, kMaxPivot);
    s->color = read_color(n, "color", Color::white());
    s->order = n.integer_or("order", -kMaxOrder, kMaxOrder, 0);
    return s;
}

// The reference points into the loaded files, so it lives as long as they do. Its obj is null
// until the build pass has reached that template.
const TemplateFile& named_template(const TemplatesByName& by_name, const ContentNode& name, Kind expected) {
    const std::string& text = name.text();
    auto it = by_name.find(text);
    if (it == by_name.end()) name.fail("no template named \"" + text + "\"");
    const TemplateFile& t = *it->second;
    if (t.kind != expected)
        name.fail("\"" + text + "\" is a " + kind_word(t.kind) + " template, expected a " + kind_word(expected));
    return t;
}

// Optional covers only a missing key: a name that is present must exist and be of the expected
// kind, even when required is false.
Handle<Object> reference(const TemplatesByName& by_name, const ContentNode& n, std::string_view key, Kind expected, bool required) {
    auto name = n.get(key);
    if (!name) {
        if (required) n.fail(key, "is missing");
        return {};
    }
    return named_template(by_name, *name, expected).obj->handle();
}

}  // namespace lw::templates
