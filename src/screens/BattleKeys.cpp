/*
 * Turns key presses into the battle's own operations. Each tick update() gives the keyboard to one
 * owner, tested in this order: the almanac popup, a first-sight card, the result popup, the hero
 * selection, then the battle. What a key sets off goes through a button's click or a call to
 * PopupGame, BuildHero or CaiRiu, the last two with the world point of the cursor's cell. That
 * cell is kept as lane and column, and the focused control as an index into choices.
 */
#include "screens/BattleKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "battle/Field.h"
#include "battle/GM_Map.h"
#include "command/BuildHero.h"
#include "command/CaiRiu.h"
#include "command/FirstSight.h"
#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "screens/Almanac.h"
#include "screens/PopupGame.h"

namespace lw {

namespace {
// Sized by BuildHero::kSlots: if the slots grow and the names do not, the new entries are null
// pointers, so add a key name with each slot.
constexpr std::array<const char*, BuildHero::kSlots> kSlotKeys{"1", "2", "3", "4", "5", "6", "7", "8"};

bool shown(const Handle<Object>& h) {
    const Object* o = h.get();
    return o && o->active_in_hierarchy();
}

// A key must not press what a tap could not reach, so a button that is disabled or hidden by a
// parent is refused.
bool clickable(const Button* b) { return b && b->interactable && b->object().active_in_hierarchy(); }

void press(Button* b) {
    if (clickable(b)) b->click();
}

Button* buttonOf(const Handle<Object>& h) {
    Object* o = h.get();
    return o ? o->get<Button>() : nullptr;
}

// The arrow pressed in this tick, as a direction on the screen (y down); zero for none.
Vec2 arrow() {
    // The first match wins, so Left and Up in the same tick move left, and a diagonal cannot come
    // out.
    if (Input::key_down("Left")) return {-1, 0};
    if (Input::key_down("Right")) return {1, 0};
    if (Input::key_down("Up")) return {0, -1};
    if (Input::key_down("Down")) return {0, 1};
    return {0, 0};
}
}  // namespace

void BattleKeys::awake() { ins = this; }

Vec2 BattleKeys::cursorPoint() const {
    // The indexes are not checked here; lane and column must lie within the field, as battleKeys()
    // keeps them by clamping.
    return {Field::kCellX[static_cast<size_t>(column)], Field::kLaneY[static_cast<size_t>(lane)]};
}

void BattleKeys::update() {
    // The almanac over the selection has the screen: the back key closes it, nothing else here.
    if (const Almanac* a = Almanac::ins.get(); a && a->root && a->root->active_self()) return;
    // A first-sight card is read first: Enter takes it away.
    if (FirstSight* cards = FirstSight::ins.get(); cards && cards->isShowing()) {
        if (Input::key_down("Return")) press(cards->btGotIt.get());
        // Returns whether or not Enter was pressed, so the Enter that takes the card away cannot
        // also place a hero in the same tick.
        return;
    }
    const PopupGame* popups = PopupGame::ins.get();
    if (popups && popups->isDecided) {
        resultKeys();
        return;
    }
    if (shown(selection)) {
        selectionKeys();
        return;
    }
    // The selection has closed, so its focus frame goes with it.
    if (Object* f = focus.get(); f && f->active_self()) f->set_active(false);
    battleKeys();
}

void BattleKeys::selectionKeys() {
    if (choices.empty()) return;
    // The list may have become shorter since the last tick, and the index is used unchecked from
    // here on.
    focused = std::clamp(focused, 0, static_cast<int>(choices.size()) - 1);
    const Vec2 d = arrow();
    if (d.x != 0 || d.y != 0) moveFocus(d);
    // Comes after the move, so an arrow and Enter in the same tick press the newly focused
    // control.
    if (Input::key_down("Return")) press(buttonOf(choices[static_cast<size_t>(focused)]));
    showFocus();
}

// To the nearest control in that direction, the one most in line with it first.
void BattleKeys::moveFocus(Vec2 d) {
    const UIRect* from_rect = choices[static_cast<size_t>(focused)] ? choices[static_cast<size_t>(focused)]->get<UIRect>() : nullptr;
    if (!from_rect) return;
    const Vec2 from = from_rect->canvas_rect().centre();
    int best = -1;
    float best_cost = std::numeric_limits<float>::max();
    for (size_t i = 0; i < choices.size(); ++i) {
        const Object* o = choices[i].get();
        const UIRect* r = o ? o->get<UIRect>() : nullptr;
        if (!r || static_cast<int>(i) == focused || !o->active_in_hierarchy()) continue;
        const Vec2 delta = r->canvas_rect().centre() - from;
        const float along = delta.x * d.x + delta.y * d.y;
        // Leaves out controls behind the focused one or level with it; the margin of 1 absorbs
        // small differences in layout.
        if (along <= 1) continue;
        const float across = std::fabs(delta.x * d.y - delta.y * d.x);
        // Distance to the side counts double. Going right, a control 100 ahead and 60 aside costs
        // 100 + 120 = 220 and loses to one 200 straight ahead, which costs 200.
        const float cost = along + 2 * across;
        if (cost < best_cost) {
            best_cost = cost;
            best = static_cast<int>(i);
        }
    }
    // With nothing in that direction the focus stays where it is; it does not wrap round.
    if (best >= 0) focused = best;
}

void BattleKeys::showFocus() {
    Object* f = focus.get();
    Object* at = choices[static_cast<size_t>(focused)].get();
    if (!f || !at) return;
    if (f->parent() != at) f->set_parent(at, false);
    f->set_local_position({0, 0, 0});
    if (!f->active_self()) f->set_active(true);
}

void BattleKeys::showCursor() {
    Object* c = cursor.get();
    if (!c) return;
    const Vec2 p = cursorPoint();
    // Keeps the picture's own z and moves it in the plane alone.
    c->set_position({p.x, p.y, c->position().z});
    if (!c->active_self()) c->set_active(true);
}

void BattleKeys::battleKeys() {
    PopupGame* popups = PopupGame::ins.get();
    if (Input::key_down("Space") && popups) {
        // A stopped clock or an open pause popup both count as paused, and Space then resumes.
        // Otherwise it pauses, provided the speed button is on the screen.
        if (Time::time_scale() == 0 || BackKey::is_open(popups->popup_pause.get()))
            popups->btResume();
        else if (shown(popups->bt_speed ? popups->bt_speed->object().handle() : Handle<Object>()))
            popups->Pause();
        return;
    }
    // Nothing else while a popup stops the battle.
    if (Time::time_scale() == 0) return;
    if (Input::key_down("F") && popups && popups->isSpeed) {
        if (Button* b = popups->bt_speed.get(); clickable(b)) popups->onClickBtSpeed();
    }
    BuildHero* bar = BuildHero::ins.get();
    if (!bar) return;
    // Bounded by the keys and by the bar, which may hold fewer buttons than there are keys.
    for (size_t i = 0; i < kSlotKeys.size() && i < bar->bt_hero.size(); ++i)
        if (Input::key_down(kSlotKeys[i])) {
            press(bar->bt_hero[i].get());
            // Asked after the click: a slot that refused the press leaves no hero in hand and does
            // not bring up the cursor.
            if (bar->isBuildHero) showCursor();
        }
    if (Input::key_down("X")) {
        if (Object* axe = bar->bt_cai_riu.get(); axe && axe->active_in_hierarchy()) {
            press(axe->get<Button>());
            showCursor();
        }
    }
    const Vec2 d = arrow();
    if (d.x != 0 || d.y != 0) {
        // The arrow's parts are -1, 0 or 1, so the cast loses nothing. At column 0 Left gives -1,
        // which is clamped back to 0; on the screen y grows downwards, so Down raises the lane.
        column = std::clamp(column + static_cast<int>(d.x), 0, Field::kColumns - 1);
        lane = std::clamp(lane + static_cast<int>(d.y), 0, Field::kLanes - 1);
        showCursor();
    }
    if (!Input::key_down("Return")) return;
    Object* axe = bar->cai_riu.get();
    // The order decides what Enter means: a picked hero is placed first, then a lifted axe comes
    // down, and with neither in hand the start button is pressed, which press() ignores once it is
    // hidden or disabled.
    if (bar->isBuildHero) {
        bar->buildHeroAt(cursorPoint());
    } else if (axe && axe->active_in_hierarchy() && bar->isDigHero) {
        if (CaiRiu* c = axe->get<CaiRiu>()) c->releaseAt(cursorPoint());
    } else if (GM_Map* map = GM_Map::ins.get()) {
        press(map->btStartGame.get());
    }
}

void BattleKeys::resultKeys() {
    // The battle is decided, so there is no cell left to choose.
    if (Object* c = cursor.get(); c && c->active_self()) c->set_active(false);
    PopupGame* popups = PopupGame::ins.get();
    if (!popups || !Input::key_down("Return")) return;
    // Only once the popup has come in, as its buttons are there to be seen.
    if (shown(popups->popup_victory) && popups->popup_victory->local_scale().x >= 1)
        popups->btNext();
    else if (shown(popups->popup_defeat) && popups->popup_defeat->local_scale().x >= 1)
        popups->btReplay();
}

}  // namespace lw
