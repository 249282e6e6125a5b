#pragma once
// The first-sight cards: the first time a level holds a monster kind the player has not met, its
// card (picture, name, role, a tip) comes up beside the hero selection, over the enemies on view,
// before the countdown, once per kind per save. "Got it" (or Enter) shows the next new kind's
// card, or goes; confirming the choice takes the cards away with the selection. They leave the
// choice free: a card never stands over the selection. Published in `ins` at creation.
#include <vector>

#include "foundation/MonsterCollection.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class FirstSight : public Behaviour {
public:
    LW_CLONEABLE(FirstSight)

    // --- set up in the scene
    const MonsterCollection* monsters = nullptr;
    Handle<Object> card;
    Handle<Image> img_monster;
    Handle<Text> txt_name, txt_role, txt_tip;
    Handle<Button> btGotIt;

    static inline Handle<FirstSight> ins;

    void awake() override;
    // The kinds of these templates (a level's monsters) not met and not yet shown: their cards,
    // one after the other. Returns how many.
    int showFor(const std::vector<Handle<Object>>& level_monsters);
    void gotIt();
    void hide();
    bool isShowing() const;

private:
    void showNext();
    std::vector<const MonsterCollection::Kind*> queue_;
};

}  // namespace lw
