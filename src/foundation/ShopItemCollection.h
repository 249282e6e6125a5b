#pragma once
// The ruby packs of the ruby shop, in the order the shop shows them.
#include <string>
#include <vector>

namespace lw {

struct ShopItemCollection {
    struct Item {
        int ruby = 0;             // rubies the pack grants
        int id_hero = 0;          // the hero drawn on the pack
        std::string name_pack;    // caption, for the shop's own use
        std::string price;        // the shown price text, e.g. "$0.99"
    };
    std::vector<Item> items;
};

}  // namespace lw
