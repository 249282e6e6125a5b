#pragma once
// The enemy combatant: enters at the right of a lane (or drops in from above on a thread), walks
// left, stops and fights the first hero ahead, can be slowed and pushed back, collapses its
// lane's wall at the sensor, and on death pays gold, reports to the spawner and may split.
#include <string>

#include "battle/Character.h"

namespace lw {

class Monster : public Character {
public:
    LW_CLONEABLE(Monster)
    void remap(const CloneMap& m) override;

    // What the template's "modeIndex" (a number, as the content has always written it) makes of
    // a monster.
    enum Mode : int {
        kModeFighter = 0,        // stops at the first hero ahead and fights it; shows effDie at its death
        kModeFighterToo = 1,     // the same as 0: content may use either
        kModeNoDeathEffect = 2,  // as 0, but its death shows no effect (it has one of its own)
        kModeNeverStops = 3,     // walks on through heroes, striking only with what its run clip fires
        kModeSplits = 4,         // as 0, and at its death splits into totalChild of its childMonster
        kModeCount
    };
    // Drops come in from this height.
    static constexpr float kDropFromY = 3.3f;
    // A monster that has walked past its wall while the lane's sensor was off is behind the wall
    // here; it reports its lane as the sensor would have.
    static constexpr float kLeftFieldX = -3.2f;

    Mode modeIndex = kModeFighter;
    int bonusCoin = 0;
    int kindId = -1;  // its template's "id": the kind the save marks as met
    float movementSpeed = 0;
    int totalChild = 0;
    Handle<Object> childMonster;  // template
    bool run = false;
    Handle<Object> monster;       // the visual part hidden at death; the sprite child if unset
    Hit hit_defeat;
    Vec2 vt2_drop;
    bool isDrop = false;
    bool isSlowSpeed = false;
    float _movementSpeed = 0;
    Handle<LineRenderer> thread;  // on the root; only droppers have one
    // The attack playing now ends in the monster's own death (a bomber after its blast): the
    // state it plays, or empty. Nothing may interrupt it, and if something does the monster dies.
    std::string doomedState;

    void awake() override;
    void on_enable() override;
    void update() override;

    void setDropMonter(Vec2 vt_drop);
    void StickyEffBullet(float _slowSpeed, float f_move_back);
    void RangeDamage();
    void Dead() override;
    // Called by the relay on each event of an attack: once the clip still holds its own "Dead",
    // the monster is committed to it.
    void armOwnDeath();
    void SetThongtin(int health, float atspeed, float atrange, int atdamage);
    Object* transMonster() const;

private:
    void dropMonster();
    void findTarget();
    void checkDefeat();
    void _NhanBan();
    Routine _stickySlowSpeed(float _slowSpeed);
    // Leaves the battle without dying: counted for the wave, no bounty, no effect.
    void leaveField();
};

}  // namespace lw
