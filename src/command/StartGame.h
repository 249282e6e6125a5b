#pragma once
// The level's opening: the camera travels to the enemies on view and the hero selection opens
// over them; once the choice is confirmed the camera comes back and play begins (countdown, gold
// income, tutorial hint and the battle screen together). Published in `ins` when it starts.
#include <vector>

#include "platform/core/behaviour.h"

namespace lw {

class StartGame : public Behaviour {
public:
    LW_CLONEABLE(StartGame)

    Handle<Object> camera;
    Handle<Object> panel_chose_hero;
    std::vector<Handle<Object>> showPanel;  // the battle screen, hidden until play starts
    bool isTest = false;  // no intro: the battle screen and the hero bar's own slots at once
    static inline Handle<StartGame> ins;

    // Where the camera rests: over the battlefield, and over the enemy preview.
    static constexpr float kFieldX = 0.f;
    static constexpr float kPreviewX = 4.16f;

    void start() override;
    void backGame();
    // Leaves the hero selection for the world's level list, or for the home menu when the
    // adventure world was started from there: its back button and the back key alike.
    static void leaveChoice();

private:
    Routine _toChoseHero();
    Routine _backPlay();
    void showBattleScreen();
};

}  // namespace lw
