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
    static constexpr int kModeBlocker = 2;
    static constexpr int kModeCount = 3;
    // 0: the fixed fan, 1: aimed at the monsters within reach, 2: aimed without waiting for one.
    static constexpr int kShootTypeCount = 3;
    // Shots leave from a slightly different height each time, so a volley does not look stamped.
    static constexpr float kShotJitter = 0.1f;

    int max_bullet = 1;
    int type_shoot = 0;
    int modeIndex = 0;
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
