#pragma once
// The world popup of the home menu: one entry per world with its picture, which opens the world's
// level list, and a play button, which starts the world's next level at once. A world that is not
// open answers both with the message "enough money".
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace lw {

class Button;
class Text;

class Popup_Select_Word : public Behaviour {
public:
    LW_CLONEABLE(Popup_Select_Word)
    // Child i is the entry of world i: its image is the picture and its button the picture's
    // click; the entry's children are the closed-world group, the open-world group and the play
    // button, in that order.
    Handle<Object> panel_select_world;
    std::vector<std::string> sp_lock_word;    // per world, the picture while closed
    std::vector<std::string> sp_unlock_word;  // per world, the picture while open
    std::vector<std::string> sp_bt_world;     // the play button: 0 open, 1 closed
    std::vector<Handle<Object>> obj_world;
    std::vector<Handle<Object>> obj_lock_world;
    std::vector<Handle<Object>> obj_unlock_world;
    std::vector<Handle<Button>> bt_world;
    std::vector<Handle<Text>> txt_ruby_open_world;
    std::vector<Handle<Text>> txt_level_open_world;
    std::vector<int> ruby_open_world;

    // The popup is set up the first time it is shown.
    void awake() override { Init(); }
    void remap(const CloneMap& m) override;

    void Init();
    bool isOpenWord(int i) const;
    void clickWorld(int i);
    void clickBtWorld(int i);
    void onClickWord(Button& bt, int i);
    void onClickBtWord(Button& bt, int i);

private:
    // Both clicks on an entry: the click sound, then a closed world only says so and an open one
    // becomes the current world.
    bool chooseWorld(int i);
};

}  // namespace lw
