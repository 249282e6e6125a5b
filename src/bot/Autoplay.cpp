/*
 * Plays a battle by tapping buttons and dropping heroes on cells. update steps through phases: it
 * waits for the hero selection, taps the picks one by one, confirms, waits for the hero bar, then
 * lets the routine of the current mode decide at intervals until the battle is over. survey
 * rebuilds lanes_ from rays and the bar's record of placed heroes; the placing and salvage
 * routines read that snapshot, so it must run before them in the same decision. Placements go
 * through buy, which reports whether a hero really stands in the cell afterwards.
 */
#include "bot/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "battle/BattleLayers.h"
#include "battle/GM_Map.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "command/BuildHero.h"
#include "command/CaiRiu.h"
#include "command/ChoseHero.h"
#include "command/FirstSight.h"
#include "command/GM_Coin.h"
#include "command/StartGame.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "screens/PopupGame.h"

namespace lw {

namespace {
// Pauses between actions, in ticks: long enough that each tap lands in a frame of its own and the
// screen has answered it, as a quick person's taps would.
constexpr int kReadPanel = 30;
constexpr int kBetweenTaps = 8;
constexpr int kBetweenDecisions = 10;
// Lanes in the order the opening covers them: the middle ones first, where most monsters pass.
constexpr std::array<int, Field::kLanes> kOpening{2, 3, 1, 4, 0, 5};
// The rays that look along a lane start behind the walls and reach past the spawn points.
constexpr float kLookFromX = -2.6f;
// 7.4 - (-2.6) = 10 units, so the ray ends at kSightX even if its start is moved.
constexpr float kLookLength = Autoplay::kSightX - kLookFromX;
constexpr float kBodyHeight = 0.22f;
// Tolerance in y when matching a placed hero to a lane, since the positions are floats.
constexpr float kSameLane = 0.1f;
// A monster nearer than this to the wall gets a blocker in its way.
constexpr float kNearWallX = 1.2f;
// Heroes go at least this far left of the monster they answer, so it walks into their reach.
constexpr float kAheadOfMonster = 0.6f;
// Gold kept in hand before the free shooters are added to the quietest lane.
constexpr int kSpareGold = 120;
// Share of full health at or below which a hero is given up: 10 or less out of 50.
constexpr float kSalvageHealth = 0.2f;
// The hero to be sold is counted too, so at least two others stay on the lane.
constexpr int kSalvageLaneHeroes = 3;

bool clickable(const Button* b) { return b && b->interactable && b->object().active_in_hierarchy(); }

// A hidden or disabled button swallows the tap without a word, so a caller that depends on the
// result has to check the game's state afterwards, as buy does.
void tap(Button* b) {
    if (clickable(b)) b->click();
}
}  // namespace

std::function<void()> Autoplay::joiner(AutoplayMode mode) {
    if (mode == AutoplayMode::Off) return {};
    return [mode] { Engine::create("Autoplay")->add<Autoplay>()->mode = mode; };
}

void Autoplay::start() {
    // Its own stream, drawn from the game's once: the same seed makes the same novice, and its
    // choices never shift the lanes and offsets the game draws later.
    report = AutoplayReport{mode, 0};
    if (mode == AutoplayMode::Novice || mode == AutoplayMode::Regular)
        novice_random_.seed(static_cast<uint64_t>(Random::game().range(0, 1 << 30)));
    Object* cells = Engine::find("**/Cells");
    if (!cells) return;
    for (Object* c : cells->children()) {
        int lane = -1, column = -1;
        // "cell_2_3" is lane 2, column 3. Children with other names or indices off the field are
        // skipped, and a cell not found stays an empty handle, which freeColumn and buy treat as
        // unusable.
        if (std::sscanf(c->name.c_str(), "cell_%d_%d", &lane, &column) != 2) continue;
        if (lane < 0 || lane >= Field::kLanes || column < 0 || column >= Field::kColumns) continue;
        cells_[static_cast<size_t>(lane)][static_cast<size_t>(column)] = c->handle();
        // Each cell overwrites the y of its lane, so the cells of one lane must share a height for
        // survey and salvage to match heroes to it.
        laneY_[static_cast<size_t>(lane)] = c->position().y;
    }
}

void Autoplay::update() {
    // A first-sight card goes at once, as a quick reader's tap would: its pauses stay as they were.
    if (FirstSight* cards = FirstSight::ins.get(); cards && cards->isShowing()) tap(cards->btGotIt.get());
    // Counted in updates: a wait of 8 skips eight of them and the ninth acts.
    if (wait_ > 0) {
        --wait_;
        return;
    }
    switch (phase_) {
        case Phase::WaitSelection: {
            const StartGame* intro = StartGame::ins.get();
            const Object* panel = intro ? intro->panel_chose_hero.get() : nullptr;
            const ChoseHero* chose = ChoseHero::ins.get();
            if (!panel || !panel->active_in_hierarchy() || !chose || !chose->heroCollection) return;
            picks_.clear();
            const int heroes = static_cast<int>(chose->heroCollection->hero.size());
            for (int c = 0; c < heroes; ++c)
                if (chose->isBuyHero(c)) picks_.push_back(c);
            // Cheapest first, with equal prices left in catalog order. regularTeam relies on this
            // order, and the cut below keeps the front of the list.
            std::stable_sort(picks_.begin(), picks_.end(), [chose](int a, int b) {
                return chose->heroCollection->hero[static_cast<size_t>(a)].price <
                       chose->heroCollection->hero[static_cast<size_t>(b)].price;
            });
            if (mode == AutoplayMode::Regular) picks_ = regularTeam(picks_);
            const size_t keep = mode == AutoplayMode::Idle     ? 1
                                : mode == AutoplayMode::Novice ? static_cast<size_t>(kNoviceHeroes)
                                                               : static_cast<size_t>(ChoseHero::kSlots);
            if (picks_.size() > keep) picks_.resize(keep);
            // Tapped from the back, so the cheapest is tapped last and the confirm has to sort.
            phase_ = Phase::Choosing;
            wait_ = kReadPanel;
            return;
        }
        case Phase::Choosing: choose(); return;
        case Phase::WaitBattle: {
            const BuildHero* bar = BuildHero::ins.get();
            if (!bar || bar->bt_hero.empty() || !bar->bt_hero.front() || !bar->bt_hero.front()->object().active_in_hierarchy())
                return;
            // The idle player skips the battle phase altogether, so it never places a hero.
            phase_ = mode == AutoplayMode::Idle ? Phase::Done : Phase::Battle;
            return;
        }
        case Phase::Battle:
            if (mode == AutoplayMode::Novice)
                novice();
            else if (mode == AutoplayMode::Regular)
                regular();
            else
                battle();
            wait_ = kBetweenDecisions;
            return;
        case Phase::Done: return;
    }
}

// Makes one tap per call, taking picks from the back: with 4, 1, 7 in the list it taps 7, then 1,
// then 4. The confirm button is tapped only on the call that finds the list empty.
void Autoplay::choose() {
    ChoseHero* chose = ChoseHero::ins.get();
    if (!chose) return;
    if (!picks_.empty()) {
        const auto c = static_cast<size_t>(picks_.back());
        picks_.pop_back();
        if (c < chose->bt_right_hero.size()) tap(chose->bt_right_hero[c].get());
        wait_ = kBetweenTaps;
        return;
    }
    tap(chose->bt_done.get());
    phase_ = Phase::WaitBattle;
}

// The expert's decision, which buys or sells at most one hero per call. The opening goes before
// the start, and salvage before the response; returning after an action lets the next call survey
// the changed field.
void Autoplay::battle() {
    const GM_Map* map = GM_Map::ins.get();
    BuildHero* bar = BuildHero::ins.get();
    PopupGame* popups = PopupGame::ins.get();
    if (!map || !bar || !popups) return;
    const Object* won = popups->popup_victory.get();
    if (map->isDefeat || (won && won->active_self())) {
        phase_ = Phase::Done;
        return;
    }
    if (bar->isDigHero) return;  // the axe is still out
    if (!sped_up_ && popups->isSpeed) {
        tap(popups->bt_speed.get());
        sped_up_ = true;
    }
    survey();
    if (placeOpening()) return;
    // placeOpening also returns false when no shooter is ready and affordable, so the battle may
    // start with lanes still uncovered; later decisions carry on with them.
    if (!started_) {
        started_ = true;
        tap(map->btStartGame.get());
    }
    if (salvage()) return;
    placeResponse();
}

// A missing manager only skips this turn and the next one tries again, whereas a won or lost
// battle moves the phase to Done for good.
std::optional<Autoplay::Turn> Autoplay::turn() {
    const GM_Map* map = GM_Map::ins.get();
    BuildHero* bar = BuildHero::ins.get();
    const PopupGame* popups = PopupGame::ins.get();
    const GM_Coin* coin = GM_Coin::ins.get();
    if (!map || !bar || !popups || !coin) return std::nullopt;
    const Object* won = popups->popup_victory.get();
    if (map->isDefeat || (won && won->active_self())) {
        phase_ = Phase::Done;
        return std::nullopt;
    }
    return Turn{map, bar, coin};
}

void Autoplay::novice() {
    const std::optional<Turn> t = turn();
    if (!t) return;
    const auto [map, bar, coin] = *t;
    if (map->currentWave < 1 || Time::time() - novice_last_ < kNoviceEvery) return;
    int cheapest = -1;
    std::array<int, ChoseHero::kSlots> affordable{};
    int n_affordable = 0;
    const int gold = coin->getCoin();
    for (int i = 0; i < bar->max_hero && i < static_cast<int>(bar->isCoolDownHero.size()); ++i) {
        if (!heroOfSlot(i)) continue;
        const int price = bar->price_hero[static_cast<size_t>(bar->chose_hero[static_cast<size_t>(i)])];
        // Taken before the readiness check, so a cheap hero that is still cooling down also sets
        // the gold threshold.
        if (cheapest < 0 || price < cheapest) cheapest = price;
        // A true entry in isCoolDownHero means the slot is ready, not that it is cooling down.
        if (price <= gold && bar->isCoolDownHero[static_cast<size_t>(i)] && n_affordable < ChoseHero::kSlots)
            affordable[static_cast<size_t>(n_affordable++)] = i;
    }
    // With a cheapest price of 50 it holds off until it has 70 gold, even though it could already
    // pay.
    if (cheapest < 0 || gold < cheapest + kNoviceSpare || n_affordable == 0) return;
    survey();
    std::array<std::pair<int, int>, Field::kLanes * kNoviceColumns> cells{};
    int n_cells = 0;
    for (int l = 0; l < Field::kLanes; ++l) {
        if (lanes_[static_cast<size_t>(l)].monsters == 0) continue;
        for (int c = 0; c < kNoviceColumns; ++c) {
            const Object* cell = cells_[static_cast<size_t>(l)][static_cast<size_t>(c)].get();
            // Only free cells in the leftmost columns of lanes with a monster in sight enter the
            // draw.
            if (cell && !bar->heroAt(cell->position().xy())) cells[static_cast<size_t>(n_cells++)] = {l, c};
        }
    }
    if (n_cells == 0) return;
    const int slot = affordable[static_cast<size_t>(novice_random_.range(0, n_affordable))];
    const auto [lane, column] = cells[static_cast<size_t>(novice_random_.range(0, n_cells))];
    // The pause restarts only after a placement that worked; a failed one is tried again at the
    // next decision, with a new draw.
    if (buy(slot, lane, column)) novice_last_ = Time::time();
}

void Autoplay::survey() {
    // Not checked for null here: battle and turn have made sure of the bar before survey is
    // called.
    const BuildHero* bar = BuildHero::ins.get();
    for (int l = 0; l < Field::kLanes; ++l) {
        LaneView& v = lanes_[static_cast<size_t>(l)];
        // The reset puts nearest back to 1e9, which makes an empty lane sort behind those with
        // monsters.
        v = LaneView{};
        const float y = laneY_[static_cast<size_t>(l)];
        Physics2D::raycast_all({kLookFromX, y + kBodyHeight}, {1, 0}, kLookLength, battle_layers::enemy(), seen_);
        for (const Hit& h : seen_) {
            ++v.monsters;
            v.nearest = std::min(v.nearest, h.object()->position().x);
            if (const Monster* m = h.object()->get<Monster>()) {
                // Health below zero counts as none, so it can't hide the health of the others on
                // the lane.
                v.health += std::max(0, m->currentHealth);
                v.fastest = std::max(v.fastest, m->movementSpeed);
                v.heaviest = std::max(v.heaviest, m->maxHealth);
                v.shooter = v.shooter || static_cast<bool>(m->projectile);
            }
        }
        for (const auto& [pos, placed] : bar->buildedHero) {
            if (std::fabs(pos.y - y) > kSameLane) continue;
            ++v.heroes;
            const Hero* h = heroOfSlot(placed.i_hero);
            // Set by any hero that isn't ranged, so a melee fighter counts as the lane's blocker
            // too.
            if (h && !isRanged(*h)) v.blocker = true;
        }
    }
}

// Deals only with the first uncovered lane in kOpening order and returns true only if a hero was
// placed. If that lane can't be served, the later ones wait as well.
bool Autoplay::placeOpening() {
    for (int l : kOpening) {
        if (lanes_[static_cast<size_t>(l)].heroes > 0) continue;
        const int slot = slotFor(true, false);
        if (slot < 0) return false;
        // The huge limit switches off the x check, leaving the leftmost free cell.
        return buy(slot, l, freeColumn(l, true, 1e9f));
    }
    return false;
}

bool Autoplay::placeResponse() {
    std::array<int, Field::kLanes> order{};
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [this](int a, int b) {
        return lanes_[static_cast<size_t>(a)].nearest < lanes_[static_cast<size_t>(b)].nearest;
    });
    for (int l : order) {
        const LaneView& v = lanes_[static_cast<size_t>(l)];
        // The lanes are sorted by nearest monster, so the first empty one means that the rest are
        // empty too.
        if (v.monsters == 0) break;
        // With a monster at 1.0 the blocker takes the rightmost free cell left of 0.4. If no melee
        // hero or cell is available, the lane may still get a shooter below.
        if (v.nearest < kNearWallX && !v.blocker) {
            const int slot = slotFor(false, false);
            const int column = freeColumn(l, false, v.nearest - kAheadOfMonster);
            if (slot >= 0 && column >= 0) return buy(slot, l, column);
        }
        // One hero more than there are monsters, up to a full lane: two monsters allow a third
        // hero but not a fourth.
        if (v.heroes < std::min(Field::kColumns, 1 + v.monsters)) {
            const int slot = slotFor(true, false);
            const int column = freeColumn(l, true, v.nearest - kAheadOfMonster);
            if (slot >= 0 && column >= 0) return buy(slot, l, column);
        }
    }
    const GM_Coin* coin = GM_Coin::ins.get();
    if (!coin || coin->getCoin() < kSpareGold) return false;
    // On a tie the first lane in order wins, which is the one whose monster is nearest the wall.
    const int quiet = *std::min_element(order.begin(), order.end(), [this](int a, int b) {
        return lanes_[static_cast<size_t>(a)].heroes < lanes_[static_cast<size_t>(b)].heroes;
    });
    const int slot = slotFor(true, true);
    const int column = freeColumn(quiet, true, 1e9f);
    return slot >= 0 && column >= 0 && buy(slot, quiet, column);
}

