#pragma once
// The "Almanac" scene, and the almanac's page as a popup for another scene.
#include "foundation/Launch.h"
#include "platform/core/object.h"
#include "screens/Almanac.h"

namespace lw {

void register_almanac_scene(const LaunchOptions& launch = {});

// The almanac's tabs, cards and page, laid out on parent (a canvas, or a popup on one); the
// caller sets its root and onClose, then opens it.
Almanac* build_almanac(Object* parent);

}  // namespace lw
