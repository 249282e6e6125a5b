#pragma once
// The battle by keyboard, for a window and a browser: every key does what a tap on its control
// would, through the same operations.
//   hero selection  arrows move the focus over the cards and GO, Enter presses it
//   battle          1-8 pick the hero bar's slots, X the axe; the arrows move a cursor over the
//                   cells and Enter places the picked hero there (or brings the axe down on it);
//                   Enter with nothing picked starts the first wave during the countdown;
//                   Space pauses and resumes; F is the speed button once it is unlocked, and
//                   nothing while it is locked (it never spends rubies)
//   result popups   Enter: the next level after a victory, again after a defeat
// Escape stays the back key of every screen.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace lw {

class BattleKeys : public Behaviour {
public:
    LW_CLONEABLE(BattleKeys)

    // --- set up in the scene
    Handle<Object> cursor;     // the world picture over the cell the arrows chose
    Handle<Object> focus;      // the frame over the selection's focused control
    Handle<Object> selection;  // the selection panel
    std::vector<Handle<Object>> choices;  // the selection's cards and GO, in reading order

    static inline Handle<BattleKeys> ins;

    int lane = 2;    // the cursor's cell
    int column = 0;
    int focused = 0;  // index in choices

    void awake() override;
    void update() override;

    // Where the cursor's cell is, in the world.
    Vec2 cursorPoint() const;

private:
    void selectionKeys();
    void battleKeys();
    void resultKeys();
    void moveFocus(Vec2 direction);
    void showFocus();
    void showCursor();
};

}  // namespace lw
