/*
 * Plays the battle scene as a whole and checks the countdown, the waves, the lanes monsters arrive
 * in, the walls, and how a level is won or lost. A test builds a small Level, opens the scene on
 * it, and then either lets the countdown run or calls NextWave itself; after that it ticks, kills
 * monsters and reads the map's counters and texts. A wave ends when monsterLeft reaches zero,
 * which schedules the next wave or, after the last one, Victory. The scene is registered in SetUp
 * and has to be opened before any of its objects can be found. Stored settings are read on
 * opening, so tests write them first.
 */
#include "battle/Field.h"
#include "battle/GM_Map.h"

#include <map>

#include "battle/battle_fixture.h"
#include "foundation/SceneNames.h"
#include "platform/physics/collider.h"
#include "platform/store/settings.h"
#include "scenes/GameScene.h"

namespace lw::test {
namespace {

// One wave in short form: how many monsters, the seconds between two spawns, and a comma-separated
// list of indices into the level's monster list. "0,1" takes the first and second kind in turn.
struct WaveSpec {
    int number;
    float delay;
    std::string kinds;
};

// The "Game" scene, played on the real content or on a small level written in the test.
class WaveTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        register_game_scene();
    }

    // Opens the battle; with a level given, it is the only level of the only world.
    GM_Map* open(const Level* level = nullptr, bool is_test = false) {
        Engine::open_scene_now(scene_names::kGame);
        GM_Map* map = GM_Map::ins.get();
        EXPECT_NE(map, nullptr);
        if (level) {
            // The level is copied into the fixture, so the caller's own may go away. This has to
            // happen before the tick below, in which the map reads its data for the first time.
            worlds = {LevelProperties{false, {*level}}};
            map->map_data = &worlds;
        }
        map->isTest = is_test;
        tick();  // start: Initialize
        return map;
    }

    static Level level(const std::vector<std::string>& monsters, const std::vector<WaveSpec>& waves, int countdown = 3,
                       const std::vector<bool>& drops = {}) {
        // Without drops each kind walks in; otherwise drops must hold one flag per kind, in the
        // same order as monsters.
        Level L;
        L.delayOnWave = countdown;
        L.startGold = 100;
        L.winGold = 30;
        for (const auto& m : monsters) L.monster.push_back(templ(m)->handle());
        L.isDrop = drops.empty() ? std::vector<bool>(monsters.size(), false) : drops;
        for (const WaveSpec& w : waves) L.wave.push_back({w.number, w.delay, w.kinds});
        return L;
    }

    // The monsters in play (the hero selection's still preview figures are not).
    static std::vector<Monster*> monsters() {
        std::vector<Monster*> out;
        // Live monsters hang under the roots whose names end in "_pool". Going through those roots
        // alone is what leaves the preview figures out.
        for (Object* r : Engine::roots())
            if (r->name.size() > 5 && r->name.ends_with("_pool"))
                for (Object* c : r->children())
                    if (auto* m = c->get<Monster>(); m && m->is_active_and_enabled() && m->isAlive) out.push_back(m);
        return out;
    }
    static void kill(Monster* m) { m->TakeDamage(1000000); }
    // The list is taken once, before the first kill. Children that a splitter leaves behind are
    // not in it, so a wave of blobs needs a second call.
    static void kill_all() {
        for (Monster* m : monsters()) kill(m);
    }

