/*
 * Puts the canvas back to 1280 x 720 during each SetUp.
 */
#include "support/engine_fixture.h"

#include "platform/ui/ui.h"

namespace lw::test {

void EngineTest::reset_canvas_screen() { Canvas::set_screen({1280, 720}); }

}  // namespace lw::test
