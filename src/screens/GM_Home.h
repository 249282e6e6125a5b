#pragma once
// The home menu: the adventure battle, the world popup, the shop and the betting game, the store
// and privacy pages, the options popup with the music and sound volumes, and the quit popup that
// the back key (Escape) also opens.
#include <string>

#include "platform/core/behaviour.h"

namespace lw {

class Image;
class Scrollbar;
class Text;

class GM_Home : public Behaviour {
public:
    LW_CLONEABLE(GM_Home)
    enum class TYPE_POPUP { OPTION = 0, QUIT = 1, WORLD = 2, LINK = 3 };

    Handle<Object> bg_popup;  // the dim backdrop behind an open popup
    Handle<Object> popup_option;
    Handle<Object> popup_quit;
    Handle<Object> popup_select_world;
    // The address Rate or Privacy opened, shown in words: where no browser can be opened the
    // player still sees where to go.
    Handle<Object> popup_link;
    Handle<Text> txt_link;
    static inline Handle<GM_Home> ins;
    Handle<Text> txt_lv_adventure;
    std::string url;          // the store page (assets/settings.json)
    std::string url_private;  // the privacy policy (assets/settings.json)
    Handle<Scrollbar> scrollMusic;
    Handle<Scrollbar> scrollSound;
    Handle<Image> imgBarMusic;
    Handle<Image> imgBarSound;

    void awake() override;
    void remap(const CloneMap& m) override;

    void btPlay(const std::string& scene);
    void btAdventure();
    void btShop();
    void btBet();
    void btRate();
    void btPrivate();
    void btSetting();
    void showOption();
    void voulumMusic();
    void voulumSound();
    void btOK();
    void showSelectWorld();
    void hideSelectWorld();
    void showQuit();
    void btNo();
    void btQuit();
    void showAddress(const std::string& address);
    void hideAddress();

private:
    Object* popup(TYPE_POPUP type) const;
    Routine _showPopup(TYPE_POPUP type);
    Routine _hidePopup(TYPE_POPUP type);
};

}  // namespace lw
