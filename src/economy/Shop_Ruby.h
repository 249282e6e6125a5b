#pragma once
#include <cstdint>
// The ruby shop: the packs of the ruby pack catalog, each credited straight to the stored balance
// when its button is pressed (the game takes no payments), and the two balance texts of the shop
// panels. The advertising manager asks it to refresh them after a rewarded video.
#include <vector>

#include "foundation/ShopItemCollection.h"
#include "platform/anim/animation.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class Shop_Ruby : public Behaviour {
public:
    LW_CLONEABLE(Shop_Ruby)
    static constexpr int kAnimatedIcons = 6;
    static constexpr float kIconSpeedMin = 0.6f, kIconSpeedMax = 1.2f;

    static inline Handle<Shop_Ruby> ins;
    uint64_t seenRubyWrites = 0;
    const ShopItemCollection* dataShopItem = nullptr;
    Handle<Object> panel_ruby;
    Handle<Text> txt_shopruby_ruby;
    Handle<Text> txt_shophero_ruby;
    std::vector<Handle<Object>> shophero_item_ruby;
    std::vector<Handle<Text>> shophero_txt_ruby;
    std::vector<Handle<Button>> shophero_bt_buy;
    std::vector<Handle<Object>> item_sell;
    std::vector<Handle<Text>> txt_ruby;
    std::vector<Handle<Button>> bt_buy;
    std::vector<Handle<Animator>> anim_icon_ruby;
    std::vector<int> val_ruby;
    std::vector<int> rd_item_shophero;
    int total_shophero_item = 0;
    int total_item = 0;
    int total_ruby = 0;

    void start() override;
    // Any balance change (a video, a pack, a purchase) shows on both balance texts at once.
    void update() override;
    void showRuby();

private:
    void Init();
    void onClickBtBuyRuby(Button* bt, int i);
    void onClickBtShopHeroBuyRuby(Button* bt, int i);
    void clickBtRuby(int i);
    void clickBtShopHeroBuyRuby(int i);
};

}  // namespace lw
