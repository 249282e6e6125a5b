// Every text of every screen and popup the screenshot scripts reach, drawn at 4:3, 16:9 and 21:9:
// its ink stays inside the panel or button it belongs to. A text that would not fit its box is
// drawn smaller by the UI kit's one rule, so a long name, a long message or a narrow shape cannot
// push it out.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"
#include "foundation/Data.h"
#include "platform/frame/draw.h"
#include "platform/sdl/sdl_renderer.h"

namespace lw::test {
namespace {

// The test walks through the table in states(), reaches each state once and hands it to check for
// each screen shape. The renderers are kept between states.
class TextFitTest : public EconomyTest {
protected:
    // The reach function drives the fixture to the state; the label goes into the failure
    // messages.
    struct State {
        const char* what;
        std::function<void(TextFitTest&)> reach;
    };

    static std::string path_of(const Object* o) {
        std::string p = o->name;
        for (const Object* a = o->parent(); a; a = a->parent()) p = a->name + "/" + p;
        return p;
    }

    // Looks at the object itself and then at its parents. Calling rfind with position 0 tests only
    // the start of the name, so "my_popup_x" does not count.
    static bool in_popup(const Object& o) {
        for (const Object* a = &o; a; a = a->parent())
            if (a->name.rfind("popup_", 0) == 0) return true;
        return false;
    }

    // The panel or button a text belongs to: the nearest drawn face above it that holds the middle
    // of the text's box (a caption under a round button belongs to the popup, not the button).
    static const Object* container_of(const Object& text, Vec2 middle) {
        // The search starts at the parent, so an image on the text's own object is never its
        // container.
        for (const Object* a = text.parent(); a; a = a->parent()) {
            const Image* img = a->get<Image>();
            const UIRect* r = a->get<UIRect>();
            // A face without a sprite and almost transparent only groups its children and cannot
            // be seen, so the search goes on upwards past it.
            if (!img || !r || !img->enabled || (img->sprite.empty() && img->color.a <= 0.01f)) continue;
            if (r->canvas_rect().contains(middle)) return a;
        }
        return nullptr;
    }

