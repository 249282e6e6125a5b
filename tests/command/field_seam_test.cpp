// The painted backdrop and its mirrored copies meet without a seam: drawn at every window shape
// from 4:3 to 21:9, no column of the field is darker than both its neighbours the way a gap
// between two sprites is (1680x720 once showed a dark line at x = 1569).
#include <string>

#include "command/command_fixture.h"
#include "platform/frame/draw.h"
#include "platform/sdl/sdl_renderer.h"

namespace lw::test {
namespace {

class FieldSeamTest : public CommandTest {
protected:
    // Mean brightness (0..765) of each column over the rows of the lanes.
    static std::vector<double> column_brightness(const SDL_Surface& s, int top, int bottom) {
        std::vector<double> out(static_cast<size_t>(s.w), 0);
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
            for (int x = 0; x < s.w; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(row[x], s.format, &r, &g, &b);
                out[static_cast<size_t>(x)] += r + g + b;
            }
        }
        for (double& v : out) v /= bottom - top;
        return out;
    }
};

TEST_F(FieldSeamTest, TheBackdropHasNoSeamAtAnyShapeFromFourThreeToTwentyOneNine) {
    constexpr int kHeight = 720;
    {
        const int world = 0;
        battle(world, 0);
        to_selection();
        choose({kArcher});
        confirm();
        // The backdrop alone: the cells' outlines and the heroes are edges of their own.
        for (Object* r : Engine::roots())
            if (r->name != "Backdrop" && r->name != "Main Camera") r->set_active(false);
        for (int width = 960; width <= 1680; width += 48) {
            SCOPED_TRACE(testing::Message() << "world " << world << ", " << width << "x" << kHeight);
            Canvas::set_screen({static_cast<float>(width), kHeight});
            auto renderer = sdl::make_offscreen(assets_dir(), width, kHeight, true);
            draw_scene(*renderer);
            const Camera* cam = Camera::main();
            const Vec2 screen{static_cast<float>(width), kHeight};
            const int top = static_cast<int>(cam->world_to_screen({0, Field::kLaneY[0] + 0.3f, 0}, screen).y);
            const int bottom = static_cast<int>(cam->world_to_screen({0, Field::kLaneY[5] - 0.3f, 0}, screen).y);
            ASSERT_LT(top, bottom);
            const std::vector<double> col = column_brightness(*renderer->image(), top, bottom);
            for (int x = 1; x + 1 < width; ++x) {
                const double dip = std::min(col[static_cast<size_t>(x - 1)], col[static_cast<size_t>(x + 1)]) - col[static_cast<size_t>(x)];
                EXPECT_LT(dip, 30) << "a dark seam at x = " << x;
            }
        }
    }
    Canvas::set_screen({1280, 720});
}

}  // namespace
}  // namespace lw::test
