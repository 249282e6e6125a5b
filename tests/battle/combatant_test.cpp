/*
 * Checks how combatants take and deal damage: health, hit flash, poison, the way back to the pool
 * and the reach of each kind of blow. Fighters are spawned from the real content through
 * BattleTest, and the damage methods are called directly instead of waiting for an attack. Results
 * are read from the health, the sprite's colour, the animator's speed, the audio records and the
 * number of active hit effects. Times are counted in ticks of 0.01 s.
 */
#include "battle/Character.h"

#include "audio/GM_Sound.h"
#include "audio/game_content.h"
#include "battle/battle_fixture.h"
#include "platform/physics/collider.h"

namespace lw::test {
namespace {

constexpr Color kGrey = Color::rgba8(96, 96, 96, 255);
constexpr Color kGreen = Color::rgba8(30, 255, 59, 255);

class CombatantTest : public BattleTest {
protected:
    static Color shown(const Character& c) { return c.spRender->color; }
    // Counts plays of the clip on any source since the records were last cleared.
    static int plays_of(std::string_view clip) {
        int n = 0;
        for (const auto& r : Audio::records()) n += r.clip == clip;
        return n;
    }
};

TEST_F(CombatantTest, AnOverkillBlowEndsAtZeroAndDiesOnceThenIsIgnored) {
    load_sound_lists();
    Engine::register_scene("Sound", [] { GM_Sound::create_in_scene(); });
    Engine::open_scene_now("Sound");
    tick();
    Monster* m = spawn_monster("monster_grunt", 2, 2.0f);
    Audio::clear_records();

    // The blow is 40 more than the monster has, so health must stop at 0 and not go to -40.
    m->TakeDamage(m->maxHealth + 40);
    EXPECT_EQ(m->currentHealth, 0);
    EXPECT_FALSE(m->isAlive);
    EXPECT_FALSE(m->object().active_self()) << "back in its pool";
    const size_t after_death = Audio::records().size();
    EXPECT_EQ(plays_of("death_poof"), 1);
    EXPECT_EQ(after_death, 2u) << "one hit sound and the death sound";

    // The pool keeps the dead monster switched off instead of destroying it, so m can still be
    // called. A second death here would add records and could give the object back twice.
    m->TakeDamage(10);
    EXPECT_EQ(Audio::records().size(), after_death);
    EXPECT_EQ(m->currentHealth, 0);
}

TEST_F(CombatantTest, TheFlashLastsFromTheFirstBlowAndIsNotRestarted) {
    Hero* h = place_hero("hero_stonewall", 2, 3);
    h->TakeDamage(1);
    EXPECT_EQ(shown(*h), kGrey);
    tick(10);
    h->TakeDamage(1);
    // 10 and 19 make tick 29 since the first blow, the last grey one. Had the second blow
    // restarted the 30 ticks, the grey would last until tick 40.
    tick(19);
    EXPECT_EQ(shown(*h), kGrey);
    tick(1);
    EXPECT_EQ(shown(*h), Color::white()) << "0.3 s after the first blow";
    EXPECT_FALSE(h->isFlash);
}

TEST_F(CombatantTest, AnAreaBlowFlashesThenPoisonsForSevenSeconds) {
    Hero* h = place_hero("hero_stonewall", 2, 3);
    Monster* shaman = spawn_monster("monster_shaman", 2, kCellX[3] + 0.5f);
    const int before = h->currentHealth;
    shaman->AoeDamage();
    EXPECT_EQ(h->currentHealth, before - shaman->attackDamage);
    EXPECT_EQ(shown(*h), kGrey);
    EXPECT_FLOAT_EQ(h->animator->speed(), 0.5f);
    tick(30);
    EXPECT_EQ(shown(*h), kGreen) << "the flash gives way to the poison's colour";
    // 30 and 669 make 699 ticks, one short of the 7 s, so the poison is timed from the blow itself
    // and not from the end of the flash.
    tick(669);
    EXPECT_EQ(shown(*h), kGreen);
    EXPECT_FLOAT_EQ(h->animator->speed(), 0.5f);
    tick(1);
    EXPECT_EQ(shown(*h), Color::white());
    EXPECT_FLOAT_EQ(h->animator->speed(), 1.0f);
}

TEST_F(CombatantTest, AReusedCombatantStartsClean) {
    Hero* first = place_hero("hero_stonewall", 2, 3);
    Monster* shaman = spawn_monster("monster_shaman", 2, kCellX[3] + 0.5f);
    shaman->AoeDamage();
    // Kills the hero while both the flash and the poison are running, the state most likely to
    // leak into its next use.
    first->TakeDamage(first->maxHealth);
    ASSERT_FALSE(first->object().active_self());

    Hero* again = place_hero("hero_stonewall", 4, 1);
    ASSERT_EQ(again, first) << "the pool hands the same instance out again";
    EXPECT_EQ(again->currentHealth, again->maxHealth);
    EXPECT_EQ(shown(*again), Color::white());
    EXPECT_FLOAT_EQ(again->animator->speed(), 1.0f);
    EXPECT_FALSE(again->isFlash);
    // A flash still marked as running would swallow this one, so the grey shows that the old flash
    // was really cleared.
    again->TakeDamage(1);
    EXPECT_EQ(shown(*again), kGrey);
}

TEST_F(CombatantTest, ALongBlowReachesTwiceTheRangeAndAPlainOneOnlyTheFirst) {
    Monster* brute = spawn_monster("monster_brute", 2, 2.0f);
    const float r = brute->attackRange;
    const float cx = brute->boxCollider2D->bounds().centre().x;
    // Heroes (0.4 wide) with their near edge at 0.6 r, 1.4 r and 2.4 r from the brute's centre.
    Hero* near = spawn_hero("hero_stonewall", 2, cx - 0.6f * r - 0.2f);
    Hero* mid = spawn_hero("hero_stonewall", 2, cx - 1.4f * r - 0.2f);
    Hero* far = spawn_hero("hero_stonewall", 2, cx - 2.4f * r - 0.2f);
    const int full = near->maxHealth;

    brute->MeleeDamage();
    EXPECT_EQ(near->currentHealth, full - brute->attackDamage);
    EXPECT_EQ(mid->currentHealth, full);

    // This blow goes out to 2 r and does not stop at the first hero: it hits the near one again
    // and the one at 1.4 r, but not the one at 2.4 r. With the single hit before, that makes three
    // effects.
    brute->MeleeDamageAll();
    EXPECT_EQ(near->currentHealth, full - 2 * brute->attackDamage);
    EXPECT_EQ(mid->currentHealth, full - brute->attackDamage);
    EXPECT_EQ(far->currentHealth, full);
    EXPECT_EQ(alive("eff_hit").size(), 3u) << "one hit effect per blow landed";
}

TEST_F(CombatantTest, AColliderWithoutACombatantIsSkipped) {
    Monster* grunt = spawn_monster("monster_grunt", 2, 2.0f);
    Object* post = Engine::create("post");
    // The post spans x 1.65 to 1.85 and the hero behind it 1.4 to 1.8, so a ray coming from the
    // grunt at 2.0 meets the post first.
    post->set_local_position({1.75f, kLaneY[2], 0});
    auto* box = post->add<Collider>();
    box->set_layer("hero");
    box->size = {0.2f, 1.0f};
    Hero* behind = spawn_hero("hero_stonewall", 2, 1.6f);
    tick();

    grunt->MeleeDamage();
    EXPECT_EQ(behind->currentHealth, behind->maxHealth) << "the post takes the ray, and it is no combatant";
    EXPECT_TRUE(alive("eff_hit").empty());

    // An area blow is not stopped by the first collider, so it passes over the post and still
    // reaches the hero.
    Monster* shaman = spawn_monster("monster_shaman", 2, 2.0f);
    shaman->AoeDamage();
    EXPECT_EQ(behind->currentHealth, behind->maxHealth - shaman->attackDamage);
}

}  // namespace
}  // namespace lw::test
