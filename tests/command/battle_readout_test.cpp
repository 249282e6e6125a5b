// What a player reads off the field during a battle: a hurt monster's health bar and the gold a kill
// pays, rising as "+N" where the monster fell.
#include <algorithm>
#include <map>
#include <vector>

#include "battle/HealthBar.h"
#include "command/FloatingText.h"
#include "command/command_fixture.h"
#include "foundation/SmartPool.h"

namespace lw::test {
namespace {

class BattleReadoutTest : public CommandTest {
protected:
    static HealthBar* bar_of(Monster* m) {
        Object* b = m->object().find("health_bar");
        return b ? b->get<HealthBar>() : nullptr;
    }
    static std::vector<Object*> gold_texts() {
        std::vector<Object*> out;
        for (Object* o : Engine::find("**/FieldTexts")->children())
            if (o->name.starts_with("txt_gold") && o->active_in_hierarchy()) out.push_back(o);
        return out;
    }
    static std::vector<Monster*> monsters() {
        std::vector<Monster*> out;
        for (Object* r : Engine::roots())
            if (r->name == "monster_grunt_pool")
                for (Object* c : r->children())
                    if (c->active_self()) out.push_back(c->get<Monster>());
        return out;
    }
    static int warnings() {
        int n = 0;
        for (const auto& r : Audio::records()) n += r.source == "sound_eff" && r.clip == "nope";
        return n;
    }
};

// The first level played as a newcomer would: an archer on every lane, the first wave comes
// when its countdown runs out. Each grunt walks in unhurt with no bar, shows it from the first arrow with the share of health
// it has left, and on death its bounty rises over the spot.
TEST_F(BattleReadoutTest, AHurtMonsterShowsItsHealthAndItsBountyRisesWhereItFalls) {
    play({kArcher});
    for (int lane = 0; lane < 6; ++lane) {
        place(0, lane, 0);
        tick(static_cast<int>(hero(kArcher).cooldown * 100) + 1);
    }
    const int warned = warnings();

    bool saw_unhurt = false, saw_hurt = false, saw_gold = false;
    std::map<Monster*, int> health_before;
    std::map<Monster*, Vec3> last_seen;
    for (int i = 0; i < 6000 && !saw_gold; ++i) {
        tick();
        std::map<Monster*, int> health_now;
        std::map<Monster*, Vec3> seen_now;
        for (Monster* m : monsters()) {
            health_now[m] = m->currentHealth;
            seen_now[m] = m->object().position();
            HealthBar* hb = bar_of(m);
            ASSERT_NE(hb, nullptr);
            // A blow may land after the bar was drawn this tick; a health unchanged since the last
            // tick is what the bar must show.
            auto before = health_before.find(m);
            if (before == health_before.end() || before->second != m->currentHealth) continue;
            const bool shown_now = hb->track->enabled && hb->fill->enabled;
            if (m->currentHealth == m->maxHealth) {
                saw_unhurt = true;
                EXPECT_FALSE(shown_now) << "an unhurt monster shows no bar";
                continue;
            }
            saw_hurt = true;
            ASSERT_TRUE(shown_now);
            const float full = hb->track->points[1].x - hb->track->points[0].x;
            const float left = hb->fill->points[1].x - hb->fill->points[0].x;
            EXPECT_NEAR(left / full, static_cast<float>(m->currentHealth) / static_cast<float>(m->maxHealth), 1e-4f);
            EXPECT_GT(hb->track->points[0].y, m->object().position().y + 0.5f) << "over the monster's head";
            EXPECT_NEAR((hb->track->points[0].x + hb->track->points[1].x) / 2, m->object().position().x, 0.01f);
            EXPECT_GT(hb->track->order, m->order);
        }
        const auto texts = gold_texts();
        if (!texts.empty()) {
            saw_gold = true;
            ASSERT_EQ(texts.size(), 1u);
            const int bounty = Content::get_template("monster_grunt")->get<Monster>()->bonusCoin;
            EXPECT_EQ(texts[0]->get<Text>()->text, "+" + std::to_string(bounty));
            EXPECT_EQ(warnings(), warned) << "a bounty is good news: no warning sound";
            // Under the bars and popups: its layer comes before them on the canvas.
            const auto& layers = Canvas::main()->object().children();
            const auto at = [&](std::string_view name) {
                return std::find_if(layers.begin(), layers.end(), [&](Object* o) { return o->name == name; }) - layers.begin();
            };
            EXPECT_LT(at("FieldTexts"), at("HeroBar"));
            EXPECT_LT(at("FieldTexts"), at("popup_defeat"));
            // Over the spot where the grunt fell, the one seen last tick and gone now.
            std::vector<Vec3> fallen;
            for (auto& [m, at] : last_seen)
                if (!seen_now.count(m)) fallen.push_back(at);
            ASSERT_EQ(fallen.size(), 1u);
            const Vec2 screen = Canvas::screen();
            const Vec2 spot = Canvas::to_canvas(Camera::main()->world_to_screen(fallen[0], screen), screen);
            const Vec2 centre = texts[0]->get<UIRect>()->canvas_rect().centre();
            EXPECT_NEAR(centre.x, spot.x, 8.f);
            EXPECT_LT(centre.y, spot.y) << "above its feet";
            EXPECT_GT(centre.y, spot.y - 120.f) << "close over it, not up in the top bar";
        }
        health_before = std::move(health_now);
        last_seen = std::move(seen_now);
    }
    EXPECT_TRUE(saw_unhurt);
    EXPECT_TRUE(saw_hurt);
    EXPECT_TRUE(saw_gold);
}

}  // namespace
}  // namespace lw::test
