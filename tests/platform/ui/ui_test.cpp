// The canvas and its controls: scaling to the screen, placement by anchor and pivot, which control
// takes the pointer, clicks on release, scrollbar drags, and the pointer kept from the world.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/input.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace lw::test {
namespace {

using PE = InputEvents::PointerEvent;

// Anchors, pivots and scales are multiplied in floats, so a thousandth of a unit is allowed.
// Checking field by field makes a failure say which side is off.
void expect_rect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.w, want.w, 1e-3f);
    EXPECT_NEAR(got.h, want.h, 1e-3f);
}

class Ui : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up goes first, since the canvas is created through the engine.
        EngineTest::SetUp();
        canvas = Engine::create("canvas");
        canvas->add<Canvas>();
    }
    // An image that takes the pointer.
    Object* panel(const std::string& name, Object* parent, Vec2 size, Vec2 pos = {0, 0}, Vec2 anchor = {0.5f, 0.5f},
                  Vec2 pivot = {0.5f, 0.5f}) {
        Object* o = Engine::create(name, parent);
        o->add<UIRect>(size, anchor, pivot);
        o->add<Image>();
        // The position is the offset of the pivot from the anchor point in the parent, with y
        // growing downwards, so {-10, -10} from a bottom right anchor moves the rect inwards.
        o->set_local_position({pos.x, pos.y, 0});
        return o;
    }
    Button* button(const std::string& name, Vec2 pos, int* clicks) {
        Button* b = panel(name, canvas, {200, 100}, pos)->add<Button>();
        // The listener keeps the pointer and not a copy of the count, so the caller's int must
        // live as long as the button can be clicked.
        b->add_listener([clicks] { ++*clicks; });
        return b;
    }
    // Pointer events at canvas points, sent in one tick each.
    void pointer(PE::Kind kind, Vec2 canvas_point) {
        InputEvents ev;
        // Input events carry screen pixels, so the point is converted with the current screen and
        // the tests can think in canvas units.
        ev.pointer.push_back({kind, Canvas::to_pixels(canvas_point, Canvas::screen())});
        Runner::step(ev);
    }
    void press(Vec2 p) { pointer(PE::Down, p); }
    void drag(Vec2 p) { pointer(PE::Move, p); }
    void release(Vec2 p) { pointer(PE::Up, p); }

    Object* canvas = nullptr;
};

TEST_F(Ui, CanvasScalesTheReferenceLayoutToFillTheScreen) {
    struct Case {
        Vec2 screen, size;
        float scale;
    };
    // The scale is the smaller of width / 1280 and height / 720, and the size is the screen
    // divided by it. For 960x720 that is min(0.75, 1) = 0.75, which gives 960 / 0.75 = 1280 by 720
    // / 0.75 = 960.
    const Case cases[] = {
        {{1280, 720}, {1280, 720}, 1},  {{2560, 1440}, {1280, 720}, 2}, {{640, 360}, {1280, 720}, 0.5f},
        {{1920, 720}, {1920, 720}, 1},  // 21:9 widens the canvas
        {{960, 720}, {1280, 960}, 0.75f},  // 4:3 makes it taller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        EXPECT_FLOAT_EQ(Canvas::scale(c.screen), c.scale);
        EXPECT_FLOAT_EQ(Canvas::size(c.screen).x, c.size.x);
        EXPECT_FLOAT_EQ(Canvas::size(c.screen).y, c.size.y);
        Vec2 centre_px = c.screen * 0.5f;
        Vec2 centre = Canvas::to_canvas(centre_px, c.screen);
        EXPECT_FLOAT_EQ(centre.x, c.size.x / 2);
        EXPECT_FLOAT_EQ(centre.y, c.size.y / 2);
        Vec2 back = Canvas::to_pixels(centre, c.screen);
        EXPECT_FLOAT_EQ(back.x, centre_px.x);
        EXPECT_FLOAT_EQ(back.y, centre_px.y);
    }
}

