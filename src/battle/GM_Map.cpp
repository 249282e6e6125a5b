/*
 * Runs a battle from its level definition to victory or defeat. start calls Initialize, which
 * chooses the level and sets the totals; later the timer or the start button leads to NextWave,
 * which starts the spawning routine. monsterLeft ties the waves together: the routine sets it,
 * MonsterDead lowers it, and at zero MonsterDead schedules the next wave or the victory. Beside
 * this, ThanhSap handles falling walls, and a second fall in one lane calls Defeat. isDefeat then
 * blocks further waves and the win.
 */
#include "battle/GM_Map.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/Sounds.h"
#include "battle/BattleLinks.h"
#include "battle/Bullet.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "battle/Monster.h"
#include "foundation/Data.h"
#include "foundation/Saturate.h"
#include "foundation/SmartPool.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/collider.h"

namespace lw {

namespace {
constexpr float kBetweenWaves = 1.0f;
constexpr float kFinalWaveExtra = 1.7f;
constexpr float kBannerSeconds = 2.8f;
constexpr float kVictoryDelay = 1.0f;
constexpr float kSensorOffSeconds = 0.5f;
constexpr int kWallShotDamage = 10000;
constexpr int kWallShotOrder = 600;

std::string wave_text(int wave, int total) { return "Wave " + std::to_string(wave) + "/" + std::to_string(total); }
std::string countdown_text(int t) { return "Start - " + std::to_string(t); }
}  // namespace

void GM_Map::awake() {
    ins = this;
    // The time scale is global, so a pause or double speed left from before would otherwise carry
    // over into this battle.
    Time::set_time_scale(1);
}

void GM_Map::on_destroy() {
    // Another GM_Map may have taken over ins by now; its handle must stay.
    if (ins.get() == this) ins.reset();
}

void GM_Map::start() {
    // Copies the saved flags once, so noteMet can tell a new kind without asking the save again.
    for (size_t k = 0; k < met_.size(); ++k) met_[k] = Data::isMonsterMet(static_cast<int>(k));
    Initialize();
    if (isTest) {
        battle_start_ = Time::clock_units();
        invoke("NextWave", &GM_Map::NextWave, delayOnWave);
    }
}

// Valid only after Initialize has set levelProperties; there is no null test here.
const Level& GM_Map::level() const { return levelProperties->level[static_cast<size_t>(currentLevel)]; }

void GM_Map::Initialize() {
    if (!map_data || map_data->empty()) {
        Log::error("GM_Map has no level definitions; the battle cannot start");
        return;
    }
    // A damaged save must never make the battle read outside the content.
    world = std::clamp(Data::getMap(), 0, static_cast<int>(map_data->size()) - 1);
    // This number is added to the size of every wave: with 2, a wave of 10 monsters becomes 12.
    lose_enemy = std::clamp(Data::getLose(), 0, kMaxStreakMonsters);
    win_star = 3;
    arrPosenemy.assign(trans_enemy.size(), false);
    i_pos_enemy = 0;
    levelProperties = &(*map_data)[static_cast<size_t>(world)];
    // Index 9 in a world of 5 levels becomes 4, the last one.
    currentLevel = std::clamp(Data::getCurLevel(), 0, static_cast<int>(levelProperties->level.size()) - 1);
    checkDefeat.fill(false);
    isDefeat = false;

    const Level& L = level();
    currentGold = L.startGold;
    win_gold = L.winGold;
    currentWave = 0;
    delayOnWave = static_cast<float>(L.delayOnWave);
    timeStart = L.delayOnWave;
    waveTotal = static_cast<int>(L.wave.size());
    totalMonster = 0;
    // Sums all waves up front, extra monsters included, as the full length of the progress bar;
    // the addition saturates instead of overflowing.
    for (int k = 0; k < waveTotal; ++k) totalMonster = saturated_add(totalMonster, getEnemyInWave(k));
    arrMonster.reserve(16);

    if (Text* t = txt_wave.get()) t->text = wave_text(currentWave + 1, waveTotal);
    if (Image* bar = scroll_bar_enemy.get()) bar->fill_amount = 0;
    if (BattleGold* coin = BattleLink<BattleGold>::get()) coin->setStartCoin(currentGold);
    if (Button* b = btStartGame.get()) {
        // The listener holds a handle, not a bare pointer, so a click after the map is gone does
        // nothing.
        Handle<GM_Map> self(this);
        b->add_listener([self] {
            if (GM_Map* m = self.get()) m->_startDropMonster();
        });
    }
}

int GM_Map::getEnemyInWave(int _wave) const {
    return saturated_add(level().wave[static_cast<size_t>(_wave)].monsterNumber, lose_enemy);
}

void GM_Map::getArrMonster(std::string_view str, std::vector<int>& out) {
    if (!parse_kind_list(str, out)) Log::error("GM_Map: the kind list \"" + std::string(str) + "\" is not a list of numbers");
}

void GM_Map::showCountdown(bool shown) {
    if (Text* t = txt_time.get()) t->object().set_active(shown);
    if (Button* b = btStartGame.get()) b->object().set_active(shown);
}

void GM_Map::startDropMonster() {
    battle_start_ = Time::clock_units();
    // During the countdown the level decides whether purchases cool down; NextWave switches it on
    // for good with the first wave.
    if (BattleHeroBar* bar = BattleLink<BattleHeroBar>::get()) bar->setCoolDown(levelProperties && levelProperties->isCooldown);
    start_routine(_TimeOnDelay());
    invoke("NextWave", &GM_Map::NextWave, delayOnWave);
    // Set after the invoke, which has already taken the level's opening delay; later waves wait
    // this shorter pause.
    delayOnWave = kBetweenWaves;
}

Routine GM_Map::_TimeOnDelay() {
    showCountdown(true);
    if (Text* t = txt_time.get()) t->text = countdown_text(timeStart);
    while (true) {
        // With timeStart at 3 the text shows 2, 1 and 0 for a second each, and the countdown hides
        // after 3 seconds, when the invoked NextWave is due as well.
        --timeStart;
        if (Text* t = txt_time.get()) t->text = countdown_text(timeStart);
        co_await wait(1.0f);
        if (timeStart <= 0) {
            showCountdown(false);
            co_return;
        }
    }
}

void GM_Map::_startDropMonster() {
    // Ends the countdown routine, which can then no longer hide its text and button, so the next
    // line does it.
    stop_all_routines();
    showCountdown(false);
    NextWave();
}

void GM_Map::NextWave() {
    // After a defeat nothing more comes; after the last wave there is nothing left to start.
    if (isDefeat || !levelProperties) return;
    // The timer and the button can both lead here; a call while the running wave still has
    // monsters is ignored.
    if (monsterLeft > 0) return;
    if (currentWave >= waveTotal) return;
    if (currentWave == 0)
        if (BattleHeroBar* bar = BattleLink<BattleHeroBar>::get()) bar->setCoolDown(true);
    // Runs before the increment, so the first wave passes 0 and the second passes 1.
    if (BattleGold* coin = BattleLink<BattleGold>::get()) coin->GoldEndWave(currentWave);
    if (Text* t = txt_wave.get()) t->text = wave_text(currentWave + 1, waveTotal);
    ++currentWave;
    // The handle is kept so that Defeat can stop the spawning halfway through a wave.
    spawning_ = start_routine(_spawnMonsterOnWave());
}

Routine GM_Map::_spawnMonsterOnWave() {
    int monsterIndex = -1;
    int i_start = 0;
    const Level& L = level();
    const Wave& W = L.wave[static_cast<size_t>(currentWave - 1)];
    const int n = getEnemyInWave(currentWave - 1);
    // The whole wave is counted before its first monster appears, so killing the early ones
    // quickly cannot bring the count to zero while others are still to come.
    monsterLeft = n;
    showMonsterLeft();
    int currentWaveMonsterCount = n;
    getArrMonster(W.strMonster, arrMonster);
    Log::info("Enemy: " + std::to_string(n));
    const int kinds = static_cast<int>(arrMonster.size());
    while (currentWaveMonsterCount > 0 && kinds > 0) {
        --currentWaveMonsterCount;
        // The index starts at -1, so the first step gives 0. With three kinds an ordinary wave
        // runs 0, 1, 2, 0, 1, 2, and the final wave runs 0, 1, 2, 1, 2.
        if (monsterIndex + 1 >= kinds)
            monsterIndex = i_start;
        else
            ++monsterIndex;
        // The last wave's head kind leads it once; afterwards its cycle skips the first entry.
        if (isFinalWave && kinds >= 2) {
            isFinalWave = false;
            i_start = 1;
        }
        // The number from the list indexes both L.monster and L.isDrop, so it must lie within
        // both.
        const auto kind = static_cast<size_t>(arrMonster[static_cast<size_t>(monsterIndex)]);
        const Object* templ = L.monster[kind].get();
        if (L.isDrop[kind])
            Dropmonster(templ);
        else
            SpawnMonster(templ);
        ++curMonster;
        if (Image* bar = scroll_bar_enemy.get())
            bar->fill_amount = static_cast<float>(curMonster) / static_cast<float>(totalMonster);
        // The wait follows the spawn, so a wave's first monster does not wait for it.
        co_await wait(W.delayTimeSpawn);
    }
}

// Draws at random without repeats: each spawn point is used once before any comes again, though
// the last of one round may also be the first of the next. The loop ends because the flags are
// cleared as soon as all are taken. It needs at least one point, which both callers check.
int GM_Map::iPosEnemy() {
    const int n = static_cast<int>(arrPosenemy.size());
    int a = 0;
    do {
        a = Random::game().range(0, n);
    } while (arrPosenemy[static_cast<size_t>(a)]);
    arrPosenemy[static_cast<size_t>(a)] = true;
    if (++i_pos_enemy == n) {
        i_pos_enemy = 0;
        resetPosEnemy();
    }
    return a;
}

void GM_Map::resetPosEnemy() { std::fill(arrPosenemy.begin(), arrPosenemy.end(), false); }

namespace {
// The spawner gives a monster its lane's drawing order, on its sprite and as its combatant order.
void give_lane_order(Object* m, int lane) {
    const int order = Field::enemy_order[static_cast<size_t>(std::clamp(lane, 0, Field::kLanes - 1))];
    set_sprite_order(m->child(0), order);
    if (auto* c = m->get<Character>()) c->order = order;
}
}  // namespace

void GM_Map::SpawnMonster(const Object* monster) {
    if (trans_enemy.empty()) return;
    const int i = iPosEnemy();
    Object* point = trans_enemy[static_cast<size_t>(i)].get();
    if (!point) return;
    if (Object* m = SmartPool::Spawn(monster, point->position())) {
        give_lane_order(m, i);
        noteMet(m);
    }
}

void GM_Map::noteMet(const Object* monster) {
    const Monster* m = monster ? monster->get<Monster>() : nullptr;
    // Kinds outside the table are skipped, and so are those already met, so the save is written
    // only at a kind's first appearance.
    if (!m || m->kindId < 0 || m->kindId >= static_cast<int>(met_.size()) || met_[static_cast<size_t>(m->kindId)]) return;
    met_[static_cast<size_t>(m->kindId)] = true;
    Data::setMonsterMet(m->kindId);
}

void GM_Map::Dropmonster(const Object* monster) {
    if (trans_enemy.empty()) return;
    const int i = iPosEnemy();
    Object* columns = trans_drop_to.get();
    Object* point = trans_enemy[static_cast<size_t>(i)].get();
    if (!columns || columns->child_count() == 0 || !point) return;
    // The column gives only x. The lane, and with it the landing height and drawing order, comes
    // from the spawn point drawn above.
    Object* c = columns->child(Random::game().range(0, columns->child_count()));
    const float x = c->position().x;
    Object* m = SmartPool::Spawn(monster, {x, Monster::kDropFromY, 0});
    if (!m) return;
    give_lane_order(m, i);
    noteMet(m);
    if (auto* mo = m->get<Monster>()) mo->setDropMonter({x, point->position().y});
}

void GM_Map::addTotalMonster(int n_total) {
    // Raises what must die before the wave ends, but not totalMonster, so the progress bar follows
    // the spawner's own monsters alone.
    monsterLeft = saturated_add(monsterLeft, n_total);
    showMonsterLeft();
}

int GM_Map::wallsFallen() const {
    int n = 0;
    for (bool down : checkDefeat) n += down ? 1 : 0;
    return n;
}

float GM_Map::battleSeconds() const {
    // A negative start means that the battle clock has not been set yet.
    if (battle_start_ < 0) return 0;
    return static_cast<float>(static_cast<double>(Time::clock_units() - battle_start_) / Time::kUnitsPerSecond);
}

void GM_Map::showMonsterLeft() {
    Text* t = txt_monster_left.get();
    if (!t) return;
    // Short enough for the string's own buffer: a death in the battle allocates nothing here.
    char buf[16];
    // The clamp keeps the text to 10 characters at most, as in "99999 left", which fits buf with
    // its terminator.
    std::snprintf(buf, sizeof buf, "%d left", std::clamp(monsterLeft, 0, 99999));
    t->text.assign(buf);
}

void GM_Map::MonsterDead() {
    ++deathCount;
    if (monsterLeft > 0) --monsterLeft;
    showMonsterLeft();
    if (monsterLeft != 0) return;
    if (isDefeat) return;
    if (currentWave >= waveTotal) {
        // A wall can still fall for the second time during this delay; Defeat then cancels the
        // call.
        invoke("Victory", &GM_Map::Victory, kVictoryDelay);
        return;
    }
    // currentWave counts the waves already started: of 5 waves, this holds when the fourth is
    // cleared. A level with one wave goes straight to victory above.
    if (currentWave + 1 == waveTotal) {
        isFinalWave = true;
        // Must come before the invoke below. With the usual pause of 1.0 the last wave starts
        // after 2.7 seconds.
        delayOnWave += kFinalWaveExtra;
        if (Object* banner = img_final_wave.get()) banner->set_active(true);
        play_sound(sounds::kAlarmFinalWave);
        invoke("disableFinalWave", &GM_Map::disableFinalWave, kBannerSeconds);
    }
    invoke("NextWave", &GM_Map::NextWave, delayOnWave);
}

void GM_Map::disableFinalWave() {
    // Destroyed rather than hidden, since the banner is shown once in a battle.
    if (Object* banner = img_final_wave.get()) Engine::destroy(banner);
}

void GM_Map::Victory() {
    if (isDefeat) return;
    if (BattlePopups* popup = BattleLink<BattlePopups>::get()) popup->Victory();
}

void GM_Map::ThanhSap(int stt, Object* trans_sapthanh) {
    if (stt < 0 || stt >= Field::kLanes) return;
    // The first fall in a lane costs its wall; with the wall gone, the next one loses the battle.
    if (checkDefeat[static_cast<size_t>(stt)]) {
        Defeat();
        return;
    }
    start_routine(_ThanhSap(stt, trans_sapthanh ? trans_sapthanh->handle() : Handle<Object>()));
}

Routine GM_Map::_ThanhSap(int stt, Handle<Object> trans_sapthanh) {
    const auto lane = static_cast<size_t>(stt);
    checkDefeat[lane] = true;
    // Only the first fall costs a star: 3 becomes 2, and further walls leave it at 2.
    if (win_star >= 3) --win_star;
    if (lane < thanh_sap.size())
        if (Object* wall = thanh_sap[lane].get()) {
            wall->set_active(false);
            for (int i = 0; i < wall->child_count(); ++i) {
                // The wall's first child marks the place of the collapse effect; each further
                // child gets the other effect.
                Object* fx = (i == 0 ? eff_thanh_sap : eff_da_roi).get();
                if (!fx) continue;
                set_sprite_order(SmartPool::Spawn(fx, wall->child(i)->position()), Field::eff_thanhsap_order[lane]);
            }
        }
    if (Object* sensor = trans_sapthanh.get())
        if (Object* shot = SmartPool::Spawn(super_bullet.get(), sensor->position()))
            if (auto* b = shot->get<Bullet>()) b->setIndexBullet(kWallShotDamage, 0, kWallShotOrder);
    play_sound(sounds::kWallCollapse);
    // The next monster through this lane loses the battle: the player must see that it fell.
    stop_routine(wall_banner_);
    wall_banner_ = start_routine(_wallFallen(stt));
    co_await wait(kSensorOffSeconds);
    // The handle is read again because the sensor may have gone during the wait. Switching its
    // collider on lets the lane report the next monster.
    if (Object* sensor = trans_sapthanh.get())
        if (auto* c = sensor->get<Collider>()) c->set_enabled(true);
}

Routine GM_Map::_wallFallen(int lane) {
    // A wall fallen just before may still be flashing: only the newest one flashes.
    for (const Handle<Object>& f : lane_flash)
        if (Object* o = f.get()) o->set_active(false);
    if (Text* t = txt_wall_fallen.get()) t->text = "The wall of lane " + std::to_string(lane + 1) + " has fallen";
    if (Object* banner = img_wall_fallen.get()) banner->set_active(true);
    Object* flash = static_cast<size_t>(lane) < lane_flash.size() ? lane_flash[static_cast<size_t>(lane)].get() : nullptr;
    Handle<Object> flash_h = flash ? flash->handle() : Handle<Object>();
    constexpr int kFlashes = 3;
    constexpr float kFlashOn = 0.25f, kFlashOff = 0.15f;
    for (int i = 0; i < kFlashes; ++i) {
        if (Object* f = flash_h.get()) f->set_active(true);
        co_await wait(kFlashOn);
        if (Object* f = flash_h.get()) f->set_active(false);
        co_await wait(kFlashOff);
    }
    // The flashes have used 3 * (0.25 + 0.15) = 1.2 seconds; waiting for the rest keeps the banner
    // up for kWallBannerSeconds in all.
    co_await wait(kWallBannerSeconds - kFlashes * (kFlashOn + kFlashOff));
    if (Object* banner = img_wall_fallen.get()) banner->set_active(false);
}

void GM_Map::Defeat() {
    if (isDefeat) return;
    // Set before anything else, so a repeated call returns above and the popup is asked for once.
    isDefeat = true;
    // A battle that counted a loss never pays a win: no more spawns, waves or victory.
    stop_routine(spawning_);
    cancel_invoke("NextWave");
    cancel_invoke("Victory");
    if (BattlePopups* popup = BattleLink<BattlePopups>::get()) popup->Defeat();
}

}  // namespace lw
