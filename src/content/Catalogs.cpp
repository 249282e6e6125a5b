/*
 * Turns the hero and ruby-pack catalogs, and the monster templates already in memory, into the
 * collections the game reads through Content. Heroes and monsters take handles from template
 * objects, so the templates must be built first. The packs are checked against the number of
 * heroes, so the heroes must be loaded before them. Entries keep their file order, except
 * monsters, which are sorted by id.
 */
#include "content/Catalogs.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "content/TemplateParts.h"
#include "platform/content/content_json.h"

namespace lw::templates {

namespace fs = std::filesystem;

HeroCollection load_heroes(const fs::path& assets, const TemplatesByName& templates) {
    const fs::path file = assets / "catalogs" / "heroes.json";
    const nlohmann::json j = load_content_json(file);
    const ContentNode n(j, file);
    HeroCollection hc;
    const ContentNode list = n["hero"];
    if (list.array().size() == 0) list.fail("is empty: the catalog needs at least one hero");
    list.each([&](const ContentNode& h) {
        HeroCollection::Hero e;
        e.price = h.integer("price", 0, INT_MAX);
        e.sell = h.integer("sell", 0, INT_MAX);
        e.icon = checked_sprite(assets, h, "icon");
        e.spChoseHero = checked_sprite(assets, h, "spChoseHero");
        // named_template rejects an unknown name or a template of another kind, so the handle
        // stored is a hero's.
        e.hero = named_template(templates, h["hero"], Kind::Hero).obj->handle();
        e.name_hero = h.nonempty_text("name_hero");
        e.role = h.nonempty_text("role");
        e.cooldown = static_cast<float>(h.number("cooldown", 0, 600));
        // Zero means a new player owns the hero from the start; check_playable refuses a catalog
        // in which no hero has it.
        e.ruby = h.integer("ruby", 0, INT_MAX);
        hc.hero.push_back(std::move(e));
    });
    return hc;
}

ShopItemCollection load_packs(const fs::path& assets, int hero_count) {
    const fs::path file = assets / "catalogs" / "ruby_packs.json";
    const nlohmann::json j = load_content_json(file);
    const ContentNode n(j, file);
    ShopItemCollection sc;
    const ContentNode list = n["items"];
    if (list.array().size() == 0) list.fail("is empty: the shop needs at least one pack");
    list.each([&](const ContentNode& p) {
        ShopItemCollection::Item it;
        it.ruby = p.integer("ruby", 1, INT_MAX);
        // An index into the hero list: with 5 heroes, 0 to 4 are accepted, and a missing key gives
        // 0.
        it.id_hero = p.integer_or("id_hero", 0, hero_count - 1, 0);
        it.name_pack = p.text_or("name_pack", "");
        it.price = p.text_or("price", "");
        sc.items.push_back(std::move(it));
    });
    return sc;
}

MonsterCollection load_monsters(const std::vector<TemplateFile>& files) {
    MonsterCollection mc;
    // One slot for each id from 0 to kMaxId inclusive, hence the + 1. A filled slot remembers
    // which file took the id, so a duplicate can name it.
    std::vector<const TemplateFile*> by_id(MonsterCollection::kMaxId + 1, nullptr);
    for (const TemplateFile& t : files) {
        if (t.kind != Kind::Monster) continue;
        const ContentNode n(t.j, t.file);
        MonsterCollection::Kind k;
        k.id = n.integer("id", 0, MonsterCollection::kMaxId);
        if (const TemplateFile* other = by_id[static_cast<size_t>(k.id)])
            n.fail("id", "is " + std::to_string(k.id) + ", already the id of " + other->file.filename().string());
        by_id[static_cast<size_t>(k.id)] = &t;
        k.templateName = t.name;
        k.name = n.nonempty_text("name");
        k.role = n.nonempty_text("role");
        k.tip = n.nonempty_text("tip");
        k.monster = t.obj->handle();
        mc.kinds.push_back(std::move(k));
    }
    // Ids are unique by now, so the order does not depend on the file order. Ids may have gaps, so
    // a position in kinds is not an id.
    std::sort(mc.kinds.begin(), mc.kinds.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return mc;
}

}  // namespace lw::templates