    // Remembers which monsters are out now, so spawned() reports only the ones that come later.
    void watch() {
        seen.clear();
        // A pooled object comes back with the same address, so the pointer alone cannot tell a new
        // monster from an old one. The use count stored with it can.
        for (Monster* m : monsters()) seen[m] = m->object().use_count();
    }
    // The templates of the next `count` monsters spawned since watch(), ticking as needed.
    std::vector<std::string> spawned(int count, std::vector<Monster*>* out = nullptr) {
        std::vector<std::string> names;
        // Gives up after 3000 ticks, 30 s, and returns what it has, so a caller has to check the
        // number of names. It looks before it ticks: monsters already out on entry cost no time.
        for (int guard = 0; guard < 3000; ++guard) {
            for (Monster* m : monsters())
                if (auto it = seen.find(m); it == seen.end() || it->second != m->object().use_count()) {
                    seen[m] = m->object().use_count();
                    // Cuts the name at its last underscore to get back to the template's:
                    // "monster_grunt_7" would give "monster_grunt".
                    names.push_back(m->object().name.substr(0, m->object().name.rfind('_')));
                    if (out) out->push_back(m);
                }
            // Tested after a full pass over the field, so when several monsters arrive in one
            // frame the result can hold more than count.
            if (static_cast<int>(names.size()) >= count) break;
            tick();
        }
        return names;
    }

    static Object* find(const std::string& path) { return Engine::find(path); }

    // The map keeps a pointer to this, so it lives in the fixture and not in open().
    std::vector<LevelProperties> worlds;
    std::map<Monster*, uint64_t> seen;
};

TEST_F(WaveTest, TheCountdownShowsEachSecondAndStartsTheFirstWave) {
    Level L = level({"monster_grunt"}, {{2, 1, "0"}, {2, 1, "0"}});
    GM_Map* map = open(&L);
    Text* time = map->txt_time.get();
    Object* start = &map->btStartGame->object();
    EXPECT_FALSE(time->object().active_self());

    map->startDropMonster();
    EXPECT_TRUE(time->object().active_self());
    EXPECT_TRUE(start->active_self());
    // A countdown of 3 shows 2 at once, 1 after 100 ticks and 0 after 200. The wave starts at tick
    // 300, so each number stands for a full second.
    EXPECT_EQ(time->text, "Start - 2");
    tick(99);
    EXPECT_EQ(time->text, "Start - 2");
    tick(1);
    EXPECT_EQ(time->text, "Start - 1");
    tick(100);
    EXPECT_EQ(time->text, "Start - 0");
    tick(99);
    EXPECT_EQ(map->currentWave, 0);
    EXPECT_TRUE(time->object().active_self());
    tick(1);
    EXPECT_EQ(map->currentWave, 1) << "3 s after startDropMonster";
    EXPECT_EQ(map->monsterLeft, 2);
    EXPECT_FALSE(time->object().active_self());
    EXPECT_FALSE(start->active_self());
}

TEST_F(WaveTest, TheStartButtonCutsTheCountdownShortAndTheLaterCallWaits) {
    Level L = level({"monster_grunt"}, {{2, 1, "0"}, {2, 1, "0"}});
    GM_Map* map = open(&L);
    map->startDropMonster();
    tick(50);
    map->btStartGame->click();
    EXPECT_EQ(map->currentWave, 1);
    EXPECT_EQ(map->monsterLeft, 2) << "counted in the same frame";
    EXPECT_FALSE(map->txt_time->object().active_self());
    EXPECT_FALSE(map->btStartGame->object().active_self());
    // The countdown's own NextWave was due at tick 300, and 50 + 400 ticks go well past it. It
    // must not start wave 2 while the first wave's monsters live.
    tick(400);
    EXPECT_EQ(map->currentWave, 1) << "the scheduled NextWave found monsters left";
}

TEST_F(WaveTest, TheWaveTextCountsFromOneToTheTotal) {
    Level L = level({"monster_grunt"}, {{1, 0.1f, "0"}, {1, 0.1f, "0"}, {1, 0.1f, "0"}, {1, 0.1f, "0"}, {1, 0.1f, "0"}});
    GM_Map* map = open(&L);
    EXPECT_EQ(map->txt_wave->text, "Wave 1/5");
    map->NextWave();
    // Before the first wave currentWave is 0 and the text already says 1, so the start of wave 1
    // leaves it as it was.
    EXPECT_EQ(map->txt_wave->text, "Wave 1/5");
    for (int wave = 2; wave <= 5; ++wave) {
        kill_all();
        ASSERT_TRUE(tick_until([&] { return map->currentWave >= wave; }));
        EXPECT_EQ(map->txt_wave->text, "Wave " + std::to_string(wave) + "/5");
    }
}

