/*
 * Turns taps on the hero bar into heroes on the field and takes them off again. SelectHero arms a
 * slot, buildHeroAt spawns its hero on a free cell, records it in buildedHero and charges the
 * price, and the axe goes from BtCaiRiu through its cursor to digHero, whose routine pays the
 * refund and drops the record. Two kinds of index meet here: a bar slot, as in i_hero, leads
 * through chose_hero to a catalog index for prices, templates and times. Initialize has to fill
 * the lists first, since the other methods index into them.
 */
#include "command/BuildHero.h"

#include <cmath>
#include <string>

#include "audio/EffectRefuse.h"
#include "audio/Sounds.h"
#include "battle/Character.h"
#include "battle/Field.h"
#include "command/CaiRiu.h"
#include "command/GM_Coin.h"
#include "command/HelpController.h"
#include "foundation/SmartPool.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"

namespace lw {

namespace {
// A point test: only a cell that covers the point is hit.
constexpr float kCellProbe = 10.f;
// Seconds between two updates of a cool-down fill.
constexpr float kCoolDownStep = 0.02f;
constexpr float kChopSeconds = 0.8f;

Object* cellAt(Vec2 world_point) {
    static const LayerMask cells = Layers::mask({"box"});
    Hit hit = Physics2D::raycast(world_point, {0, 0}, kCellProbe, cells);
    return hit.object();
}

Vec2 pointerWorld() {
    Camera* cam = Camera::main();
    if (!cam) return {};
    return cam->screen_to_world(Input::pointer_pixels(), Canvas::screen()).xy();
}

void show(const Handle<Object>& h, bool shown) {
    if (Object* o = h.get()) o->set_active(shown);
}
}  // namespace

// The bar publishes itself here rather than in start, because ChoseHero takes the catalog through
// `ins` during its own start.
void BuildHero::awake() {
    ins = this;
    BattleLink<BattleHeroBar>::announce<BuildHero>();
    buildedHero.reserve(Field::kCells);
}

void BuildHero::start() { Initialize(); }

void BuildHero::Initialize() {
    isBuildHero = isDigHero = false;
    i_hero = -1;
    max_hero = kSlots;
    buildedHero.clear();

    // True means ready to buy, in spite of the name: _coolDownBuyHero sets the flag to false while
    // the slot recovers.
    isCoolDownHero.assign(bt_hero.size(), true);
    txt_coin_buy_hero.clear();
    img_select_hero.clear();
    img_cooldown_hero.clear();
    img_enought_money.clear();
    // A missing button or child still adds an empty handle, so that every per-slot list keeps the
    // same index as bt_hero.
    for (const Handle<Button>& b : bt_hero) {
        Object* slot = b ? &b->object() : nullptr;
        auto childOf = [slot](int i) { return slot ? slot->child(i) : nullptr; };
        Object* price = childOf(0);
        Object* fill = childOf(2);
        txt_coin_buy_hero.emplace_back(price ? price->get<Text>() : nullptr);
        img_select_hero.emplace_back(childOf(1));
        img_cooldown_hero.emplace_back(fill ? fill->get<Image>() : nullptr);
        img_enought_money.emplace_back(childOf(3));
    }

    hero.clear();
    sp_hero.clear();
    price_hero.clear();
    sell_hero.clear();
    time_cooldown_hero.clear();
    // Without a catalog these lists stay empty, and the size checks against price_hero then turn
    // down every slot.
    if (!heroCollection) return;
    for (const HeroCollection::Hero& h : heroCollection->hero) {
        sp_hero.push_back(h.icon);
        hero.push_back(h.hero);
        price_hero.push_back(h.price);
        sell_hero.push_back(h.sell);
        time_cooldown_hero.push_back(h.cooldown);
    }
}

// Takes the confirmed choice, one catalog index per slot. c_hero needs an entry for every slot
// below both _max_hero and the number of buttons; a negative entry is skipped and its button left
// as it was.
void BuildHero::showHeroOnUi(const std::vector<int>& c_hero, int _max_hero) {
    chose_hero = c_hero;
    max_hero = _max_hero;
    for (int i = 0; i < max_hero && i < static_cast<int>(bt_hero.size()); ++i) {
        int c = chose_hero[static_cast<size_t>(i)];
        Button* b = bt_hero[static_cast<size_t>(i)].get();
        if (c < 0 || !b || c >= static_cast<int>(price_hero.size())) continue;
        b->object().set_active(true);
        if (Image* img = b->object().get<Image>()) img->sprite = sp_hero[static_cast<size_t>(c)];
        if (Text* t = txt_coin_buy_hero[static_cast<size_t>(i)].get())
            t->text = std::to_string(price_hero[static_cast<size_t>(c)]);
    }
    checkMoneyBuyHero();
}

// Arms slot i when it is ready and the purse covers its price; otherwise it drops any earlier
// selection and shakes off the tap with a refusal. Arming also ends dig mode, so that placing and
// digging are not active together.
void BuildHero::SelectHero(int i) {
    if (i < 0 || i >= max_hero || i >= static_cast<int>(isCoolDownHero.size())) return;
    GM_Coin* coin = GM_Coin::ins.get();
    int c = chose_hero[static_cast<size_t>(i)];
    bool affordable = coin && c >= 0 && c < static_cast<int>(price_hero.size()) &&
                      coin->checkBuyHero(price_hero[static_cast<size_t>(c)]);
    if (isCoolDownHero[static_cast<size_t>(i)] && affordable) {
        isBuildHero = true;
        isDigHero = false;
        // hideSelection works on the old i_hero, so it has to run before the new slot is stored.
        hideSelection();
        show(img_select_hero[static_cast<size_t>(i)], true);
        i_hero = i;
        if (HelpController* help = HelpController::ins.get()) help->nextHelp();
    } else {
        isBuildHero = false;
        hideSelection();
        i_hero = -1;
        if (Button* b = bt_hero[static_cast<size_t>(i)].get()) EffectRefuse::refuse(&b->object());
    }
}

void BuildHero::buildHero() {
    if (!isBuildHero) return;
    buildHeroAt(pointerWorld());
}

// A point off the grid or on an occupied cell returns before anything changes, so the slot stays
// armed and the player can try another cell.
void BuildHero::buildHeroAt(Vec2 world_point) {
    if (!isBuildHero || i_hero < 0) return;
    Object* cell = cellAt(world_point);
    if (!cell) return;
    Vec3 pos = cell->position();
    if (heroAt(pos.xy())) return;

    // Disarmed before the spawn: one selection places one hero. i_hero keeps its value, since the
    // record and the cool-down below still need it.
    isBuildHero = false;
    show(img_select_hero[static_cast<size_t>(i_hero)], false);
    int c = chose_hero[static_cast<size_t>(i_hero)];
    Object* placed = SmartPool::Spawn(hero[static_cast<size_t>(c)].get(), pos, 0);
    Object* eff = effBuild ? SmartPool::Spawn(effBuild.get(), pos, 0) : nullptr;
    if (!placed) return;

    // The row's drawing order comes from the cell's height and goes to both the body and the
    // Character. The build effect takes one less: with d = 12 it gets 11 and lies behind the hero.
    int d = Field::HeroOrder(pos.y);
    if (Object* body = placed->child(0))
        if (Sprite* s = body->get<Sprite>()) s->order = d;
    if (Character* ch = placed->get<Character>()) ch->setOrder(d);
    if (eff)
        if (Sprite* s = eff->get_in_children<Sprite>()) s->order = d - 1;

    play_sound(sounds::kHeroPlaced);
    // The record reads the object's use count, so it must be made after the spawn, when the count
    // already stands for this placement.
    buildedHero.emplace_back(pos.xy(), BuiledHero(placed, i_hero));
    ++placedCount;

    if (GM_Coin* coin = GM_Coin::ins.get()) coin->TruCoin(price_hero[static_cast<size_t>(c)]);
    // Follows the payment, so that the marks of all slots are judged by what is left in the purse.
    checkMoneyBuyHero();

    if (isCoolDown) start_routine(_coolDownBuyHero());
    if (HelpController* help = HelpController::ins.get()) help->doneHelp();
}

// Drains the slot's fill over T seconds and then makes the slot ready again. Each pass moves by
// kCoolDownStep / T: for T = 2 that is 0.01, so about 100 waits of 0.02 s. The separate count
// decides the end, so the routine finishes even if the image is gone.
Routine BuildHero::_coolDownBuyHero() {
    // Slot and duration are copied before the first wait, because another selection can change
    // i_hero while this one cools down.
    const size_t s = static_cast<size_t>(i_hero);
    const float T = time_cooldown_hero[static_cast<size_t>(chose_hero[s])];
    isCoolDownHero[s] = false;
    Handle<Image> fill = img_cooldown_hero[s];
    if (Image* img = fill.get()) img->fill_amount = 1.0f;
    float count = 0;
    do {
        if (Image* img = fill.get()) img->fill_amount -= kCoolDownStep / T;
        count += kCoolDownStep / T;
        co_await wait(kCoolDownStep);
    } while (count < 1.0f);
    isCoolDownHero[s] = true;
}

void BuildHero::BtCaiRiu() {
    isBuildHero = false;
    isDigHero = true;
    // Swaps the button for the axe; showing the axe is what enables its cursor and starts it
    // following the pointer.
    show(bt_cai_riu, false);
    hideSelection();
    show(cai_riu, true);
}

// The axe strikes what the player sees under it: the hero whose drawn body holds the point (its
// sprite's rectangle as drawn), the one whose feet are nearest where two bodies overlap. A head
// reaches up into the lane above, so the cell under the point would be the wrong hero.
const std::pair<Vec2, BuiledHero>* BuildHero::heroDrawnAt(Vec2 point) const {
    const std::pair<Vec2, BuiledHero>* best = nullptr;
    float best_d2 = 0;
    for (const auto& entry : buildedHero) {
        const BuiledHero& placed = entry.second;
        const Object* h = placed.hero.get();
        if (!h || !placed.still_standing()) continue;
        const Object* body = h->child(0);
        const Sprite* drawn = body ? body->get<Sprite>() : nullptr;
        if (!drawn) continue;
        const Vec2 scale = body->lossy_scale();
        const Vec2 size{drawn->size.x * std::abs(scale.x), drawn->size.y * std::abs(scale.y)};
        const Vec2 at = body->position().xy();
        // The rectangle starts at the body's position less the pivot's share of the drawn size. A
        // body 2 wide and 3 high at (4, 1) with pivot (0.5, 0) gives a corner at (3, 1). The scale
        // is taken as absolute above, so a mirrored sprite keeps a positive size.
        const Rect r{at.x - drawn->pivot.x * size.x, at.y - drawn->pivot.y * size.y, size.x, size.y};
        if (!r.contains(point)) continue;
        const Vec2 feet = h->position().xy();
        // Squared distance is enough for comparing, and on a tie the earlier entry stays.
        const float d2 = (point.x - feet.x) * (point.x - feet.x) + (point.y - feet.y) * (point.y - feet.y);
        if (!best || d2 < best_d2) {
            best = &entry;
            best_d2 = d2;
        }
    }
    return best;
}

// Called by the axe cursor when it strikes. A hit leaves the cursor out until _digHero sends it
// back after the chop; a miss sends it back at once and refuses on the axe button.
void BuildHero::digHero() {
    if (!isDigHero) return;
    Object* axe = cai_riu.get();
    CaiRiu* cursor = axe ? axe->get<CaiRiu>() : nullptr;
    // The blade is the axe's first child; an axe without children strikes with its own position.
    Object* edge = axe && axe->child(0) ? axe->child(0) : axe;
    pos_dig_hero = edge ? edge->position().xy() : Vec2{};
    if (const auto* struck = heroDrawnAt(pos_dig_hero)) {
        // Cell and record are passed by value: heroDrawnAt points into buildedHero, and that entry
        // may be erased while the routine waits.
        start_routine(_digHero(struck->first, struck->second));
    } else {
        if (cursor) cursor->setBackOrigin();
        EffectRefuse::refuse(bt_cai_riu.get());
    }
}

// The wait leaves time for the hero to die or be replaced; the refund belongs only to the very
// hero that the axe struck.
Routine BuildHero::_digHero(Vec2 cell, BuiledHero struck) {
    Handle<Object> axe = cai_riu;
    if (Object* a = axe.get())
        if (Animator* anim = a->get_in_children<Animator>()) anim->play("bo_hero");
    co_await wait(kChopSeconds);
    play_sound(sounds::kAxeChop);
    // The cursor goes home before the check below, so the axe returns even when there is no hero
    // left to refund.
    if (Object* a = axe.get())
        if (CaiRiu* cursor = a->get<CaiRiu>()) cursor->setBackOrigin();
    const BuiledHero* now = heroAt(cell);
    // The use count settles the case of a recycled object: if use 3 was struck and the same object
    // stands on the cell again as use 4, the handles match but nothing is refunded.
    const bool same_hero = now && now->hero == struck.hero && now->use == struck.use && struck.still_standing();
    if (!same_hero) co_return;
    // The slot comes from the record, not from the member i_hero, which follows the current
    // selection. With the default choice, slot 0 leads to catalog index 4 and so to sell_hero[4].
    int c = chose_hero[static_cast<size_t>(now->i_hero)];
    if (GM_Coin* coin = GM_Coin::ins.get()) coin->AddCoin(sell_hero[static_cast<size_t>(c)]);
    Engine::destroy(now->hero.get());
    // `now` points into the vector, so erasing the entry has to be the last step.
    removeAt(cell);
}

// The cursor calls this once it is back, which ends dig mode and puts the button in the axe's
// place.
void BuildHero::doneCairiu() {
    isDigHero = false;
    show(bt_cai_riu, true);
    show(cai_riu, false);
}

void BuildHero::checkMoneyBuyHero() {
    GM_Coin* coin = GM_Coin::ins.get();
    if (!coin) return;
    const int g = coin->getCoin();
    for (int i = 0; i < max_hero && i < static_cast<int>(img_cooldown_hero.size()); ++i) {
        int c = chose_hero[static_cast<size_t>(i)];
        if (c < 0 || c >= static_cast<int>(price_hero.size())) continue;
        // A purse equal to the price is enough: 100 coins for a price of 100 is not poor. A poor
        // slot shows the no-gold mark in place of its cool-down image.
        bool poor = g < price_hero[static_cast<size_t>(c)];
        if (Image* img = img_cooldown_hero[static_cast<size_t>(i)].get()) img->object().set_active(!poor);
        show(img_enought_money[static_cast<size_t>(i)], poor);
    }
}

// The record is found by position, so the dying hero must still be where it was placed. Without a
// match nothing happens.
void BuildHero::heroDead(Object* dying) {
    if (dying) removeAt(dying->position().xy());
}

// The pointer leads into buildedHero and holds only until that list changes.
const BuiledHero* BuildHero::heroAt(Vec2 cell) const {
    for (const auto& [pos, placed] : buildedHero)
        if (pos == cell) return &placed;
    return nullptr;
}

void BuildHero::hideSelection() {
    if (i_hero >= 0 && i_hero < static_cast<int>(img_select_hero.size()))
        show(img_select_hero[static_cast<size_t>(i_hero)], false);
}

void BuildHero::removeAt(Vec2 cell) {
    for (auto it = buildedHero.begin(); it != buildedHero.end(); ++it) {
        if (it->first == cell) {
            buildedHero.erase(it);
            // The erase invalidates the iterator, so the loop must end here.
            return;
        }
    }
}

}  // namespace lw
