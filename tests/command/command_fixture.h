#pragma once
// Battles of the "Game" scene played as a player plays them: the intro, the hero selection with
// taps on its cards, the hero bar's slots, touches on the field's cells, the axe dragged over a
// cell, and the popups' buttons. Real content, sounds and animations; the menu scenes are there
// for the buttons that leave the battle.
#include <initializer_list>
#include <string>

#include "battle/GM_Map.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "command/BuildHero.h"
#include "command/ChoseHero.h"
#include "command/GM_Coin.h"
#include "command/HelpController.h"
#include "command/StartGame.h"
#include "content/Content.h"
#include "foundation/Launch.h"
#include "foundation/SceneNames.h"
#include "platform/render/graphics.h"
#include "platform/store/settings.h"
#include "scenes/GameScene.h"
#include "screens/PopupGame.h"
#include "screens/menu_fixture.h"

namespace lw::test {

class CommandTest : public MenuTest {
protected:
    // Catalog heroes owned on a fresh install; prices and the rest come from the catalog, so the
    // tests follow the content as it is tuned.
    static constexpr int kArcher = 0, kKnight = 1, kStonewall = 2, kFrost = 3;
    static const HeroCollection::Hero& hero(int i) { return Content::heroes().hero[static_cast<size_t>(i)]; }
    static int price(int i) { return hero(i).price; }

    void SetUp() override {
        MenuTest::SetUp();
        if (!Animations::get("monster_grunt")) Animations::load_dir(assets_dir() / "animations");
        Content::load(assets_dir());
        // These battles are played, not test setups: the intro and the selection run.
        register_game_scene(LaunchOptions{.presetHeroes = false});
        Launch::reset();
    }
    void TearDown() override {
        Launch::reset();
        MenuTest::TearDown();
    }

    // Opens the battle of that world and level and runs its first tick.
    void battle(int world, int level) {
        Settings::set_int("map", world);
        Settings::set_int("cur_level", level);
        open(scene_names::kGame);
    }
    // Ticks until the intro has opened the hero selection.
    void to_selection() {
        for (int i = 0; i < 400 && !shown("panel_chose_hero"); ++i) tick();
        ASSERT_TRUE(shown("panel_chose_hero"));
    }
    void choose(std::initializer_list<int> heroes) {
        for (int h : heroes) tap("choseHero_" + std::to_string(h));
    }
    // Confirms the choice and ticks until play has begun (the camera is back, the bar is up).
    void confirm() {
        tap("bt_Done");
        for (int i = 0; i < 200 && !shown("HeroBar"); ++i) tick();
        ASSERT_TRUE(shown("HeroBar"));
    }
    // World 0, level 0 (start gold 250), with the heroes chosen in this order.
    void play(std::initializer_list<int> heroes, int level = 0) {
        battle(0, level);
        to_selection();
        choose(heroes);
        confirm();
    }

    static BuildHero& bar() { return *BuildHero::ins; }
    static GM_Coin& coin() { return *GM_Coin::ins; }
    static GM_Map& map() { return *GM_Map::ins; }
    static PopupGame& popups() { return *PopupGame::ins; }
    static Object* cell(int lane, int col) { return find("cell_" + std::to_string(lane) + "_" + std::to_string(col)); }
    static Vec2 cell_at(int lane, int col) { return cell(lane, col)->position().xy(); }

    // A finger on the field at a world point, lifted in the next tick.
    static void touch(Vec2 world) {
        const Vec2 px = Camera::main()->world_to_screen({world, 0}, Canvas::screen());
        step({InputEvents::PointerEvent::Down, px});
        step({InputEvents::PointerEvent::Up, px});
    }
    void tap_cell(int lane, int col) { touch(cell_at(lane, col)); }
    // Takes the axe from its button and lets go with its edge over a world point.
    void chop_at(Vec2 world) {
        tap("btCaiRiu");
        const Vec3 edge = bar().cai_riu->child(0)->local_position();
        touch(world - edge.xy());
    }
    // Selects a slot and places its hero on a cell.
    void place(int slot, int lane, int col) {
        tap("bt_hero_" + std::to_string(slot));
        tap_cell(lane, col);
    }
    static Hero* hero_on(int lane, int col) {
        const BuiledHero* b = bar().heroAt(cell_at(lane, col));
        return b && b->hero ? b->hero->get<Hero>() : nullptr;
    }
    static std::string counter() { return text_of("txt_coin"); }

private:
    static void step(InputEvents::PointerEvent e) {
        InputEvents events;
        events.pointer.push_back(e);
        Runner::step(events);
    }
};

}  // namespace lw::test
