/*
 * Builds the level list once, in awake, from the stored world and its progress, then waits for
 * clicks. The progress value lv splits the panel's children into open and locked, and only open
 * buttons get a listener. A click runs btPlay, which checks the index against lv again, stores the
 * choice and loads the game scene. Listeners reach the screen through a Handle, so a click that
 * outlives it does nothing.
 */
#include "screens/SelectLevel.h"

#include <algorithm>

#include "audio/Sounds.h"
#include "foundation/AdControl.h"
#include "foundation/Campaign.h"
#include "foundation/Data.h"
#include "foundation/SaveKeys.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/store/settings.h"
#include "platform/ui/ui.h"
#include "screens/LevelChoice.h"

namespace lw {

void SelectLevel::awake() {
    // The back key goes home, as the back button does.
    Handle<SelectLevel> self(this);
    BackKey::set_screen_back(&object(), [self] {
        if (SelectLevel* s = self.get()) s->btBack();
    });
    int w = Data::getMap();
    // The upper bound is one past the last level index, so a fully won world keeps lv above every
    // level.
    lv = std::clamp(Data::getLevel(w), 0, kLevelsPerWorld);
    Object* panel = panel_lv.get();
    const int n = panel ? panel->child_count() : 0;
    txt_level.assign(static_cast<size_t>(n), {});
    bt_level.assign(static_cast<size_t>(n), {});
    name_map.assign(kWorldNames.begin(), kWorldNames.end());

    // Both lists are indexed by w, so the shorter one sets the limit.
    if (w < 0 || static_cast<size_t>(w) >= std::min(sp_map.size(), name_map.size())) {
        Log::warning("The level list has no world " + std::to_string(w) + "; showing world 0");
        // Stored too, so a level chosen here is played in the world it was chosen from.
        w = 0;
        Data::setMap(w);
        // The first reading belonged to the rejected world, so progress is read again for world 0.
        lv = std::clamp(Data::getLevel(w), 0, kLevelsPerWorld);
    }
    if (Sprite* s = bg_map.get()) s->sprite = sp_map[static_cast<size_t>(w)];
    if (Text* t = txt_name_map.get()) t->text = name_map[static_cast<size_t>(w)];

    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        Object* child = panel->child(i);
        Button* bt = child->get<Button>();
        Object* label = child->child(0);
        bt_level[k] = bt;
        txt_level[k] = label ? label->get<Text>() : nullptr;
        Image* look = child->get<Image>();
        // With lv = 3, indices 0 to 3 take look 0 and index 4 onward takes look 1.
        const size_t look_index = i > lv ? 1 : 0;
        if (look && look_index < sp_bg_level.size()) look->sprite = sp_bg_level[look_index];
        if (i > lv) {
            if (label) label->set_active(false);
            continue;
        }
        if (label) {
            label->set_active(true);
            if (Text* t = txt_level[k].get()) t->text = std::to_string(i + 1);
            // The cap keeps child(c) in range: a result of 3 turns on children 0, 1 and 2.
            const int s = std::min(Data::getStarByLevel(w, i), label->child_count());
            for (int c = 0; c < s; ++c) label->child(c)->set_active(true);
        }
        if (bt) {
            bt->interactable = true;
            onClickButton(*bt, i);
        }
    }
    play_music(sounds::kMusicMenu);
    if (AdControl* ads = AdControl::adcontrol.get()) ads->HideBanner();
}

// Points a clone's handles at its own objects; the strings and lv hold no references and need no
// mapping.
void SelectLevel::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(panel_lv);
    m(bg_map);
    m(txt_name_map);
    m(txt_level);
    m(bt_level);
}

void SelectLevel::onClickButton(Button& bt, int i) {
    Handle<SelectLevel> self(this);
    bt.add_listener([self, i] {
        if (SelectLevel* s = self.get()) s->btPlay(i);
    });
}

void SelectLevel::btPlay(int ii_level) {
    if (ii_level > lv) return;
    play_sound(sounds::kClick);
    save::set_int("is_adventure", 0);
    // Once every level is won, lv reads one past the last level; that one does not exist.
    Data::setCurLevel(std::min(ii_level, kLevelsPerWorld - 1));
    Settings::flush();
    Engine::load_scene(scene_names::kGame);
}

void SelectLevel::btBack() {
    play_sound(sounds::kClick);
    Engine::load_scene(scene_names::kHome);
}

}  // namespace lw
