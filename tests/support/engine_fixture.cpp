#include "support/engine_fixture.h"

#include "platform/ui.h"

namespace lw::test {

void EngineTest::Canvas_screen_default() { Canvas::set_screen({1280, 720}); }

}  // namespace lw::test