// A hero about to fall is worth its sell value back while the rest of its lane holds.
bool Autoplay::salvage() {
    BuildHero* bar = BuildHero::ins.get();
    Object* axe = bar->cai_riu.get();
    CaiRiu* cursor = axe ? axe->get<CaiRiu>() : nullptr;
    if (!cursor) return false;
    for (const auto& [pos, placed] : bar->buildedHero) {
        const Object* o = placed.hero.get();
        const Character* ch = o ? o->get<Character>() : nullptr;
        if (!ch || !ch->isAlive || ch->currentHealth > kSalvageHealth * static_cast<float>(ch->maxHealth)) continue;
        // buildedHero is keyed by position, so the lane has to be found again from y.
        const auto lane = std::find_if(laneY_.begin(), laneY_.end(), [y = pos.y](float ly) { return std::fabs(ly - y) <= kSameLane; });
        if (lane == laneY_.end() || lanes_[static_cast<size_t>(lane - laneY_.begin())].heroes < kSalvageLaneHeroes) continue;
        // Copied because pos refers into buildedHero, which releasing the axe may change; for the
        // same reason the loop is left right after.
        const Vec2 cell = pos;
        Object* button = bar->bt_cai_riu.get();
        tap(button ? button->get<Button>() : nullptr);
        // The axe is released only if the tap really brought it out. The decision ends here either
        // way.
        if (axe->active_in_hierarchy()) cursor->releaseAt(cell);
        return true;
    }
    return false;
}