TEST_F(Ui, AnchorsAndPivotsPlaceARectInItsParent) {
    struct Case {
        const char* what;
        Vec2 anchor, pivot, pos;
        Rect at_1280, at_1920;  // on a 1280x720 and a 1920x720 screen
    };
    // The corner is anchor * parent + pos - pivot * size. Bottom right at 1280x720 gives 1280 - 10
    // - 200 = 1070 and 720 - 10 - 100 = 610; on the wider screen x becomes 1920 - 10 - 200 = 1710.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {540, 310, 200, 100}, {860, 310, 200, 100}},
        {"top left", {0, 0}, {0, 0}, {20, 30}, {20, 30, 200, 100}, {20, 30, 200, 100}},
        {"bottom right", {1, 1}, {1, 1}, {-10, -10}, {1070, 610, 200, 100}, {1710, 610, 200, 100}},
        {"top centre, pivot at its top", {0.5f, 0}, {0.5f, 0}, {0, 5}, {540, 5, 200, 100}, {860, 5, 200, 100}},
        {"right edge, pivot on the left", {1, 0.5f}, {0, 0.5f}, {-200, 0}, {1080, 310, 200, 100}, {1720, 310, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* r = panel(c.what, canvas, {200, 100}, c.pos, c.anchor, c.pivot)->get<UIRect>();
        // The same object is asked after each change of screen, so a rect worked out once at
        // creation would fail the second check.
        Canvas::set_screen({1280, 720});
        expect_rect(r->canvas_rect(), c.at_1280);
        Canvas::set_screen({1920, 720});
        expect_rect(r->canvas_rect(), c.at_1920);
    }
}

TEST_F(Ui, ParentScaleCarriesToChildrenAndStretchFillsTheParent) {
    Object* frame = panel("frame", canvas, {400, 200});
    frame->set_local_scale({2, 2, 1});
    // Doubling happens about the pivot in the centre: 800x400 around (640, 360) starts at (240,
    // 160).
    expect_rect(frame->get<UIRect>()->canvas_rect(), {240, 160, 800, 400});
    auto* corner = panel("corner", frame, {50, 20}, {10, 10}, {0, 0}, {0, 0})->get<UIRect>();
    // The parent's scale applies to the child's offset as well as its size: 10 becomes 20, so x is
    // 240 + 20 = 260 and y is 160 + 20 = 180, while 50x20 grows to 100x40.
    expect_rect(corner->canvas_rect(), {260, 180, 100, 40});
    EXPECT_FLOAT_EQ(corner->canvas_scale().x, 2);
    auto* fill = panel("fill", frame, {1, 1})->get<UIRect>();
    // With stretch on, the rect's own 1x1 size no longer counts.
    fill->stretch = true;
    expect_rect(fill->canvas_rect(), {240, 160, 800, 400});
}

TEST_F(Ui, TopmostTargetUnderThePointerGetsIt) {
    Object* back = panel("back", canvas, {400, 400});
    Object* inner = panel("inner", back, {100, 100});
    Object* front = panel("front", canvas, {200, 200}, {100, 0});
    // This and the next two panels cover the whole canvas and come after back and front, each
    // ruled out by a different switch. If one of them counted, it would win nearly every point
    // below.
    Object* ghost = panel("ghost", canvas, {1280, 720});
    ghost->get<Image>()->raycast_target = false;
    Object* hidden = panel("hidden", canvas, {1280, 720});
    hidden->set_active(false);
    Object* off = panel("off", canvas, {1280, 720});
    off->get<Image>()->enabled = false;
    Object* popup_root = Engine::create("popup");
    popup_root->add<Canvas>();
    Object* popup = panel("popup", popup_root, {100, 100}, {-150, 0});

    struct Case {
        Vec2 point;
        Object* want;
    };
    // In canvas units back spans x 440..840, inner 590..690, front 640..840 and popup 440..540. At
    // (660, 360) back, inner and front overlap and front wins; at (480, 360) popup lies over back.
    const Case cases[] = {
        {{600, 360}, inner},   // a child is drawn over its parent
        {{500, 200}, back},
        {{760, 360}, front},   // a later sibling is drawn over an earlier one
        {{660, 360}, front},   // ... also over that sibling's children
        {{480, 360}, popup},   // a later canvas is over an earlier one
        {{20, 20}, nullptr},   // only pass-through, hidden and switched-off images here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(UISystem::hit(c.point), c.want);
    }
}

TEST_F(Ui, ButtonClicksOnReleaseOverItself) {
    struct Case {
        const char* what;
        Vec2 down, up;
        bool interactable;
        int clicks_a, clicks_b;
    };
    // Offsets from the centre of the canvas. The buttons are 200 wide, so 60 to the right of a is
    // still on it, but there the label is the topmost image.
    const Vec2 a{-300, 0}, b{300, 0}, outside{0, 300}, a_label{-300 + 60, 0};
    const Case cases[] = {
        {"press and release on it", a, a, true, 1, 0},
        {"press on its label", a_label, a, true, 1, 0},
        {"slide off before release", a, outside, true, 0, 0},
        {"slide on after pressing elsewhere", outside, a, true, 0, 0},
        {"slide to another button", a, b, true, 0, 0},
        {"not interactable", a, a, false, 0, 0},
    };
    int clicks_a = 0, clicks_b = 0, downs = 0, ups = 0;
    Button* ba = button("a", a, &clicks_a);
    // The label takes the pointer itself, so a press on it has to find its way up to the button
    // that is its parent.
    panel("label", &ba->object(), {60, 40}, {60, 0});
    ba->on_down.push_back([&downs] { ++downs; });
    ba->on_up.push_back([&ups] { ++ups; });
    button("b", b, &clicks_b);
    const Vec2 centre{640, 360};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buttons are used again in each case, so the counters start from zero.
        clicks_a = clicks_b = downs = ups = 0;
        ba->interactable = c.interactable;
        press(centre + c.down);
        EXPECT_EQ(clicks_a, 0) << "no click on the press";
        release(centre + c.up);
        EXPECT_EQ(clicks_a, c.clicks_a);
        EXPECT_EQ(clicks_b, c.clicks_b);
        // Press feedback comes whatever the button's state; its own behaviour decides what to show.
        bool pressed_a = c.down.x == a.x || c.down.x == a_label.x;
        EXPECT_EQ(downs, pressed_a ? 1 : 0);
        // The release is told to the button that was pressed, wherever the pointer is by then, so
        // sliding off a gives one up and no click.
        EXPECT_EQ(ups, pressed_a ? 1 : 0);
    }
}

