#include "screens/GM_Loading.h"

#include "menu_fixture.h"
#include "platform/core/engine.h"
#include "screens/GM_Home.h"

namespace lw {
namespace {

using LoadingTest = test::MenuTest;

TEST_F(LoadingTest, AFreshSaveCountsToHundredPercentAndOpensTheHomeMenu) {
    open("Loading");
    // The count moves one percent every 0.02 s of the authored two seconds.
    struct Step {
        int ticks_since_open;
        const char* text;
        float fill;
    };
    int ticked = 1;
    for (Step s : {Step{1, "0 %", 0.f}, Step{2, "1 %", 0.01f}, Step{100, "50 %", 0.5f}, Step{200, "100 %", 1.f}}) {
        tick(s.ticks_since_open - ticked);
        ticked = s.ticks_since_open;
        EXPECT_EQ(text_of("txt_level"), s.text) << "after " << ticked << " ticks";
        EXPECT_FLOAT_EQ(get<Image>("fillBar")->fill_amount, s.fill) << "after " << ticked << " ticks";
    }
    tick(1);
    EXPECT_EQ(Engine::current_scene(), "Loading") << "the load starts only after 100 % has been shown for its step";
    tick(1);
    ASSERT_EQ(Engine::current_scene(), "Home");
    tick();

    EXPECT_EQ(text_of("txt_lv_adventure"), "Level 1 / 55");
    for (const char* bar : {"imgBarMusic", "imgBarSound"}) EXPECT_FLOAT_EQ(get<Image>(bar)->fill_amount, 1) << bar;
    for (const char* scroll : {"scrollMusic", "scrollSound"}) EXPECT_FLOAT_EQ(get<Scrollbar>(scroll)->value(), 1) << scroll;
}

TEST_F(LoadingTest, AScreenThatIsNotLoadingStaysAsAuthored) {
    Engine::register_scene("Still", [] {
        // Activated once the builder returns, so the flag is set before its creation step.
        Engine::create("GM_Loading")->add<GM_Loading>()->loading = false;
    });
    open("Still");
    tick(300);
    EXPECT_EQ(Engine::current_scene(), "Still");
    GM_Loading* l = get<GM_Loading>("GM_Loading");
    EXPECT_EQ(l->asyncOperation, nullptr);
    l->AllowSceneActive();  // with no load recorded it has nothing to let through
    tick();
    EXPECT_EQ(Engine::current_scene(), "Still");
}

}  // namespace
}  // namespace lw
