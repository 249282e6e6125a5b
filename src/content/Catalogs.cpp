#include "content/Catalogs.h"

#include <climits>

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
        e.hero = named_template(templates, h["hero"], Kind::Hero).obj->handle();
        e.name_hero = h.text("name_hero");
        e.cooldown = static_cast<float>(h.number("cooldown", 0, 600));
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
        it.id_hero = p.integer_or("id_hero", 0, hero_count - 1, 0);
        it.name_pack = p.text_or("name_pack", "");
        it.price = p.text_or("price", "");
        sc.items.push_back(std::move(it));
    });
    return sc;
}

}  // namespace lw::templates
