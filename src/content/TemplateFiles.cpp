/*
 * Loads all templates in separate passes: read every file, index by name, build the objects,
 * resolve references, then check across files. The order matters because a template may name one
 * that comes later in the list.
 */
#include "content/TemplateFiles.h"

#include "content/CrossChecks.h"
#include "platform/content/content_error.h"
#include "platform/content/content_json.h"
#include "platform/core/engine.h"

namespace lw::templates {

Templates load_templates(const std::filesystem::path& assets) {
    const auto paths = content_files_in(assets / "templates", ".json", "the templates folder");
    Templates out;
    out.files.reserve(paths.size());
    for (const auto& p : paths) {
        TemplateFile t;
        t.file = p;
        t.j = load_content_json(p);
        t.name = p.stem().string();
        t.kind = kind_of(ContentNode(t.j, t.file));
        out.files.push_back(std::move(t));
    }
    for (auto& t : out.files) {
        // Pointers are taken only now that files has stopped growing. Names are file stems, so
        // files of the same name in different folders clash.
        auto [it, fresh] = out.by_name.emplace(t.name, &t);
        if (!fresh) throw ContentError(t.file, "", "a template named \"" + t.name + "\" is also defined in " + it->second->file.string());
    }
    for (auto& t : out.files) {
        t.obj = Engine::create_template(t.name);
        template_kind(t.kind).build(assets, t);
    }
    for (auto& t : out.files)
        if (auto resolve = template_kind(t.kind).resolve) resolve(out.by_name, t);
    for (const auto& t : out.files) check_animation_events(t);
    check_projectile_reach(out.files);
    check_shot_heights(out.files);
    // Moving the vector keeps its elements in place, so the pointers in by_name stay valid.
    return out;
}

}  // namespace lw::templates