TEST_F(Ui, ScrollbarHandleJumpsToThePressAndFollowsTheDrag) {
    Object* bar = panel("volume", canvas, {400, 40});  // spans x 440..840
    auto* sb = bar->add<Scrollbar>();
    Object* knob = panel("knob", bar, {40, 40});
    sb->handle = knob->handle();
    int changes = 0;
    sb->on_value_changed.push_back([&changes] { ++changes; });

    press({540, 360});
    // (540 - 440) / 400 = 0.25, and the handle sits at (0.25 - 0.5) * 400 = -100 from the middle
    // of the bar.
    EXPECT_FLOAT_EQ(sb->value(), 0.25f);
    EXPECT_FLOAT_EQ(knob->local_position().x, -100);
    drag({740, 370});
    EXPECT_FLOAT_EQ(sb->value(), 0.75f);
    drag({1000, 360});  // past the end, and off the bar: the drag still follows
    // (1000 - 440) / 400 would be 1.4, so the value is held at 1 and the handle at +200.
    EXPECT_FLOAT_EQ(sb->value(), 1);
    EXPECT_FLOAT_EQ(knob->local_position().x, 200);
    release({640, 360});
    EXPECT_FLOAT_EQ(sb->value(), 0.5f);
    // The press, the two drags and the release moved the value once each; the release counts
    // because it came at a new place.
    EXPECT_EQ(changes, 4);

    // x 440 would mean 0, so a value still at 0.5 shows that the release ended the drag.
    drag({440, 360});  // no longer held
    EXPECT_FLOAT_EQ(sb->value(), 0.5f);

    sb->interactable = false;
    press({440, 360});
    release({440, 360});
    EXPECT_FLOAT_EQ(sb->value(), 0.5f);
}

