#pragma once
// Reading the template files: every assets/templates/**/*.json, each built by its kind's row of
// the table, then the references between them resolved and the checks across files made.
#include <filesystem>
#include <vector>

#include "content/TemplateKinds.h"

namespace lw::templates {

// The templates in file order, and each by its name (pointing into files, which is not resized).
struct Templates {
    std::vector<TemplateFile> files;
    TemplatesByName by_name;
};

Templates load_templates(const std::filesystem::path& assets);

}  // namespace lw::templates
