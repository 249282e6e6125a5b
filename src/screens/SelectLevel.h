#pragma once
// The level list of the current world: its backdrop and name, and one button per level. Levels up
// to the world's next unwon level are open and show their number and the objects of their best
// result; the rest are locked and do nothing.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace lw {

class Button;
class Sprite;
class Text;

class SelectLevel : public Behaviour {
public:
    LW_CLONEABLE(SelectLevel)
    // Child i is the button of level index i; the button's first child is its label, and the
    // label's children are the objects shown for the best result (at least five).
    Handle<Object> panel_lv;
    Handle<Sprite> bg_map;
    Handle<Text> txt_name_map;
    std::vector<std::string> sp_bg_level;  // the button's look: 0 open, 1 locked
    std::vector<std::string> sp_map;       // the backdrop of each world
    int lv = 0;                            // the highest playable level index
    std::vector<Handle<Text>> txt_level;
    std::vector<Handle<Button>> bt_level;
    std::vector<std::string> name_map;

    void awake() override;
    void remap(const CloneMap& m) override;

    void onClickButton(Button& bt, int i);
    void btPlay(int ii_level);
    void btBack();
};

}  // namespace lw
