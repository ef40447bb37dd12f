// footfall-content: tools over the content folder.
//   footfall-content validate [DIR]   loads every scene, template and record and lists every
//                                     problem; exits 1 if there is any.
#include "app/footfall-content/ContentTypes.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentValidator.h"
#include "engine/data/DiskFileSource.h"
#include "game/ContentFiles.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>

#ifndef FOOTFALL_DEFAULT_CONTENT_DIR
#define FOOTFALL_DEFAULT_CONTENT_DIR "content"
#endif

namespace {

int Validate(const std::filesystem::path& dir, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::cerr << "footfall-content: '" << dir.string() << "' is not a folder\n";
        return 1;
    }
    engine::data::TypeRegistry& types = engine::data::TypeRegistry::Default();
    footfall_content::RegisterContentTypes(types);
    engine::data::JsonLimits limits;
    if (maxBytes > 0) limits.maxBytes = maxBytes;
    auto assets = std::make_shared<engine::data::Assets>(std::make_shared<engine::data::DiskFileSource>(dir), types, limits);
    // The game's own loaders for its settings and sounds; the sounds first, as content names them.
    const engine::data::ValidationReport report = engine::data::ContentValidator::Run(*assets, game::ContentFiles::Checks(dir));
    for (const std::string& note : report.notes) std::cout << "note: " << note << '\n';
    for (const engine::data::Problem& p : report.problems) std::cout << p.ToString() << '\n';
    std::cout << "checked " << report.templates << " templates, " << report.scenes << " scenes, " << report.records
 << " records, " << report.checkedFiles
              << " settings and sound files and " << report.otherFiles << " other files: " << report.problems.size()
              << (report.problems.size() == 1 ? " problem" : " problems") << '\n';
    return report.Ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Footfall content tools"};
    app.require_subcommand(1);
    std::string dir = FOOTFALL_DEFAULT_CONTENT_DIR;
    CLI::App* validate = app.add_subcommand("validate", "Check every scene, template and record of a content folder");
    validate->add_option("DIR", dir, "Content folder (default: the game's own)");
    std::size_t maxBytes = 0;
    validate->add_option("--max-bytes", maxBytes, "Largest file accepted, in bytes (default 4 MiB)");
    CLI11_PARSE(app, argc, argv);
    if (validate->parsed()) return Validate(dir, maxBytes);
    return 1;
}
