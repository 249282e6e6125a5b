/*
 * Runs the hero shop screen: copies the hero catalog into parallel lists, fills the card slots
 * from them and keeps the selected hero's index in i_hero. A card press goes through infoHero,
 * which swaps the demo, the marker and the buy button or info panel. BuyHero acts on that
 * selection, stores the purchase and then calls infoHero and stateBuyHero so the screen follows
 * the store. Initialize has to run first, as the others index the lists it fills.
 */
#include "economy/GM_Shop.h"

#include "audio/Sounds.h"
#include "foundation/AdControl.h"
#include "foundation/Data.h"
#include "foundation/SceneNames.h"
#include "foundation/SmartPool.h"
#include "platform/core/engine.h"
#include "platform/anim/tween.h"
#include "platform/core/number_text.h"

namespace lw {

namespace {
constexpr Vec3 kDemoScale{2, 2, 2};
constexpr float kMessageSeconds = 2.5f;
constexpr Vec3 kCardPulse{1.15f, 1.15f, 1};
constexpr float kCardPulseSeconds = 0.15f;

void show(const Handle<Object>& h, bool shown) {
    if (Object* o = h.get()) o->set_active(shown);
}

void setText(const Handle<Text>& h, std::string text) {
    if (Text* t = h.get()) t->text = std::move(text);
}

template <class T>
T* component_of_child(const Object* parent, int child) {
    const Object* c = parent ? parent->child(child) : nullptr;
    return c ? c->get<T>() : nullptr;
}
}  // namespace

void GM_Shop::start() {
    Initialize();
    if (AdControl* ads = AdControl::adcontrol.get()) ads->HideBanner();
    // The back key leaves for the home menu, as the home button does.
    Handle<GM_Shop> self(this);
    // The callback holds a handle instead of this, so a press that comes after the screen is gone
    // finds no shop and does nothing.
    BackKey::set_screen_back(&object(), [self] {
        if (GM_Shop* s = self.get()) s->btBackMain();
    });
}

void GM_Shop::Initialize() {
    i_hero = 0;
    ruby = Data::getRuby();
    if (Text* t = txt_shophero_ruby.get()) anim_coin = t->object().get<Animator>();

    const int n = heroCollection ? static_cast<int>(heroCollection->hero.size()) : 0;
    sp_hero.clear();
    hero.clear();
    price_hero.clear();
    name_hero.clear();
    cooldown_buy_hero.clear();
    ruby_buy_hero.clear();
    for (int j = 0; j < n; ++j) {
        const HeroCollection::Hero& h = heroCollection->hero[static_cast<size_t>(j)];
        sp_hero.push_back(h.spChoseHero);
        hero.push_back(h.hero);
        price_hero.push_back(h.price);
        name_hero.push_back(h.name_hero);
        cooldown_buy_hero.push_back(h.cooldown);
        ruby_buy_hero.push_back(h.ruby);
    }

    const Object* cards = panel_card_hero.get();
    const int s = cards ? cards->child_count() : 0;
    // These two lists are sized by card slots, the ones below by heroes. With 6 slots and 8
    // heroes, heroes 6 and 7 get no card and their entries stay empty.
    bt_card_hero.assign(static_cast<size_t>(s), {});
    img_selected.assign(static_cast<size_t>(s), {});
    for (int k = 0; k < s; ++k) {
        const Object* slot = cards->child(k);
        if (Object* marker = slot->child(0)) img_selected[static_cast<size_t>(k)] = marker->handle();
        bt_card_hero[static_cast<size_t>(k)] = component_of_child<Button>(slot, 1);
    }
    trans_hero_demo = object().child(0) ? object().child(0)->handle() : Handle<Object>();

    goldObj.assign(static_cast<size_t>(n), {});
    txt_name_hero.assign(static_cast<size_t>(n), {});
    txt_price_hero.assign(static_cast<size_t>(n), {});
    for (int k = 0; k < s; ++k) {
        const auto kk = static_cast<size_t>(k);
        Button* card = bt_card_hero[kk].get();
        if (!card) continue;
        Object& face = card->object();
        face.set_active(true);
        Image* picture = face.get<Image>();
        if (k < n) {
            if (picture) picture->sprite = sp_hero[kk];
            if (Object* tag = face.child(0)) goldObj[kk] = tag->handle();
            txt_name_hero[kk] = component_of_child<Text>(&face, 1);
            txt_price_hero[kk] = component_of_child<Text>(goldObj[kk].get(), 0);
            setText(txt_price_hero[kk], std::to_string(ruby_buy_hero[kk]));
            onClickBtCardHero(card, k);
            setText(txt_name_hero[kk], name_hero[kk]);
            stateBuyHero(k);
        } else {
            // A slot past the catalog gets no listener, so a press cannot hand infoHero an index
            // without a hero.
            if (picture) picture->sprite = sp_lock;
            if (Object* tag = face.child(0)) tag->set_active(false);
            if (Object* name = face.child(1)) name->set_active(false);
        }
    }

    txt_gold_buy_hero = component_of_child<Text>(panel_info_hero.get(), 0);
    txt_cooldow_buy_hero = component_of_child<Text>(panel_info_hero.get(), 1);

    AdControl* ads = AdControl::adcontrol.get();
    // Asked once at set-up: if no video is loaded now, videoOffered stays false and update keeps
    // the button hidden even when one loads later.
    if (ads && ads->IsLoadedVideo()) {
        bonus_ruby = kVideoBonus;
        setText(txt_bonus_ruby, std::to_string(kVideoBonus));
        videoOffered = true;
    }
    show_video_button(bt_VideoAds.get(), videoOffered);
    showRuby();
    // Comes after the card loop because stateBuyHero switches the shared info panel for each card,
    // leaving it set for the last one; this sets it for hero 0.
    if (n > 0) infoHero(0, false);
}

void GM_Shop::onClickBtCardHero(Button* bt, int i) {
    Handle<GM_Shop> self(this);
    bt->add_listener([self, i] {
        if (GM_Shop* s = self.get()) s->infoHero(i, true);
    });
}

// The index must lie within the catalog, since the hero lists are read unchecked; only the marker
// list, which may be shorter, is tested.
void GM_Shop::infoHero(int i, bool isMusic) {
    const auto ii = static_cast<size_t>(i);
    if (isMusic) soundClickBT();
    if (Object* demo = _hero_demo.get()) SmartPool::Despawn(demo);
    // Despawning only deactivates a pooled copy, so a kept handle would still find it and could
    // later hand back a copy in use elsewhere.
    _hero_demo.reset();
    // The old marker goes off before the new one comes on: when the same hero is picked again both
    // lines touch one marker, and it must end up shown.
    if (static_cast<size_t>(i_hero) < img_selected.size()) show(img_selected[static_cast<size_t>(i_hero)], false);
    if (ii < img_selected.size()) show(img_selected[ii], true);
    i_hero = i;
    setText(txt_name, name_hero[ii]);

    const Object* at = trans_hero_demo.get();
    if (Object* demo = SmartPool::Spawn(hero[ii].get(), at ? at->position() : object().position())) {
        demo->set_local_scale(kDemoScale);
        _hero_demo = demo->handle();
    }

    if (isBuyHero(i)) {
        show(bt_BuyHero, false);
        show(panel_info_hero, true);
        setText(txt_gold_buy_hero, std::to_string(price_hero[ii]));
        setText(txt_cooldow_buy_hero, decimal_text(cooldown_buy_hero[ii]));
    } else {
        show(bt_BuyHero, true);
        show(panel_info_hero, false);
    }
}

void GM_Shop::stateBuyHero(int i) {
    const auto ii = static_cast<size_t>(i);
    const bool owned = isBuyHero(i);
    if (Text* name = txt_name_hero[ii].get()) name->object().set_active(true);
    show(goldObj[ii], !owned);
    show(panel_info_hero, owned);
}

bool GM_Shop::isBuyHero(int i) const { return Data::isHeroBought(i) || ruby_buy_hero[static_cast<size_t>(i)] == 0; }

void GM_Shop::BuyHero() {
    const int h = i_hero;
    if (h < 0 || static_cast<size_t>(h) >= ruby_buy_hero.size()) return;
    // Read afresh, because the cached balance may lag behind a write made since the last update.
    // With a price of 100, a balance of 100 buys and leaves 0, while 99 is refused.
    ruby = Data::getRuby();
    const int cost = ruby_buy_hero[static_cast<size_t>(h)];
    const std::string& name = name_hero[static_cast<size_t>(h)];
    if (ruby < cost) {
        if (Animator* a = anim_coin.get()) a->play("txt_enough_coin");
        play_sound(sounds::kNope);
        say("Not enough rubies: " + name + " costs " + std::to_string(cost));
        return;
    }
    ruby -= cost;
    // Stored before the screen is refreshed, since infoHero and stateBuyHero ask isBuyHero, which
    // reads the store.
    Data::saveBoughtHero(h, ruby);
    showRuby();
    show(bt_BuyHero, false);
    infoHero(h, true);
    stateBuyHero(h);
    play_sound(sounds::kResultChime);
    say(name + " joins your heroes");
    start_routine(_pulseCard(h));
}

void GM_Shop::say(std::string line) {
    Text* t = txt_message.get();
    if (!t) return;
    t->text = std::move(line);
    // Each line takes the next number, and its timer clears only that one. With lines at 0 s and 1
    // s, the first timer wakes at 2.5 s, finds 2 instead of 1 and leaves; the second clears at 3.5
    // s.
    start_routine(_clearMessage(++messages_));
}

// A line stays a few seconds, unless a newer one has taken its place.
Routine GM_Shop::_clearMessage(uint64_t shown) {
    co_await wait(kMessageSeconds);
    if (shown != messages_) co_return;
    if (Text* t = txt_message.get()) t->text.clear();
}

// The bought card swells and settles, its price gone: the purchase shows where it was made.
Routine GM_Shop::_pulseCard(int card) {
    const auto c = static_cast<size_t>(card);
    Object* face = c < bt_card_hero.size() && bt_card_hero[c] ? bt_card_hero[c]->object().parent() : nullptr;
    if (!face) co_return;
    Tween::scale(face, kCardPulse, kCardPulseSeconds, Ease::Linear);
    co_await wait(kCardPulseSeconds);
    // Looked up again after the wait, as the card may have been destroyed meanwhile and the old
    // pointer would dangle.
    face = c < bt_card_hero.size() && bt_card_hero[c] ? bt_card_hero[c]->object().parent() : nullptr;
    if (face) Tween::scale(face, {1, 1, 1}, kCardPulseSeconds, Ease::OutBounce);
}

// The button is handled before the early return because video readiness can change while the
// balance does not.
void GM_Shop::update() {
    show_video_button(bt_VideoAds.get(), videoOffered);
    if (Data::rubyWrites() == seenRubyWrites) return;
    ruby = Data::getRuby();
    showRuby();
}

// Prints the cached ruby without reading the store, so callers set ruby first. Noting the write
// count here keeps update from repeating the work for a purchase just shown.
void GM_Shop::showRuby() {
    seenRubyWrites = Data::rubyWrites();
    setText(txt_shopruby_ruby, std::to_string(ruby));
    setText(txt_shophero_ruby, std::to_string(ruby));
}

void GM_Shop::showVideoAds() {
    if (AdControl* ads = AdControl::adcontrol.get()) ads->showvideoAds(bonus_ruby);
}

void GM_Shop::btShopRuby() {
    show(panel_shopHero, false);
    show(panel_shopRuby, true);
    // The packs cover the middle of the screen only: the demo and its pedestal would show
    // between them. Leaving the packs builds the scene anew, which brings both back.
    show(stage, false);
    if (Object* demo = _hero_demo.get()) SmartPool::Despawn(demo);
    _hero_demo.reset();
    Handle<GM_Shop> self(this);
    BackKey::opened(panel_shopRuby.get(), [self] {
        if (GM_Shop* s = self.get()) s->btBackShopHero();
    });
}

// The scene is built anew from the store, so the new screen starts on the hero panel as authored.
void GM_Shop::btBackShopHero() {
    soundClickBT();
    Engine::load_scene(scene_names::kShop);
    show(panel_shopHero, true);
    show(panel_shopRuby, false);
}

void GM_Shop::btBackMain() {
    soundClickBT();
    Engine::load_scene(scene_names::kHome);
}

void GM_Shop::soundClickBT() { play_sound(sounds::kClick); }

}  // namespace lw