    // Draws the screen at this shape, then measures every text on it against its container (or the
    // screen). Names the state, the object and the overflow in pixels.
    void check(const char* state, Vec2 screen) {
        // The shape is set before drawing, because the canvas size and the layout depend on it.
        Canvas::set_screen(screen);
        // Width and height are packed into one key: 1280x720 gives 1280 + 7200000 = 7201280. Whole
        // numbers below 16777216 are exact in a float, so the shapes used here keep distinct keys.
        std::unique_ptr<sdl::SdlRenderer>& r = renderers_[screen.x + 10000 * screen.y];
        if (!r) r = sdl::make_offscreen(assets_dir(), static_cast<int>(screen.x), static_cast<int>(screen.y), true);
        // The fitted ink sizes are read only after this draw, so they belong to the shape being
        // checked.
        draw_scene(*r);
        const float px = Canvas::scale(screen);
        const Vec2 canvas = Canvas::size(screen);
        int checked = 0;
        // Held in a std::function so that the lambda can call itself for the children.
        std::function<void(const Object*)> walk = [&](const Object* o) {
            if (!o->active_in_hierarchy()) return;
            const Text* t = o->get<Text>();
            const UIRect* ui = o->get<UIRect>();
            // Both alphas count together: 0.2 times 0.2 is 0.04, too faint to see, so such a text
            // is left out.
            if (t && ui && t->enabled && !t->text.empty() && t->color.a * t->anim_color.a > 0.05f) {
                const Rect box = ui->canvas_rect();
                const Vec2 sc = ui->canvas_scale();
                // The ink is scaled like its box. The absolute value keeps the size positive when
                // an object is mirrored by a negative scale.
                const Vec2 ink{t->fitted_ink().x * std::fabs(sc.x), t->fitted_ink().y * std::fabs(sc.y)};
                // Centred unless the alignment says otherwise. With a box 200 wide and ink 120
                // wide, the ink starts 40 from the box's left edge when centred, 0 when
                // left-aligned and 80 when right-aligned.
                float x = box.x + (box.w - ink.x) / 2;
                if (t->align == TextAlign::Left) x = box.x;
                if (t->align == TextAlign::Right) x = box.x + box.w - ink.x;
                const Rect drawn{x, box.y + (box.h - ink.y) / 2, ink.x, ink.y};
                const Object* c = container_of(*o, box.centre());
                Rect within = c ? c->get<UIRect>()->canvas_rect() : Rect{0, 0, canvas.x, canvas.y};
                // A panel's thick frame is no place for text: only its inside counts.
                if (const Image* face = c ? c->get<Image>() : nullptr; face && face->sprite.rfind("ui_panel", 0) == 0) {
                    // The frame grows with the panel's scale. At scale 1 a panel of 400 by 300
                    // leaves 356 by 256 for text; at scale 0.5 the inset is 11 on each side.
                    const float inset = kPanelFrame * std::fabs(c->get<UIRect>()->canvas_scale().y);
                    within = {within.x + inset, within.y + inset, within.w - 2 * inset, within.h - 2 * inset};
                }
                // The largest overflow of the four sides; a negative value is the room left on the
                // tightest side. Ink from 90 to 305 in a container from 100 to 300 overflows by 10
                // and 5, so the result is 10.
                const float over = std::max({within.x - drawn.x, drawn.x + drawn.w - (within.x + within.w), within.y - drawn.y,
                                             drawn.y + drawn.h - (within.y + within.h)});
                // The limit applies to screen pixels, so rounding is allowed for equally at each
                // shape: 2 canvas units at a scale of 0.5 are 1 pixel and pass.
                EXPECT_LE(over * px, 1.5f) << state << " at " << screen.x << "x" << screen.y << ": \"" << t->text << "\" ("
                                           << path_of(o) << ") leaves " << (c ? path_of(c) : std::string("the screen")) << " by "
                                           << over * px << " px";
                // A popup's words stay clear of a banner advert along the bottom edge.
                if (AdServices::banner_visible() && in_popup(*o)) {
                    const Rect ad = AdServices::banner_rect();
                    // How far the ink's lower edge reaches below the top of the banner. With the
                    // banner's top at 660, ink ending at 670 gives 10. It counts only if the two
                    // also overlap sideways and the ink starts above the banner's lower edge.
                    const float into = drawn.y + drawn.h - ad.y;
                    const bool across = drawn.x < ad.x + ad.w && drawn.x + drawn.w > ad.x;
                    EXPECT_FALSE(across && into > 0 && drawn.y < ad.y + ad.h)
                        << state << " at " << screen.x << "x" << screen.y << ": \"" << t->text << "\" (" << path_of(o)
                        << ") lies under the banner by " << into * px << " px";
                }
                ++checked;
            }
            for (const Object* ch : o->children()) walk(ch);
        };
        for (const Object* root : Engine::roots())
            if (root->get<Canvas>()) walk(root);
        // Guards against a state that draws no text at all, which would otherwise pass without a
        // single comparison.
        EXPECT_GT(checked, 0) << state;
    }

    // Waits out the opening of a popup plus a margin, so that texts are measured at their final
    // size.
    void settle() { tick_seconds(kPopupSeconds + 0.2f); }
    static constexpr float kPanelFrame = 22;  // canvas units of a panel's drawn frame

    std::map<float, std::unique_ptr<sdl::SdlRenderer>> renderers_;  // one per shape