TEST_F(WaveTest, EachDefeatSinceTheLastVictoryAddsToEveryWave) {
    Level L = level({"monster_grunt"}, {{4, 1, "0"}, {4, 1, "0"}});
    struct Case {
        int stored;
        int spawned;
    };
    // A streak adds at most GM_Map::kMaxStreakMonsters: a wave always ends.
    for (const Case& c : {Case{0, 4}, Case{1, 6}, Case{3, 7}, Case{4, 8}, Case{30, 34}, Case{31, 34},
                          Case{2147483647, 34}}) {
        SCOPED_TRACE(c.stored);
        Settings::set_int("m_lose", c.stored);
        GM_Map* map = open(&L);
        // Both waves grow by the same number, so the total for the bar has to include the addition
        // twice: 2 x 6 = 12 after one defeat.
        EXPECT_EQ(map->totalMonster, 2 * c.spawned);
        map->NextWave();
        EXPECT_EQ(map->monsterLeft, c.spawned);
    }
}

TEST_F(WaveTest, KindsCycleAndTheLastWaveIsLedByItsHeadOnce) {
    const std::vector<std::string> kinds = {"monster_grunt", "monster_runner", "monster_brute", "monster_spitter"};
    Level L = level(kinds, {{7, 0.01f, "3,1,2"}, {7, 0.01f, "3,1,2"}});
    GM_Map* map = open(&L);
    watch();
    map->NextWave();
    auto order = spawned(7);
    auto as_kinds = [&](const std::vector<std::string>& names) {
        std::vector<int> out;
        // A name that is not in the list would become 4, one past the last index, and fail the
        // comparison.
        for (const auto& n : names) out.push_back(static_cast<int>(std::find(kinds.begin(), kinds.end(), n) - kinds.begin()));
        return out;
    };
    EXPECT_EQ(as_kinds(order), (std::vector<int>{3, 1, 2, 3, 1, 2, 3}));
    tick();
    kill_all();
    EXPECT_TRUE(map->isFinalWave);
    order = spawned(7);
    // The head of the list, 3, comes once and the rest then repeats without it: 3, then 1,2 three
    // times. In the wave before, the whole list went round: 3,1,2, 3,1,2, 3.
    EXPECT_EQ(as_kinds(order), (std::vector<int>{3, 1, 2, 1, 2, 1, 2}));
}

TEST_F(WaveTest, AnEmptyKindListSpawnsKindZeroAndASingleWaveHasNoBanner) {
    Level L = level({"monster_runner", "monster_brute"}, {{3, 0.01f, ""}});
    GM_Map* map = open(&L);
    watch();
    map->NextWave();
    // An empty list falls back to index 0, so the level's second kind does not appear at all.
    EXPECT_EQ(spawned(3), (std::vector<std::string>(3, "monster_runner")));
    tick();
    kill_all();
    // With a single wave, the death of its monsters leads to no further one, so there is nothing
    // to announce.
    EXPECT_FALSE(map->isFinalWave);
    EXPECT_FALSE(map->img_final_wave->active_self());
}

