/*
 * Lets the player fill up to eight slots from the catalog and hands the result to the hero bar.
 * Initialize pairs cards with catalog heroes and gives each either a choosing or a refusing
 * listener; choseHero and disChoseHero then keep arr_choose_hero, total_hero, the slot buttons and
 * the confirm button in step. An empty slot holds -1. bt_Done closes the gaps, sorts by price and
 * passes the list on, in that order.
 */
#include "command/ChoseHero.h"

#include <algorithm>
#include <string>
#include <utility>

#include "audio/EffectRefuse.h"
#include "audio/Sounds.h"
#include "battle/Field.h"
#include "battle/GM_Map.h"
#include "battle/Monster.h"
#include "command/BuildHero.h"
#include "command/StartGame.h"
#include "foundation/Data.h"
#include "foundation/SmartPool.h"
#include "platform/physics/collider.h"
#include "platform/render/graphics.h"
#include "platform/store/settings.h"

namespace lw {

namespace {
void show(Object* o, bool shown) {
    if (o) o->set_active(shown);
}

void show(const Handle<Object>& h, bool shown) { show(h.get(), shown); }
constexpr float kMessageSeconds = 2.5f;
}  // namespace

void ChoseHero::start() {
    ins = this;
    Initialize();
}

// Catalog and level data are borrowed from the hero bar and the map, so both must have been
// published before this runs.
void ChoseHero::Initialize() {
    if (BuildHero* bar = BuildHero::ins.get()) heroCollection = bar->heroCollection;
    if (GM_Map* map = GM_Map::ins.get()) levelProperties = map->rtMapData();
    cur_lv = Data::getCurLevel();
    const int heroes = heroCollection ? static_cast<int>(heroCollection->hero.size()) : 0;

    txt_price_hero_left.clear();
    for (const Handle<Button>& slot : bt_left_hero) {
        Object* price = slot ? slot->object().child(0) : nullptr;
        txt_price_hero_left.emplace_back(price ? price->get<Text>() : nullptr);
    }

    // Sized for the whole catalog up front, since the panel may hold fewer cards than there are
    // heroes and these lists are read by catalog index.
    sp_chose_hero_right.assign(static_cast<size_t>(heroes), {});
    sp_chose_hero_left.assign(static_cast<size_t>(heroes), {});
    ruby_buy_hero.assign(static_cast<size_t>(heroes), 0);
    blackSelectHero.assign(static_cast<size_t>(heroes), {});
    txt_price_hero_right.assign(static_cast<size_t>(heroes), {});
    bt_right_hero.clear();
    lockHero.clear();
    Object* cards = panel_right_hero.get();
    const int card_count = cards ? cards->child_count() : 0;
    for (int c = 0; c < card_count; ++c) {
        // Children of a card's button are read by position: 0 the lock, 1 the price, 2 the chosen
        // mark, 3 the name.
        Object* button = cards->child(c)->child(0);
        Button* b = button ? button->get<Button>() : nullptr;
        Object* lock = button ? button->child(0) : nullptr;
        bt_right_hero.emplace_back(b);
        lockHero.emplace_back(lock);
        // Cards beyond the catalog get no listener and only lose their lock: with 10 cards and 8
        // heroes that is cards 8 and 9. They are still added to the by-card lists above, so those
        // indexes hold.
        if (c >= heroes) {
            show(lock, false);
            continue;
        }
        const HeroCollection::Hero& h = heroCollection->hero[static_cast<size_t>(c)];
        const auto ci = static_cast<size_t>(c);
        sp_chose_hero_right[ci] = h.spChoseHero;
        sp_chose_hero_left[ci] = h.icon;
        // Must be stored before isBuyHero(c) below, which reads it.
        ruby_buy_hero[ci] = h.ruby;
        if (Image* img = button ? button->get<Image>() : nullptr) img->sprite = h.spChoseHero;
        if (Object* name = button ? button->child(3) : nullptr)
            if (Text* t = name->get<Text>()) t->text = h.name_hero;
        Object* price = button ? button->child(1) : nullptr;
        Object* chosen = button ? button->child(2) : nullptr;
        blackSelectHero[ci] = chosen ? chosen->handle() : Handle<Object>();
        txt_price_hero_right[ci] = price ? price->get<Text>() : nullptr;
        if (!b) continue;
        if (!isBuyHero(c)) {
            // The listener holds a handle instead of `this`, so a tap after the chooser is gone
            // does nothing.
            Handle<ChoseHero> self(this);
            b->add_listener([self, c] {
                if (ChoseHero* chose = self.get()) chose->refuseLocked(c);
            });
            continue;
        }
        show(lock, false);
        show(chosen, false);
        show(price, true);
        if (Text* t = txt_price_hero_right[ci].get()) t->text = std::to_string(h.price);
        onClickChoseHero(*b, c);
    }

    // Without the intro (a test setup) nobody looks at the enemies, and figures standing in the
    // scene would only be in the way.
    const StartGame* intro = StartGame::ins.get();
    if ((!intro || !intro->isTest) && levelProperties && !levelProperties->level.empty()) {
        // A level number past the last one shows the last one's enemies: 15 with 12 levels becomes
        // 11. The test for an empty list above keeps the upper bound from falling below 0.
        const int lv = std::clamp(cur_lv, 0, static_cast<int>(levelProperties->level.size()) - 1);
        const Level& L = levelProperties->level[static_cast<size_t>(lv)];
        // The shortest of the three lists decides: 5 monsters and 3 positions give at most 3
        // figures.
        const size_t figures = std::min({L.monster.size(), trans_enemy.size(), Field::enemy_chose_order.size()});
        for (size_t i = 0; i < figures; ++i) {
            Object* at = trans_enemy[i].get();
            Object* templ = L.monster[i].get();
            if (!at || !templ) continue;
            Object* figure = SmartPool::Spawn(templ, at->position(), 0);
            if (!figure) continue;
            if (Object* body = figure->child(0))
                if (Sprite* s = body->get<Sprite>()) s->order = Field::enemy_chose_order[i];
            // A figure on show: it must neither walk into the field nor be hit there.
            if (Monster* monster = figure->get<Monster>()) monster->set_enabled(false);
            if (Collider* box = figure->get<Collider>()) box->set_enabled(false);
        }
    }

    if (Text* t = txt_level.get()) t->text = "Lv " + std::to_string(cur_lv + 1);
    if (Button* done = bt_done.get()) done->interactable = total_hero > 0;
}

void ChoseHero::onClickChoseHero(Button& button, int index) {
    Handle<ChoseHero> self(this);
    button.add_listener([self, index] {
        if (ChoseHero* c = self.get()) c->choseHero(index);
    });
}

// A hero counts as owned when it was bought or when its ruby price is 0. The index must lie within
// the catalog.
bool ChoseHero::isBuyHero(int i) const {
    return Data::isHeroBought(i) || ruby_buy_hero[static_cast<size_t>(i)] == 0;
}

bool ChoseHero::isChosen(int hero) const {
    return std::find(arr_choose_hero.begin(), arr_choose_hero.end(), hero) != arr_choose_hero.end();
}

// Puts catalog hero i into the first empty slot. A hero already chosen, or a full row, leaves
// everything unchanged.
void ChoseHero::choseHero(int i) {
    if (isChosen(i)) return;
    auto free = std::find(arr_choose_hero.begin(), arr_choose_hero.end(), -1);
    if (free == arr_choose_hero.end()) return;
    // The position of the free entry is also the slot's button index: for {4, -1, 2, ...} the hero
    // goes to slot 1, between the two others.
    const auto j = static_cast<size_t>(free - arr_choose_hero.begin());
    play_sound(sounds::kPluck);
    if (j < bt_left_hero.size())
        if (Button* slot = bt_left_hero[j].get()) {
            slot->object().set_active(true);
            if (Image* img = slot->object().get<Image>()) img->sprite = sp_chose_hero_left[static_cast<size_t>(i)];
            if (Text* t = txt_price_hero_left[j].get()) t->text = std::to_string(price(i));
        }
    show(blackSelectHero[static_cast<size_t>(i)], true);
    *free = i;
    ++total_hero;
    if (Button* done = bt_done.get()) done->interactable = true;
}

// Here i is a slot, not a catalog index as in choseHero. The other slots keep their places, so a
// gap may remain until packChoice or the next choice fills it.
void ChoseHero::disChoseHero(int i) {
    if (i < 0 || i >= kSlots || arr_choose_hero[static_cast<size_t>(i)] < 0) return;
    const auto slot = static_cast<size_t>(i);
    play_sound(sounds::kPluck);
    if (slot < bt_left_hero.size())
        if (Button* b = bt_left_hero[slot].get()) b->object().set_active(false);
    // The slot still names its hero at this point; clearing it first would lose which card to
    // unmark.
    show(blackSelectHero[static_cast<size_t>(arr_choose_hero[slot])], false);
    arr_choose_hero[slot] = -1;
    --total_hero;
    if (total_hero <= 0)
        if (Button* done = bt_done.get()) done->interactable = false;
}

void ChoseHero::btBack() { StartGame::leaveChoice(); }

void ChoseHero::refuseDone() { say("Choose at least one hero to start"); }

void ChoseHero::refuseLocked(int hero) {
    const auto h = static_cast<size_t>(hero);
    if (h < bt_right_hero.size())
        if (Button* b = bt_right_hero[h].get()) EffectRefuse::refuse(&b->object());
    const std::string name = heroCollection && h < heroCollection->hero.size() ? heroCollection->hero[h].name_hero : "This hero";
    say(name + " is sold in the hero shop");
}

void ChoseHero::say(std::string line) {
    Text* t = txt_message.get();
    if (!t) return;
    t->text = std::move(line);
    start_routine(_clearMessage(++messages_));
}

// A line stays a few seconds, unless a newer one has taken its place.
Routine ChoseHero::_clearMessage(uint64_t shown) {
    co_await wait(kMessageSeconds);
    if (shown != messages_) co_return;
    if (Text* t = txt_message.get()) t->text.clear();
}

// Packing must come before sorting, because the sort looks up a price for each of the first
// total_hero entries and -1 has none. The same total becomes the bar's slot limit, which keeps the
// empty tail out of use.
void ChoseHero::bt_Done() {
    packChoice();
    sortArray();
    play_sound(sounds::kClick);
    if (StartGame* intro = StartGame::ins.get()) intro->backGame();
    if (BuildHero* bar = BuildHero::ins.get())
        bar->showHeroOnUi(std::vector<int>(arr_choose_hero.begin(), arr_choose_hero.end()), total_hero);
}

// A slot emptied below the last chosen one would leave a gap where the hero bar expects a hero:
// the chosen heroes move up, in their order, before the sort reads the first total_hero entries.
void ChoseHero::packChoice() {
    // {4, -1, 2, -1, ...} becomes {4, 2, -1, -1, ...}; total_hero already counts only the chosen
    // ones, so it stays 2.
    std::stable_partition(arr_choose_hero.begin(), arr_choose_hero.end(), [](int h) { return h >= 0; });
}

// Exchange sort, cheapest first: prices 150, 50, 100 become 50, 150, 100 after the first round and
// 50, 100, 150 after the second. Prices are compared anew each time, as the array holds only
// catalog indexes.
void ChoseHero::sortArray() {
    for (int i = 0; i < total_hero; ++i)
        for (int j = i + 1; j < total_hero; ++j)
            if (price(arr_choose_hero[static_cast<size_t>(j)]) < price(arr_choose_hero[static_cast<size_t>(i)]))
                std::swap(arr_choose_hero[static_cast<size_t>(i)], arr_choose_hero[static_cast<size_t>(j)]);
}

// Without a catalog every price is 0, and the sort then leaves the order as it is. With one, the
// index must be a valid catalog index.
int ChoseHero::price(int hero) const {
    return heroCollection ? heroCollection->hero[static_cast<size_t>(hero)].price : 0;
}

}  // namespace lw
