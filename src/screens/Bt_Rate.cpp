/*
 * Listens to the button on its own object and, at a click, opens the store address from the
 * settings and has the home screen, if there is one, show it too.
 */
#include "screens/Bt_Rate.h"

#include "platform/core/system.h"
#include "platform/ui/ui.h"
#include "screens/AppSettings.h"
#include "screens/GM_Home.h"

namespace lw {

void Bt_Rate::awake() {
    bt_rate = object().get<Button>();
    Button* b = bt_rate.get();
    if (!b) return;
    Handle<Bt_Rate> self(this);
    // Holds a handle, so a click that comes after the component is destroyed does nothing.
    b->add_listener([self] {
        if (Bt_Rate* r = self.get()) r->onClickButton();
    });
}

void Bt_Rate::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(bt_rate);
}

void Bt_Rate::onClickButton() {
    const std::string& address = AppSettings::get().store_url;
    System::open_url(address);
    if (GM_Home* home = GM_Home::ins.get()) home->showAddress(address);
}

}  // namespace lw
