#pragma once
// The player's combatant: stands on its cell facing right and attacks monsters when its interval
// has run out, in melee through its animation or with projectiles, as a fixed fan or aimed at the
// monsters within reach.
#include <array>
#include <vector>

#include "battle/Character.h"

namespace lw {

class Hero : public Character {
public:
    LW_CLONEABLE(Hero)

    static constexpr int kMaxBullet = 9;
    // What the template's "modeIndex" (a number, as the content has always written it) makes of
    // a hero.
    enum Mode : int {
        kModeFighter = 0,     // fights what comes down its lane: in melee, or shooting as type_shoot says
        kModeFighterToo = 1,  // the same as 0: content may use either
        kModeBlocker = 2,     // never attacks: it only stands in the monsters' way
        kModeCount
    };
    // What the template's "type_shoot" makes of a hero's shots.
    enum ShootType : int {
        kShootFan = 0,          // max_bullet shots at fixed angles, once a monster is ahead in its lane
        kShootAimed = 1,        // a shot at each of up to max_bullet monsters within reach, once there is one
        kShootAimedAlways = 2,  // as 1, but it swings on every interval whether or not one is in reach
        kShootTypeCount
    };
    // Shots leave from a slightly different height each time, so a volley does not look stamped.
    static constexpr float kShotJitter = 0.1f;

    int max_bullet = 1;
    ShootType type_shoot = kShootFan;
    Mode modeIndex = kModeFighter;
    Handle<Object> eff_skill;  // template, optional
    std::array<float, kMaxBullet> z_projectile{};

    void start() override;
    void update() override;

    void RangeDamage();
    void ShootMultiBulletNoneTarget();
    void ShootMultiBulletTarget();
    void shootBulletTarget(Vec2 pos_target, int _order);
    void Dead() override;

protected:
    void _shootBullet(float z, int _order);

private:
    std::vector<Hit> targets_;  // the aimed shot's targets; its capacity is kept
};

}  // namespace lw
