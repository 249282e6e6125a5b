/*
 * Fills the world popup from the children of its panel and routes clicks on them to a scene. Init
 * runs once from awake: it sets the prices, then caches each entry's parts, shows its open or
 * closed look and attaches the listeners. A click later passes through chooseWorld, which asks
 * isOpenWord again and stores the world. Only then does the picture load the map scene, or the
 * play button the game scene.
 */
#include "screens/Popup_Select_Word.h"

#include <algorithm>

#include "audio/Sounds.h"
#include "command/FloatingTextController.h"
#include "foundation/Data.h"
#include "foundation/SaveKeys.h"
#include "foundation/SceneNames.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "screens/LevelChoice.h"

namespace lw {

namespace {

constexpr int kMaxWorlds = 4;

// Null when the group, its first child or a text below that child is absent, so callers test the
// result before writing.
Text* first_text_below_first_child(Object* group) {
    Object* first = group ? group->child(0) : nullptr;
    return first ? first->get_in_children<Text>() : nullptr;
}

// The authored sprite lists may be shorter than the entries; a missing picture keeps the authored one.
const std::string* entry_of(const std::vector<std::string>& list, size_t i) { return i < list.size() ? &list[i] : nullptr; }

void show_message(const char* text) {
    if (FloatingTextController* f = FloatingTextController::ins.get()) f->CreateFloatingText(text);
}

}  // namespace

void Popup_Select_Word::remap(const CloneMap& m) {
    Behaviour::remap(m);
    m(panel_select_world);
    m(obj_world);
    m(obj_lock_world);
    m(obj_unlock_world);
    m(bt_world);
    m(txt_ruby_open_world);
    m(txt_level_open_world);
}

// The prices must be filled before the loop, because isOpenWord reads them for each entry. Without
// a panel the handle lists keep their previous contents.
void Popup_Select_Word::Init() {
    ruby_open_world.assign(kMaxWorlds, 0);
    Object* panel = panel_select_world.get();
    if (!panel) {
        Log::error("Popup_Select_Word: no panel_select_world; the world popup stays empty");
        return;
    }
    // Children past the fourth get no picture, text or listener; with two children the lists hold
    // two entries while the prices still hold four.
    const int n = std::min(panel->child_count(), kMaxWorlds);
    const auto count = static_cast<size_t>(n);
    obj_world.assign(count, {});
    obj_lock_world.assign(count, {});
    obj_unlock_world.assign(count, {});
    bt_world.assign(count, {});
    txt_ruby_open_world.assign(count, {});
    txt_level_open_world.assign(count, {});

    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        Object* entry = panel->child(i);
        Object* locked = entry->child(0);
        Object* unlocked = entry->child(1);
        Object* play = entry->child(2);
        obj_world[k] = entry;
        obj_lock_world[k] = locked;
        obj_unlock_world[k] = unlocked;
        bt_world[k] = play ? play->get<Button>() : nullptr;
        txt_ruby_open_world[k] = first_text_below_first_child(locked);
        txt_level_open_world[k] = first_text_below_first_child(unlocked);

        const bool open = isOpenWord(i);
        Image* picture = entry->get<Image>();
        if (const std::string* sp = entry_of(open ? sp_unlock_word : sp_lock_word, k); sp && picture) picture->sprite = *sp;
        if (unlocked) unlocked->set_active(open);
        if (locked) locked->set_active(!open);
        Image* play_look = play ? play->get<Image>() : nullptr;
        if (const std::string* sp = entry_of(sp_bt_world, open ? 0 : 1); sp && play_look) play_look->sprite = *sp;
        // Levels are stored from 0 and shown from 1: a stored 0 reads as level 1, and a finished
        // world shows its last level.
        if (Text* t = txt_level_open_world[k].get(); t && open)
            t->text = "Levels " + std::to_string(next_playable_level(i) + 1) + "/" + std::to_string(kLevelsPerWorld);
        if (Text* t = txt_ruby_open_world[k].get()) t->text = std::to_string(ruby_open_world[k]);

        // Closed entries get listeners too, since the open check happens at the click.
        if (Button* b = bt_world[k].get()) onClickBtWord(*b, i);
        if (Button* b = entry->get<Button>()) onClickWord(*b, i);
    }
}

// Either a saved flag of 1 or a price of 0 opens a world. An index outside the price list depends
// on the flag alone.
bool Popup_Select_Word::isOpenWord(int i) const {
    const auto k = static_cast<size_t>(i);
    return save::get_int("world_{}", {i}) == 1 || (k < ruby_open_world.size() && ruby_open_world[k] == 0);
}

void Popup_Select_Word::clickWorld(int i) {
    if (chooseWorld(i)) Engine::load_scene(scene_names::kMap);
}

void Popup_Select_Word::clickBtWorld(int i) {
    if (!chooseWorld(i)) return;
    // Stored before the scene loads, because the battle's popups read the map and level in their
    // awake.
    Data::setCurLevel(next_playable_level(i));
    Engine::load_scene(scene_names::kGame);
}

bool Popup_Select_Word::chooseWorld(int i) {
    play_sound(sounds::kClick);
    if (!isOpenWord(i)) {
        show_message("enough money");
        return false;
    }
    Data::setMap(i);
    return true;
}

void Popup_Select_Word::onClickWord(Button& bt, int i) {
    // The listener holds a handle, not `this`, so a click after the popup is gone does nothing.
    Handle<Popup_Select_Word> self(this);
    bt.add_listener([self, i] {
        if (Popup_Select_Word* p = self.get()) p->clickWorld(i);
    });
}

void Popup_Select_Word::onClickBtWord(Button& bt, int i) {
    Handle<Popup_Select_Word> self(this);
    bt.add_listener([self, i] {
        if (Popup_Select_Word* p = self.get()) p->clickBtWorld(i);
    });
}

}  // namespace lw
