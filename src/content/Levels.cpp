/*
 * Reads one world's JSON file into LevelProperties, working inwards from the world to its levels
 * and their waves. Monster names become handles to built templates, so the templates must be
 * loaded first. Within a level the monster list is read before the drops and the waves, because
 * both refer to it by index. The first fault found ends the load with an error at the node
 * concerned.
 */
#include "content/Levels.h"

#include <climits>
#include <string>
#include <vector>

#include "battle/Monster.h"
#include "content/TemplateParts.h"
#include "foundation/Campaign.h"
#include "platform/content/content_json.h"

namespace lw::templates {

namespace {

// The level's monster list must be complete when this is called, as the kinds in strMonster are
// checked against its size.
Wave load_wave(const ContentNode& n, const Level& level) {
    Wave w;
    w.monsterNumber = n.integer("monsterNumber", 1, 10000);
    w.delayTimeSpawn = static_cast<float>(n.number("delayTimeSpawn", 0, 600));
    w.strMonster = n.text("strMonster");
    std::vector<int> kinds;
    int bad = 0;
    if (!parse_kind_list(w.strMonster, kinds, &bad))
        n.fail("strMonster", "piece " + std::to_string(bad) + " of \"" + w.strMonster + "\" is not a decimal whole number");
    // Kinds are zero-based indices into the level's own list, not monster ids: with 3 monsters, 0
    // to 2 pass and 3 fails.
    for (int k : kinds)
        if (k < 0 || k >= static_cast<int>(level.monster.size()))
            n.fail("strMonster", "kind " + std::to_string(k) + " is not an index of \"monster\" (" +
                                     std::to_string(level.monster.size()) + " kinds)");
    return w;
}

Level load_level(const ContentNode& n, const TemplatesByName& templates) {
    Level L;
    L.delayOnWave = n.integer("delayOnWave", 0, 600);
    L.startGold = n.integer("startGold", 0, INT_MAX);
    L.winGold = n.integer("winGold", 0, INT_MAX);
    const ContentNode monsters = n["monster"];
    if (monsters.array().size() == 0) monsters.fail("is empty: a level needs at least one monster kind");
    monsters.each([&](const ContentNode& m) { L.monster.push_back(named_template(templates, m, Kind::Monster).obj->handle()); });
    const ContentNode drops = n["isDrop"];
    // isDrop runs parallel to monster, one entry for each kind. Equal lengths also keep the index
    // used in the loop below within L.monster.
    if (drops.array().size() != monsters.size())
        drops.fail("has " + std::to_string(drops.size()) + " entries, \"monster\" has " + std::to_string(monsters.size()));
    drops.each([&](const ContentNode& d) {
        const bool drop = d.boolean();
        // The entry is pushed last, so the count so far is the index of the current one: at the
        // third entry the size is 2, which picks monster[2].
        const Object& monster = *L.monster[L.isDrop.size()];
        if (drop && !monster.get<Monster>()->thread)
            d.fail("\"" + monster.name + "\" drops but has no thread (\"thread\": true in its template)");
        L.isDrop.push_back(drop);
    });
    const ContentNode waves = n["wave"];
    if (waves.array().size() == 0) waves.fail("is empty: a level needs at least one wave");
    // Must stay after the monster loop; with L.monster still empty, load_wave would refuse every
    // kind.
    waves.each([&](const ContentNode& w) { L.wave.push_back(load_wave(w.object(), L)); });
    return L;
}

}  // namespace

LevelProperties load_world(const std::filesystem::path& file, const TemplatesByName& templates) {
    const nlohmann::json j = load_content_json(file);
    const ContentNode n(j, file);
    LevelProperties lp;
    lp.isCooldown = n.boolean_or("isCooldown", false);
    const ContentNode levels = n["level"];
    if (levels.array().size() != kLevelsPerWorld)
        levels.fail("has " + std::to_string(levels.size()) + " levels, a world has " + std::to_string(kLevelsPerWorld));
    levels.each([&](const ContentNode& l) { lp.level.push_back(load_level(l.object(), templates)); });
    return lp;
}

}  // namespace lw::templates
