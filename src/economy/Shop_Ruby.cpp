/*
 * Fills the ruby pack tiles from the pack catalog and credits a pack's rubies to the stored
 * balance when its button is pressed. Init ties two sets of tiles to one list of amounts,
 * val_ruby: the pack panel by position and the hero panel's tiles through rd_item_shophero, so
 * both end in clickBtRuby. The balance texts are refreshed after a press, and by update when the
 * count of ruby writes has moved.
 */
#include "economy/Shop_Ruby.h"

#include <string>

#include "foundation/Data.h"
#include "platform/core/random.h"

namespace lw {

namespace {
template <class T>
T* component_of_child(const Handle<Object>& parent, int child) {
    const Object* p = parent.get();
    const Object* c = p ? p->child(child) : nullptr;
    return c ? c->get<T>() : nullptr;
}

void setText(const Handle<Text>& h, int value) {
    if (Text* t = h.get()) t->text = std::to_string(value);
}
}  // namespace

void Shop_Ruby::start() { Init(); }

void Shop_Ruby::Init() {
    ins = this;
    total_shophero_item = static_cast<int>(shophero_item_ruby.size());
    const Object* panel = panel_ruby.get();
    total_item = panel ? panel->child_count() : 0;
    total_ruby = Data::getRuby();
    const int packs = dataShopItem ? static_cast<int>(dataShopItem->items.size()) : 0;

    val_ruby.assign(static_cast<size_t>(total_item), 0);
    item_sell.assign(static_cast<size_t>(total_item), {});
    txt_ruby.assign(static_cast<size_t>(total_item), {});
    bt_buy.assign(static_cast<size_t>(total_item), {});
    anim_icon_ruby.clear();
    for (int k = 0; k < total_item; ++k) {
        const auto ki = static_cast<size_t>(k);
        // The content check keeps the catalog at least as long as the panel; a pack it lacks
        // credits nothing rather than reading past the list.
        val_ruby[ki] = k < packs ? dataShopItem->items[ki].ruby : 0;
        item_sell[ki] = panel->child(k)->handle();
        bt_buy[ki] = component_of_child<Button>(item_sell[ki], 1);
        txt_ruby[ki] = component_of_child<Text>(item_sell[ki], 0);
        if (k < kAnimatedIcons) {
            Animator* icon = component_of_child<Animator>(item_sell[ki], 2);
            if (icon) icon->set_speed(Random::presentation().range(kIconSpeedMin, kIconSpeedMax));
            // Stored even when the icon is missing, so a position in this list still matches its
            // pack.
            anim_icon_ruby.emplace_back(icon);
            setText(txt_ruby[ki], val_ruby[ki]);
        }
        onClickBtBuyRuby(bt_buy[ki].get(), k);
    }

    shophero_txt_ruby.assign(static_cast<size_t>(total_shophero_item), {});
    shophero_bt_buy.assign(static_cast<size_t>(total_shophero_item), {});
    rd_item_shophero.assign(static_cast<size_t>(total_shophero_item), 0);
    // Bounded by both counts because val_ruby has total_item entries: with 4 tiles here and 3 on
    // the pack panel, tile 3 gets no listener and credits nothing.
    for (int i = 0; i < total_shophero_item && i < total_item; ++i) {
        const auto ii = static_cast<size_t>(i);
        shophero_txt_ruby[ii] = component_of_child<Text>(shophero_item_ruby[ii], 0);
        shophero_bt_buy[ii] = component_of_child<Button>(shophero_item_ruby[ii], 1);
        rd_item_shophero[ii] = i;
        setText(shophero_txt_ruby[ii], val_ruby[ii]);
        onClickBtShopHeroBuyRuby(shophero_bt_buy[ii].get(), i);
    }
    showRuby();
}

void Shop_Ruby::onClickBtBuyRuby(Button* bt, int i) {
    if (!bt) return;
    Handle<Shop_Ruby> self(this);
    bt->add_listener([self, i] {
        if (Shop_Ruby* s = self.get()) s->clickBtRuby(i);
    });
}

void Shop_Ruby::onClickBtShopHeroBuyRuby(Button* bt, int i) {
    if (!bt) return;
    Handle<Shop_Ruby> self(this);
    bt->add_listener([self, i] {
        if (Shop_Ruby* s = self.get()) s->clickBtShopHeroBuyRuby(i);
    });
}

// saveRubyWin adds in 64 bits and stops at the largest 32-bit value, so a pack taken near the
// limit cannot wrap the balance. It also moves the write count, by which GM_Shop's update notices
// the new balance.
void Shop_Ruby::clickBtRuby(int i) {
    Data::saveRubyWin(val_ruby[static_cast<size_t>(i)]);
    showRuby();
}

void Shop_Ruby::clickBtShopHeroBuyRuby(int i) { clickBtRuby(rd_item_shophero[static_cast<size_t>(i)]); }

void Shop_Ruby::update() {
    if (Data::rubyWrites() != seenRubyWrites) showRuby();
}

// Reads the balance from the store itself, unlike GM_Shop's method of this name, so callers need
// not set total_ruby first.
void Shop_Ruby::showRuby() {
    seenRubyWrites = Data::rubyWrites();
    total_ruby = Data::getRuby();
    setText(txt_shopruby_ruby, total_ruby);
    setText(txt_shophero_ruby, total_ruby);
}

}  // namespace lw