TEST_F(Ui, PointerPressedOnTheCanvasIsKeptFromTheWorld) {
    int clicks = 0;
    Button* ok = button("ok", {0, 0}, &clicks);
    panel("backdrop", canvas, {300, 300}, {-400, 0});

    press({640, 360});
    EXPECT_TRUE(UISystem::pointer_captured());
    EXPECT_EQ(UISystem::pressed(), &ok->object());
    // This point is off the button and off the backdrop, so the capture comes from where the press
    // began and not from what lies under the pointer now.
    drag({900, 600});
    EXPECT_TRUE(UISystem::pointer_captured()) << "a press that began on the canvas stays there";
    release({900, 600});
    EXPECT_FALSE(UISystem::pointer_captured());

    press({240, 360});  // a plain image takes the pointer too
    EXPECT_TRUE(UISystem::pointer_captured());
    // Nothing here can be clicked, so no object is named as pressed although the pointer is
    // captured.
    EXPECT_EQ(UISystem::pressed(), nullptr);
    release({240, 360});

    press({640, 650});  // nothing of the canvas here: the world's
    EXPECT_FALSE(UISystem::pointer_captured());
    // The press still reaches the general input state, where the world can pick it up.
    EXPECT_TRUE(Input::pointer_went_down());
    release({640, 650});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace lw::test

namespace lw::test {
namespace {

// A measure that answers like a monospaced font: half the font size a character, 1.2 a line,
// sizes drawn unscaled in steps of 2; it counts how often it is asked.
class CountingMeasure final : public TextMeasure {
public:
    int asked = 0;
    // The unnamed arguments are ignored, so nothing wraps and a line break counts as one more
    // character. At size 40, 10 characters measure 200 by 48.
    Vec2 measure(std::string_view utf8, float font_size, bool, float) override {
        ++asked;
        return {static_cast<float>(utf8.size()) * font_size / 2, font_size * 1.2f};
    }
    // Rounds down, so the size drawn is not larger than the one that fits: 33.3 gives 32.
    float size_at_or_below(float font_size) override { return std::floor(font_size / 2) * 2; }
};

class TextFit : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Object* canvas = Engine::create("canvas");
        canvas->add<Canvas>();
        Object* o = Engine::create("label", canvas);
        o->add<UIRect>(Vec2{200, 50});
        label = o->add<Text>();
        label->font_size = 40;
        Text::set_measure(&measure);
    }
    void TearDown() override {
        // The measure is a member of this fixture and Text holds a bare pointer to it, so it is
        // taken away before the fixture is destroyed.
        Text::set_measure(nullptr);
        EngineTest::TearDown();
    }
    CountingMeasure measure;
    Text* label = nullptr;
};

TEST_F(TextFit, ALabelShrinksToItsBoxOnlyWhenItWouldNotFitAndLandsOnAWholeSize) {
    struct Case {
        const char* text;
        Vec2 box;
        float size;
    };
    // Twelve characters at 40 are 240 wide, and 40 * 200 / 240 = 33.3 steps down to 32, which is
    // 192 wide. For the low box, 20 * 1.2 is exactly 24.
    for (const Case& c : {Case{"short", {200, 50}, 40},          // 100 x 48: fits as it is
                          Case{"ten chars!", {200, 50}, 40},     // 200 x 48: just fits
                          Case{"twelve chars", {200, 50}, 32},   // 240 wide: 33.3, drawn at 32
                          Case{"two\nlines", {400, 50}, 40},     // this measure reads one line
                          Case{"tall", {400, 24}, 20}}) {        // 48 tall in 24: 20
        SCOPED_TRACE(c.text);
        label->text = c.text;
        label->object().get<UIRect>()->size = c.box;
        EXPECT_FLOAT_EQ(label->fitted_size(), c.size);
        EXPECT_LE(label->fitted_ink().x, c.box.x + 1e-3f);
        EXPECT_LE(label->fitted_ink().y, c.box.y + 1e-3f);
    }
    Text::set_measure(nullptr);
    label->text = "a text far too long for any box";
    // At size 40 this text would be 620 wide in a box of 400, so it is the absence of a measure
    // that keeps the size.
    EXPECT_FLOAT_EQ(label->fitted_size(), 40) << "nothing to measure with: drawn as authored";
}

TEST_F(TextFit, TheFitIsWorkedOutWhenTheTextOrItsBoxChangesAndNotEveryFrame) {
    label->text = "twelve chars";
    label->fitted_size();
    // One question is enough even when the label has to shrink: the new size follows by proportion
    // and not by trying sizes.
    ASSERT_EQ(measure.asked, 1);
    for (int frame = 0; frame < 50; ++frame) label->fitted_size();
    EXPECT_EQ(measure.asked, 1) << "the same text in the same box";
    label->text = "thirteen char";
    label->fitted_size();
    EXPECT_EQ(measure.asked, 2);
    label->object().get<UIRect>()->size = {300, 50};
    label->fitted_size();
    EXPECT_EQ(measure.asked, 3);
    // 13 * 20 = 260 fits in 300. This call asks the measure nothing, as the count of 4 at the end
    // confirms.
    EXPECT_FLOAT_EQ(label->fitted_size(), 40) << "the wider box holds it at its own size";
    // The authored size belongs to what the kept result depends on, along with the text and the
    // box.
    label->font_size = 30;
    label->fitted_size();
    EXPECT_EQ(measure.asked, 4);
}

}  // namespace
}  // namespace lw::test