    // The states run one after another within a single test, with no SetUp between them. An entry
    // that depends on a stored value therefore sets it itself before opening its scene.
    static std::vector<State> states() {
        // The returned function runs long after this call has ended, so it captures the opener by
        // value; in_battle does the same with its follow-up.
        const auto home_popup = [](const char* opener) {
            return [opener](TextFitTest& t) {
                t.open(scene_names::kHome);
                t.tap(opener);
                t.settle();
            };
        };
        const auto in_battle = [](std::function<void(TextFitTest&)> then) {
            return [then](TextFitTest& t) {
                t.play({kArcher, kKnight});
                then(t);
            };
        };
        return {
            {"loading", [](TextFitTest& t) { t.open(scene_names::kLoading); t.tick_seconds(0.5f); }},
            {"home", [](TextFitTest& t) { t.open(scene_names::kHome); }},
            {"options", home_popup("showOption")},
            {"quit", home_popup("showQuit")},
            {"worlds", home_popup("showSelectWorld")},
            {"level list", [](TextFitTest& t) { t.open(scene_names::kMap); }},
            {"almanac, heroes", [](TextFitTest& t) { t.open(scene_names::kAlmanac); }},
            {"almanac, a monster met",
             [](TextFitTest& t) {
                 // Stored before the scene opens, so that monster 5 shows its full page instead of
                 // the short one of an unmet kind.
                 Settings::set_int("met_5", 1);
                 t.open(scene_names::kAlmanac);
                 t.tap("tab_monsters");
                 t.tap("monster_5");
             }},
            {"a first-sight card beside the selection",
             [](TextFitTest& t) {
                 t.battle(0, 30);
                 t.to_selection();
                 t.tick_seconds(1);
             }},
            {"hero selection, GO refused",
             [](TextFitTest& t) {
                 t.battle(0, 0);
                 t.to_selection();
                 t.tap("bt_Done");
                 t.tap("choseHero_4");
             }},
            {"battle with its countdown", in_battle([](TextFitTest&) {})},
            {"pause", in_battle([](TextFitTest& t) {
                 t.tap("btPause");
                 t.settle();
             })},
            {"leave the battle?", in_battle([](TextFitTest& t) {
                 t.tap("btPause");
                 t.settle();
                 t.tap("popup_pause/panel/pause/btMenu");
             })},
            {"help", in_battle([](TextFitTest& t) {
                 t.tap("showHelp");
                 t.settle();
             })},
            {"victory with its video offer", in_battle([](TextFitTest& t) {
                 // The advert needs this time to load; only then can the victory popup offer its
                 // video.
                 t.tick_seconds(AdServices::kLoadSeconds + 0.1f);
                 t.popups().Victory();
                 t.tick_seconds(2.5f);
             })},
            {"defeat", in_battle([](TextFitTest& t) {
                 t.popups().Defeat();
                 t.tick_seconds(2);
             })},
            {"hero shop, too few rubies",
             [](TextFitTest& t) {
                 store_ruby(5);
                 t.open(scene_names::kShop);
                 t.tap("slot5/bt_card_hero5");
                 t.tap("bt_BuyHero");
             }},
            {"hero shop, a hero bought",
             [](TextFitTest& t) {
                 store_ruby(5000);
                 t.open(scene_names::kShop);
                 t.tap("slot5/bt_card_hero5");
                 t.tap("bt_BuyHero");
                 t.tick_seconds(0.5f);
             }},
            {"ruby shop", [](TextFitTest& t) {
                 t.open(scene_names::kShop);
                 t.tap("btShopRuby");
             }},
            {"betting in the middle of a spin",
             [](TextFitTest& t) {
                 store_ruby(420);
                 t.open(scene_names::kBet);
                 t.tap("bt_ratio2");
                 t.tap("bt_chooseHero1");
                 t.tap("bt_bet");
                 // Stops while the wheel is still turning, so the texts shown during a spin are
                 // the ones measured.
                 t.tick_seconds(3);
             }},
            {"rewarded video counting down",
             [](TextFitTest& t) {
                 t.open_after_home(scene_names::kShop);
                 t.tap("bt_VideoAds");
                 t.tick_seconds(1);
             }},
            {"rewarded video earned",
             [](TextFitTest& t) {
                 t.open_after_home(scene_names::kShop);
                 t.tap("bt_VideoAds");
                 // Just past the full countdown, so the overlay shows its earned message; the
                 // entry above stops after one second with the countdown still running.
                 t.tick_seconds(AdServices::kVideoSeconds + 0.1f);
             }},
            {"interstitial to close",
             [](TextFitTest& t) {
                 t.open_after_home(scene_names::kShop);
                 AdControl::adcontrol->ShowInterstitialAd();
                 t.tick_seconds(AdServices::kInterstitialSeconds + 0.1f);
             }},
        };
    }
};

TEST_F(TextFitTest, EveryTextOfEveryScreenAndPopupStaysInsideItsPanelOrButtonAtEveryShape) {
    with_ads(AdOffer::Main);
    for (const State& s : states()) {
        SCOPED_TRACE(s.what);
        // The previous round ended at 1680x720, so the shape is put back before the taps that
        // reach the next state.
        Canvas::set_screen({1280, 720});
        s.reach(*this);
        // No frame is ticked between the shapes, so the same moment of the state is measured three
        // times.
        for (Vec2 screen : {Vec2{1024, 768}, Vec2{1280, 720}, Vec2{1680, 720}}) check(s.what, screen);
        // An advert left open would lie over the next state and take its input.
        if (AdServices::overlay_open()) AdServices::close_overlay();
    }
    // The canvas shape is shared by the whole program, so it is put back for the tests that
    // follow.
    Canvas::set_screen({1280, 720});
}

}  // namespace
}  // namespace lw::test
