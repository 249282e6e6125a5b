#pragma once
// The objects of the "Game" scene's field that the battle HUD hooks into. The field builder
// (GameScene.cpp) makes them, then hands them to build_game_command, which adds the managers of
// the player's command (gold, hero bar, selection, intro, popups) and their controls.
#include <vector>

#include "foundation/Launch.h"
#include "platform/core/object.h"

namespace lw {

class GM_Map;

struct GameSceneRefs {
    Object* camera = nullptr;      // "Main Camera"
    Object* canvas = nullptr;      // the battle canvas; GM_Map's texts, bar, button and banner are on it
    // The canvas's first child, stretched over it and empty: the full-screen "btField" goes in
    // here so that it lies behind every other control of the canvas.
    Object* field_touch = nullptr;
    Object* field_texts = nullptr;  // texts over the field, under every bar and popup
    Object* cells_root = nullptr;  // "Cells": cell_<lane>_<col>, layer "box"
    Object* walls_root = nullptr;  // "Walls"
    Object* enemy_preview = nullptr;  // "EnemyPreview": the seven preview positions, as children
    GM_Map* map = nullptr;
    int world = 0;                 // as brought into range
    int level = 0;
    const LaunchOptions* launch = nullptr;
};

// Written in GameSceneCommand.cpp.
void build_game_command(GameSceneRefs& refs);

}  // namespace lw
