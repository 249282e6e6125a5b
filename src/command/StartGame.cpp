#include "command/StartGame.h"

#include "audio/Sounds.h"
#include "battle/GM_Map.h"
#include "command/BuildHero.h"
#include "command/FirstSight.h"
#include "command/GM_Coin.h"
#include "command/HelpController.h"
#include "foundation/AdControl.h"
#include "foundation/Campaign.h"
#include "foundation/Data.h"
#include "foundation/SceneNames.h"
#include "platform/anim/tween.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace lw {

namespace {
constexpr float kBeforePan = 0.5f;
constexpr float kPanOut = 1.6f;
constexpr float kPanOutAndRest = 2.5f;
constexpr float kPanBack = 1.5f;
}  // namespace

void StartGame::start() {
    ins = this;
    play_music(sounds::kMusicBattle);
    if (AdControl* ads = AdControl::adcontrol.get()) ads->HideBanner();
    if (!isTest) {
        start_routine(_toChoseHero());
        return;
    }
    // A test setup plays at once with the hero bar as the scene has it: no look at the enemies and
    // no choice, and nothing else starts that a test may want to start itself.
    if (BuildHero* bar = BuildHero::ins.get()) bar->showHeroOnUi(bar->chose_hero, bar->max_hero);
    showBattleScreen();
}

void StartGame::showBattleScreen() {
    for (const Handle<Object>& o : showPanel)
        if (Object* p = o.get()) p->set_active(true);
}

void StartGame::leaveChoice() {
    play_sound(sounds::kClick);
    Engine::load_scene(Data::getMap() == kAdventureWorld ? scene_names::kHome : scene_names::kMap);
}

void StartGame::backGame() { start_routine(_backPlay()); }

Routine StartGame::_toChoseHero() {
    co_await wait(kBeforePan);
    if (Object* cam = camera.get()) Tween::move_x(cam, kPreviewX, kPanOut, Ease::Linear);
    co_await wait(kPanOutAndRest);
    if (Object* panel = panel_chose_hero.get()) {
        panel->set_active(true);
        BackKey::opened(panel, [] { leaveChoice(); });
    }
    // A kind never met comes up on its card over the choice, before anything starts.
    if (FirstSight* cards = FirstSight::ins.get())
        if (const GM_Map* map = GM_Map::ins.get(); map && map->levelProperties) cards->showFor(map->level().monster);
}

Routine StartGame::_backPlay() {
    if (Object* panel = panel_chose_hero.get()) panel->set_active(false);
    if (FirstSight* cards = FirstSight::ins.get()) cards->hide();
    if (Object* cam = camera.get()) Tween::move_x(cam, kFieldX, kPanBack, Ease::Linear);
    co_await wait(kPanBack);
    if (GM_Map* map = GM_Map::ins.get()) map->startDropMonster();
    if (GM_Coin* coin = GM_Coin::ins.get()) coin->setCoinByTime();
    if (HelpController* help = HelpController::ins.get()) help->Help();
    showBattleScreen();
}

}  // namespace lw