TEST_F(WaveTest, SixSpawnsTakeSixLanesAndDropsComeFromTheSameBag) {
    Level L = level({"monster_grunt", "monster_spider"}, {{12, 0.01f, "0,1"}}, 3, {false, true});
    GM_Map* map = open(&L);
    watch();
    map->NextWave();
    std::vector<Monster*> got;
    spawned(12, &got);
    ASSERT_EQ(got.size(), 12u);
    std::vector<int> lanes;
    for (Monster* m : got) {
        const bool drop = m->object().name.starts_with("monster_spider");
        // A dropping monster is still in the air, so its lane is read from where it will land.
        const float y = drop ? m->vt2_drop.y : m->object().position().y;
        lanes.push_back(Field::sttThanhSap(y));
        if (drop) {
            EXPECT_TRUE(m->isDrop);
            const float x = m->object().position().x;
            // The exact comparison works because x is one of five fixed column positions, 0.7
            // apart, and a drop does not move sideways.
            EXPECT_TRUE(x == 0.65f || x == 1.35f || x == 2.05f || x == 2.75f || x == 3.45f) << x;
        }
    }
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Lanes are dealt from a bag of six that is refilled when it is empty. Sorting each group
        // of six shows a repeated or a left-out lane, whatever the order in which they came.
        std::vector<int> one(lanes.begin() + cycle * 6, lanes.begin() + cycle * 6 + 6);
        std::sort(one.begin(), one.end());
        EXPECT_EQ(one, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "cycle " << cycle;
    }
    for (size_t i = 0; i < got.size(); ++i) {
        // The order has to match the lane on the monster and on its sprite alike, for walkers and
        // for those still falling.
        EXPECT_EQ(got[i]->order, Field::enemy_order[static_cast<size_t>(lanes[i])]);
        EXPECT_EQ(got[i]->animator->object().get<Sprite>()->order, got[i]->order);
    }
}

TEST_F(WaveTest, ADropComesDownFromAboveAColumnOntoItsLane) {
    Level L = level({"monster_spider"}, {{1, 1, "0"}}, 3, {true});
    GM_Map* map = open(&L);
    watch();
    map->NextWave();
    std::vector<Monster*> got;
    spawned(1, &got);
    ASSERT_EQ(got.size(), 1u);
    Monster* spider = got[0];
    // The first monster comes out in NextWave itself and spawned() found it without a tick, so it
    // has not started to fall yet.
    EXPECT_FLOAT_EQ(spider->object().position().y, Monster::kDropFromY);
    const float target = spider->vt2_drop.y;
    ASSERT_TRUE(tick_until([&] { return !spider->isDrop; }));
    EXPECT_EQ(spider->object().position().y, target);
    // The landing point has to be the table's value to the last bit: sttThanhSap turns it into a
    // lane, and that lane's y has to give it back.
    EXPECT_EQ(target, kLaneY[Field::sttThanhSap(target)]) << "a lane's own y";
}

TEST_F(WaveTest, TheBarIsFullAtTheLastSpawnAndSplitChildrenDoNotMoveIt) {
    Level L = level({"monster_blob", "monster_grunt"}, {{2, 0.01f, "0"}, {3, 0.01f, "1"}});
    GM_Map* map = open(&L);
    Image* bar = map->scroll_bar_enemy.get();
    map->NextWave();
    // The total is 2 + 3 = 5 and the first spawn comes with NextWave, so the bar starts at one
    // fifth.
    EXPECT_FLOAT_EQ(bar->fill_amount, 1.f / 5);
    spawned(2);
    EXPECT_FLOAT_EQ(bar->fill_amount, 2.f / 5);
    tick();
    for (Monster* m : monsters()) kill(m);
    // Each blob leaves three children: 2 - 2 + 2 x 3 = 6. They hold the wave open, but the bar
    // counts spawns against the planned five and stays at two fifths.
    EXPECT_EQ(map->monsterLeft, 6) << "the blobs' children are counted in the wave";
    EXPECT_FLOAT_EQ(bar->fill_amount, 2.f / 5);
    kill_all();
    ASSERT_TRUE(tick_until([&] { return map->currentWave >= 2; }));
    spawned(3);
    EXPECT_EQ(bar->fill_amount, 1.0f);
}

