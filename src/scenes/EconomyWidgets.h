#pragma once
// The pieces the shop and betting scenes share: the ruby balance box, the ruby shop panel and the
// advertising manager that every scene of a run with advertising brings along.
#include "foundation/Launch.h"
#include "scenes/MenuWidgets.h"

namespace lw {

class Shop_Ruby;

namespace economy {

// The gem, the balance text (with its "txt_enough_coin" warning) on the dark plate.
Text* add_ruby_box(Object* parent, std::string text_name, const menu::Place& at);

struct RubyShopPanel {
    Object* panel;  // hidden until a screen switches to it
    Object* back;   // its back button, named as the screen's operation
    Text* balance;
    Shop_Ruby* shop;
};
// One pack item per catalog pack: amount text, the "Free" button and the animated gem.
RubyShopPanel add_ruby_shop_panel(Object* canvas, std::string back_name);

// The manager of a run whose launch asks for advertising; a copy removes itself.
void add_ads_manager(const LaunchOptions& launch);

}  // namespace economy
}  // namespace lw