bool Autoplay::buy(int slot, int lane, int column) {
    BuildHero* bar = BuildHero::ins.get();
    // Takes the -1 of slotFor and freeColumn as "nothing found", so callers may pass their results
    // straight on.
    if (column < 0 || slot < 0 || static_cast<size_t>(slot) >= bar->bt_hero.size()) return false;
    Object* cell = cells_[static_cast<size_t>(lane)][static_cast<size_t>(column)].get();
    if (!cell) return false;
    tap(bar->bt_hero[static_cast<size_t>(slot)].get());
    // The tap gives no answer of its own; the bar must now be in build mode with this very slot,
    // or the drop could place another hero.
    if (!bar->isBuildHero || bar->i_hero != slot) return false;
    bar->buildHeroAt(cell->position().xy());
    // Success is read from the field, not assumed from the call.
    return bar->heroAt(cell->position().xy()) != nullptr;
}

int Autoplay::slotFor(bool ranged, bool dearest) const {
    const BuildHero* bar = BuildHero::ins.get();
    const GM_Coin* coin = GM_Coin::ins.get();
    if (!coin) return -1;
    int best = -1, best_price = 0;
    for (int i = 0; i < bar->max_hero && i < static_cast<int>(bar->isCoolDownHero.size()); ++i) {
        const Hero* h = heroOfSlot(i);
        if (!h || isRanged(*h) != ranged || !bar->isCoolDownHero[static_cast<size_t>(i)]) continue;
        const int price = bar->price_hero[static_cast<size_t>(bar->chose_hero[static_cast<size_t>(i)])];
        if (!coin->checkBuyHero(price)) continue;
        // Strict comparisons keep the earlier slot on equal prices: with 50, 100, 50 the cheapest
        // is slot 0 and the dearest slot 1.
        if (best < 0 || (dearest ? price > best_price : price < best_price)) {
            best = i;
            best_price = price;
        }
    }
    return best;
}

