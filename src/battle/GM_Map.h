#pragma once
// The battle scene's manager: reads the level, runs the preparation countdown and the waves
// (spawning each wave's monsters on lanes from a shuffle bag, or dropping them from above), counts
// the deaths, announces the final wave and declares victory; it also keeps the lane walls, their
// collapse, the defeat and the win results.
#include <array>
#include <string_view>
#include <vector>

#include "foundation/MonsterCollection.h"
#include "battle/Field.h"
#include "battle/LevelProperties.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class GM_Map : public Behaviour {
public:
    LW_CLONEABLE(GM_Map)

    static inline Handle<GM_Map> ins;
    // --- set up in the scene
    const std::vector<LevelProperties>* map_data = nullptr;  // by world
    Handle<Button> btStartGame;
    Handle<Text> txt_wave;
    Handle<Text> txt_time;
    Handle<Image> scroll_bar_enemy;  // horizontal fill: monsters spawned so far / all of the level
    std::vector<Handle<Object>> trans_enemy;  // spawn points, lane 0 first
    Handle<Object> trans_drop_to;             // its children mark the drop columns
    Handle<Object> img_final_wave;
    // The readouts of a battle read at a glance: the monsters of the wave still to fell, beside
    // the wave bar; the banner that names a fallen wall, and a red flash at each lane's start.
    Handle<Text> txt_monster_left;
    Handle<Object> img_wall_fallen;
    Handle<Text> txt_wall_fallen;
    std::vector<Handle<Object>> lane_flash;  // by lane
    bool isTest = false;
    std::vector<Handle<Object>> thanh_sap;    // the wall of each lane
    std::vector<Handle<Object>> sensors;      // the sensor at each lane's wall, layer "defeat"
    Handle<Object> super_bullet;              // template: the collapsing wall's shot
    Handle<Object> eff_thanh_sap;             // template: collapse effect at a wall's child 0
    Handle<Object> eff_da_roi;                // template: falling rubble at its other children

    // --- run-time state
    const LevelProperties* levelProperties = nullptr;
    int currentLevel = 0;
    int world = 0;               // the world being played, brought into range
    float delayOnWave = 0;
    int timeStart = 0;
    int waveTotal = 0;
    int currentWave = 0;
    int monsterLeft = 0;
    int totalMonster = 0;
    int curMonster = 0;
    int currentGold = 0;
    int lose_enemy = 0;
    // The most monsters a defeat streak adds to every wave. Unbounded, a long streak (or a save
    // edited to 2^31-1) made waves no battle could ever finish: at 30 a wave is at most a few
    // dozen monsters longer than authored, a few minutes of play.
    static constexpr int kMaxStreakMonsters = 30;
    bool isFinalWave = false;
    std::vector<bool> arrPosenemy;
    int i_pos_enemy = 0;
    int win_gold = 0;
    int win_star = 3;
    std::array<bool, Field::kLanes> checkDefeat{};
    bool isDefeat = false;
    // Every monster death reported in this battle, split children included.
    int deathCount = 0;

    void awake() override;
    void start() override;
    void on_destroy() override;

    void Initialize();
    void startDropMonster();
    void NextWave();
    void addTotalMonster(int n_total);
    void MonsterDead();
    // A monster came onto the field: its kind is met, stored the first time only.
    void noteMet(const Object* monster);
    const LevelProperties* rtMapData() const { return levelProperties; }
    // The level being played.
    const Level& level() const;
    int getEnemyInWave(int _wave) const;
    // Parses a kind list into out (see parse_kind_list); content was checked when it was loaded.
    static void getArrMonster(std::string_view str, std::vector<int>& out);
    void SpawnMonster(const Object* monster);
    void Dropmonster(const Object* monster);
    int iPosEnemy();
    void resetPosEnemy();
    void _startDropMonster();
    void disableFinalWave();
    void Victory();

    void ThanhSap(int stt, Object* trans_sapthanh);
    void Defeat();
    // Seconds the fallen-wall banner stays up.
    static constexpr float kWallBannerSeconds = 2.5f;
    int WinStar() const { return win_star; }
    // The walls knocked down in this battle.
    int wallsFallen() const;
    // Game seconds since the first wave's countdown began (0 before).
    float battleSeconds() const;
    int WinGold() const { return win_gold; }

private:
    Routine _TimeOnDelay();
    Routine _spawnMonsterOnWave();
    Routine _ThanhSap(int stt, Handle<Object> trans_sapthanh);
    Routine _wallFallen(int lane);
    std::array<bool, MonsterCollection::kMaxId + 1> met_{};  // by monster kind: already stored as met, read at the start
    void showMonsterLeft();
    RoutineId wall_banner_ = 0;
    int64_t battle_start_ = -1;  // game clock units as the countdown began
    void showCountdown(bool shown);

    RoutineId spawning_ = 0;
    std::vector<int> arrMonster;
};

}  // namespace lw