TEST_F(WaveTest, VictoryComesOneSecondAfterTheLastDeathAlsoAfterASplit) {
    struct Case {
        const char* last;
        int dying;  // monsters that die before the last death
    };
    for (const Case& c : {Case{"monster_grunt", 1}, Case{"monster_blob", 3}}) {
        SCOPED_TRACE(c.last);
        // Cleared for each case, because the victory of the case before has stored its stars under
        // the same key.
        Settings::set_int("lv_0_0", 0);
        Level L = level({c.last}, {{1, 0.01f, "0"}});
        GM_Map* map = open(&L);
        map->NextWave();
        tick();
        int deaths = 0;
        while (!monsters().empty() && deaths < 10) {
            EXPECT_FALSE(map->is_invoking("Victory")) << "not while any monster of the wave lives";
            kill(monsters()[0]);
            ++deaths;
        }
        // One death for the grunt. For the blob it is four, itself and its three children, as the
        // loop takes one monster at a time and sees the children on its next pass.
        EXPECT_EQ(deaths, c.dying + (c.dying > 1 ? 1 : 0));
        EXPECT_TRUE(map->is_invoking("Victory"));
        tick(99);
        EXPECT_TRUE(map->is_invoking("Victory"));
        EXPECT_EQ(Data::getStarByLevel(0, 0), 0);
        tick(1);
        EXPECT_FALSE(map->is_invoking("Victory"));
        EXPECT_EQ(Data::getStarByLevel(0, 0), 5) << "the victory popup stored three stars";
    }
}

TEST_F(WaveTest, TheFinalWaveIsAnnouncedWithABannerAndALongerPause) {
    Level L = level({"monster_grunt"}, {{1, 0.01f, "0"}, {1, 0.01f, "0"}, {1, 0.01f, "0"}});
    GM_Map* map = open(&L);
    map->startDropMonster();
    ASSERT_TRUE(tick_until([&] { return map->currentWave == 1; }));
    kill_all();
    EXPECT_FALSE(map->img_final_wave->active_self()) << "two waves remain";
    // An ordinary pause between waves is 100 ticks, 1 s, against the 270 before the last wave.
    tick(100);
    ASSERT_EQ(map->currentWave, 2);
    kill_all();
    Object* banner = map->img_final_wave.get();
    ASSERT_TRUE(banner && banner->active_self());
    tick(269);
    EXPECT_EQ(map->currentWave, 2);
    tick(1);
    EXPECT_EQ(map->currentWave, 3) << "2.7 s before the last wave";
    // 269 + 1 + 9 ticks make 279, one short of the banner's 2.8 s; the two ticks below take it to
    // 281. The handle in the map turns false once the object is destroyed, while the plain pointer
    // taken above does not and must not be used after that.
    tick(9);
    EXPECT_TRUE(map->img_final_wave) << "the banner stays 2.8 s";
    tick(2);
    EXPECT_FALSE(map->img_final_wave) << "then it is gone for good";
}

TEST_F(WaveTest, AStoredWorldOrLevelOutsideTheContentIsBroughtIntoRange) {
    struct Case {
        int world, level, played_world, played_level;
    };
    // One pair above the range, one below it and one inside it. World and level are each brought
    // to the nearest end, so 9 becomes 4 and 99 becomes 54, while a valid pair is left alone.
    for (const Case& c : {Case{9, 99, 4, 54}, Case{-2, -5, 0, 0}, Case{2, 17, 2, 17}}) {
        SCOPED_TRACE(std::to_string(c.world) + "/" + std::to_string(c.level));
        Settings::set_int("map", c.world);
        Settings::set_int("cur_level", c.level);
        // Opened without a level, so the map plays the real content and the world can be compared
        // by address.
        GM_Map* map = open();
        EXPECT_EQ(map->world, c.played_world);
        EXPECT_EQ(map->currentLevel, c.played_level);
        EXPECT_EQ(map->levelProperties, &Content::world(c.played_world));
        EXPECT_EQ(map->waveTotal, static_cast<int>(map->level().wave.size()));
    }
}