// Scans from the wall outwards or, with leftmost false, from the far end back, which yields the
// free cell closest to before_x on its left. A cell exactly at before_x is refused.
int Autoplay::freeColumn(int lane, bool leftmost, float before_x) const {
    const BuildHero* bar = BuildHero::ins.get();
    for (int k = 0; k < Field::kColumns; ++k) {
        const int c = leftmost ? k : Field::kColumns - 1 - k;
        const Object* cell = cells_[static_cast<size_t>(lane)][static_cast<size_t>(c)].get();
        if (!cell || cell->position().x >= before_x || bar->heroAt(cell->position().xy())) continue;
        return c;
    }
    return -1;
}

// Goes from slot to catalog index to template; price_hero is read with the same catalog index, not
// with the slot. An empty slot or an index out of range gives null.
const Hero* Autoplay::heroOfSlot(int slot) const {
    const BuildHero* bar = BuildHero::ins.get();
    if (!bar || slot < 0 || slot >= static_cast<int>(bar->chose_hero.size())) return nullptr;
    const int c = bar->chose_hero[static_cast<size_t>(slot)];
    if (c < 0 || c >= static_cast<int>(bar->hero.size())) return nullptr;
    const Object* templ = bar->hero[static_cast<size_t>(c)].get();
    return templ ? templ->get<Hero>() : nullptr;
}

// Both tests are needed: a blocker counts as melee even if its template carries a projectile.
bool Autoplay::isRanged(const Hero& h) { return h.modeIndex != Hero::kModeBlocker && static_cast<bool>(h.projectile); }

}  // namespace lw
