#pragma once
// The small bar over a monster that has been hurt: how much of its health is left, so a player can
// see which lane is winning its fight. Hidden while the monster is unhurt or dead. It lives on a
// child of the monster and draws two world-space lines, the dark track and the coloured rest.
#include "platform/core/behaviour.h"

namespace lw {

class Character;
class LineRenderer;

class HealthBar : public Behaviour {
public:
    LW_CLONEABLE(HealthBar)
    Handle<LineRenderer> track;
    Handle<LineRenderer> fill;
    float rise = 0.7f;    // above the combatant's feet
    float width = 0.4f;

    void awake() override;
    void on_enable() override;
    void update() override;
    void remap(const CloneMap& m) override;

    // Adds the bar under a combatant template.
    static HealthBar* add_to(Object& combatant, float rise, float width);

private:
    void show(bool on);
    Handle<Character> owner_;
};

}  // namespace lw
