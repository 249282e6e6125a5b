#pragma once
// Checks between files that each look right alone: a combatant's blows against its animation's
// clips, every animation event against the behaviours that take it, a projectile's speed against
// the narrowest body it must hit, and shot heights against the colliders of the other side.
#include <vector>

#include "content/TemplateKinds.h"

namespace lw {

class Character;

namespace templates {

// The damage of a blow lands within the first half of the "fight" clip and of the attack
// interval; attacks: the combatant is one that fights, so its clip must have a blow.
void check_fight_clip(const TemplateFile& t, const Character& c, bool attacks);
// Every event a template's clips fire is taken by a behaviour of the animated object.
void check_animation_events(const TemplateFile& t);
// No projectile moves further in one tick than its ray plus the narrowest target.
void check_projectile_reach(const std::vector<TemplateFile>& files);
// Every body spans the heights the shooters of the other side fire at.
void check_shot_heights(const std::vector<TemplateFile>& files);

}  // namespace templates
}  // namespace lw
