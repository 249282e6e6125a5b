#pragma once
// What the builders of every kind share: geometry and colours read within sane bounds, sprites
// and animation controllers that must exist, and the lookup of a template another one names.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "content/TemplateKinds.h"
#include "platform/content/content_json.h"
#include "platform/core/math.h"
#include "platform/render/graphics.h"

namespace lw {

struct AnimationController;

namespace templates {

// Sane bounds for authored geometry, in world units: the whole field is about 12 by 6, so nothing
// drawn or hit measures more than kMaxExtent or sits further than that from its object.
inline constexpr double kMaxExtent = 20;
inline constexpr double kMinSpriteSize = 0.01;
inline constexpr double kMinColliderSize = 0.01;
// A pivot is a fraction of the sprite; a little outside 0 to 1 hangs the sprite off its point.
inline constexpr double kMaxPivot = 2;
// Lane orders run 10 to 75 and effects sit a few above them.
inline constexpr int kMaxOrder = 1000;

// x and y, each within min to max; fallback when the key is missing.
Vec2 read_vec2(const ContentNode& n, std::string_view key, Vec2 fallback, double min, double max);
// [r, g, b, a], each 0 to 1; fallback when the key is missing.
Color read_color(const ContentNode& n, std::string_view key, Color fallback);

bool sprite_exists(const std::filesystem::path& assets, const std::string& name);
// The sprite named at key, which must be in the sprites folder.
std::string checked_sprite(const std::filesystem::path& assets, const ContentNode& n, std::string_view key);
// The controller named at key, loaded already, whose clips show only sprites that exist.
std::shared_ptr<const AnimationController> checked_controller(const std::filesystem::path& assets, const ContentNode& n,
                                                              std::string_view key);
// A sprite on obj from the template's "sprite", "size", "pivot", "color" and "order".
Sprite* add_sprite(const std::filesystem::path& assets, Object* obj, const ContentNode& n, Vec2 size, Vec2 pivot);

// The template a name names (the node holds the name), which must be of the kind expected.
const TemplateFile& named_template(const TemplatesByName& by_name, const ContentNode& name, Kind expected);
// The template named at key of n, or none when the key is missing and not required.
Handle<Object> reference(const TemplatesByName& by_name, const ContentNode& n, std::string_view key, Kind expected,
                         bool required = false);

}  // namespace templates
}  // namespace lw