TEST_F(WaveTest, TheFirstLevelIsWonWithAnArcherOnEveryLane) {
    GM_Map* map = open(nullptr, true);
    for (int lane = 0; lane < 6; ++lane) place_hero("hero_archer", lane, 0);
    // Stops on either outcome, so a lost battle fails at the next check and not after the full
    // 20000 ticks, 200 s of play. Victory is caught while still pending, before its popup appears.
    ASSERT_TRUE(tick_until([&] { return map->isDefeat || map->is_invoking("Victory"); }, 20000));
    EXPECT_FALSE(map->isDefeat);
    EXPECT_EQ(map->WinStar(), 3) << "no wall fell";
    EXPECT_EQ(map->currentWave, map->waveTotal);
    EXPECT_EQ(map->deathCount, map->totalMonster) << "every monster fell to the archers";
}

// Adds what the wall tests share: the walls and sensors of the open scene, found by lane number,
// and monsters placed just in front of them. A first report for a lane goes through ThanhSap and
// brings its wall down, marking checkDefeat; a further one for the same lane is a defeat. The
// lookups need a scene that is already open.
class WallTest : public WaveTest {
protected:
    Object* wall(int lane) { return find("Field/Walls/wall_" + std::to_string(lane)); }
    Collider* sensor(int lane) { return find("Field/Sensors/sensor_" + std::to_string(lane))->get<Collider>(); }
    // A monster just short of the wall's watch line, walking into it.
    Monster* at_wall(int lane) { return spawn_monster("monster_grunt", lane, -1.25f); }
    // A battle whose one wave is long and slow, so the monsters a test brings are all that happens.
    GM_Map* open_quiet() {
        // One monster comes out with NextWave and the next 100 s later. The others still to come
        // keep monsterLeft above zero, so no victory gets in the way.
        quiet = level({"monster_grunt"}, {{30, 100.f, "0"}});
        GM_Map* map = open(&quiet);
        map->NextWave();
        return map;
    }
    Level quiet;
};

TEST_F(WallTest, TheFirstMonsterThroughALaneBringsItsWallDown) {
    GM_Map* map = open_quiet();
    EXPECT_EQ(map->WinStar(), 3);
    Monster* intruder = at_wall(2);
    ASSERT_TRUE(tick_until([&] { return map->checkDefeat[2]; }));
    EXPECT_FALSE(wall(2)->active_self());
    EXPECT_EQ(map->WinStar(), 2);
    const auto heaps = alive("eff_wall_collapse");
    ASSERT_EQ(heaps.size(), 1u);
    // The wall's children mark where its remains appear: child 0 is the place of the heap,
    // children 1 to 3 those of the stones.
    EXPECT_EQ(heaps[0]->position(), wall(2)->child(0)->position());
    // 39 lies between this lane's monsters at 35 and the next lane's heroes at 40, so the rubble
    // covers its own lane but not the one in front.
    EXPECT_EQ(heaps[0]->get<Sprite>()->order, 39);
    const auto stones = alive("eff_wall_stone");
    ASSERT_EQ(stones.size(), 3u);
    for (size_t i = 0; i < stones.size(); ++i) {
        EXPECT_EQ(stones[i]->position(), wall(2)->child(static_cast<int>(i) + 1)->position());
        EXPECT_EQ(stones[i]->get<Sprite>()->order, 39);
    }
    const auto shots = alive("wall_shot");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->position().y, sensor(2)->object().position().y);
    EXPECT_EQ(shots[0]->get<Sprite>()->order, 600);
    EXPECT_EQ(shots[0]->get<Bullet>()->damage, 10000);

    // The sensor is off for 0.5 s after the report, then watches again.
    EXPECT_FALSE(sensor(2)->enabled());
    tick(49);
    EXPECT_FALSE(sensor(2)->enabled());
    tick(1);
    EXPECT_TRUE(sensor(2)->enabled());
    EXPECT_FALSE(intruder->isAlive) << "the wall's shot got it";

    at_wall(4);
    ASSERT_TRUE(tick_until([&] { return map->checkDefeat[4]; }));
    // The rating drops from 3 to 2 with the first fallen wall and stays there, however many lanes
    // are open, as long as none is crossed again.
    EXPECT_EQ(map->WinStar(), 2) << "a second fallen wall costs no second star";
    EXPECT_FALSE(map->isDefeat);
}

TEST_F(WallTest, TheNextMonsterAtAnOpenWallLosesTheLevelOnce) {
    GM_Map* map = open_quiet();
    at_wall(2);
    ASSERT_TRUE(tick_until([&] { return map->checkDefeat[2]; }));
    // 60 ticks, 0.6 s, outlast the 0.5 s in which the sensor is off, so the second monster is seen
    // when it comes.
    tick(60);
    at_wall(2);
    ASSERT_TRUE(tick_until([&] { return map->isDefeat; }));
    ASSERT_TRUE(map->isDefeat);
    EXPECT_EQ(Settings::get_int("m_lose", 0), 1) << "the defeat popup counted one loss";
    EXPECT_FALSE(sensor(2)->enabled()) << "the sensor that caused it stays off";

    // Walls go on falling after the defeat, so another lane can be crossed twice. The stored count
    // shows that this second crossing no longer counts as a loss.
    at_wall(4);
    ASSERT_TRUE(tick_until([&] { return map->checkDefeat[4]; }));
    tick(60);
    at_wall(4);
    tick(200);
    EXPECT_EQ(Settings::get_int("m_lose", 0), 1) << "no second defeat";
}

TEST_F(WallTest, AfterADefeatNoWaveNorVictoryFollows) {
    Level L = level({"monster_grunt"}, {{3, 0.5f, "0"}, {2, 0.5f, "0"}});
    GM_Map* map = open(&L);
    map->NextWave();
    // Reported directly, with no monster needed: the first call brings the wall down and the
    // second finds it open, which is the defeat.
    map->ThanhSap(3, &sensor(3)->object());
    map->ThanhSap(3, &sensor(3)->object());
    ASSERT_TRUE(map->isDefeat);
    const int spawned_so_far = map->curMonster;
    // The wave has 3 monsters 0.5 s apart, so without the defeat the rest would be out within this
    // time.
    tick(200);
    EXPECT_EQ(map->curMonster, spawned_so_far) << "spawning stopped";
    kill_all();
    tick(500);
    EXPECT_EQ(map->currentWave, 1);
    EXPECT_FALSE(map->is_invoking("Victory"));
    // Even a direct call has to be refused, not just the one scheduled by the wave's end.
    map->NextWave();
    EXPECT_EQ(map->currentWave, 1);
}

TEST_F(WallTest, AMonsterThatSlipsPastAnOffSensorReportsItsLaneWhenItLeavesTheField) {
    Level L = level({"monster_grunt"}, {{2, 0.01f, "0"}});
    GM_Map* map = open(&L);
    map->NextWave();
    tick();
    map->ThanhSap(5, &sensor(5)->object());
    sensor(5)->set_enabled(false);
    tick(60);
    // Switched off a second time, since the sensor may come back on 0.5 s after a report and would
    // then see the monster before it leaves the field.
    sensor(5)->set_enabled(false);
    Monster* slipper = spawn_monster("monster_grunt", 5, -3.0f);
    // A monster brought by the fixture is not part of the wave, so it is added by hand; otherwise
    // its leaving would be taken off a count it was never in.
    map->addTotalMonster(1);
    const int left = map->monsterLeft;
    ASSERT_TRUE(tick_until([&] { return !slipper->isAlive; }));
    EXPECT_TRUE(map->isDefeat) << "its report found the wall down";
    EXPECT_EQ(map->monsterLeft, left - 1) << "it left the wave";
    EXPECT_FALSE(slipper->object().active_self());
}

TEST_F(WallTest, AWinWithoutAFallenWallRatesThreeWithTheLevelsGold) {
    Level L = level({"monster_grunt"}, {{1, 0.01f, "0"}});
    // 77 differs from the 30 that level() fills in, so the value can only come from this level.
    L.winGold = 77;
    GM_Map* map = open(&L);
    EXPECT_EQ(map->WinStar(), 3);
    EXPECT_EQ(map->WinGold(), 77);
}

}  // namespace
}  // namespace lw::test
