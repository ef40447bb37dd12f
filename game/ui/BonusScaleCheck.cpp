/*
 * Walks the .json templates and, for each one whose blueprint contains a BonusScale, builds a live
 * copy and turns the gaps that CoverageGaps reports into content problems. The blueprint is tested
 * first, so templates without a scale are never instantiated.
 */
#include "game/ui/BonusScaleCheck.h"

#include "engine/core/World.h"
#include "game/ui/BonusScale.h"

#include <string>

namespace game::ui {
namespace {

// BonusScale is final, so comparing the exact type misses no derived scale.
bool HoldsBonusScale(const engine::data::Blueprint& blueprint) {
    for (const engine::data::ObjectSpec& o : blueprint.objects)
        for (const engine::data::ComponentSpec& c : o.components)
            if (c.type->Type() == typeid(BonusScale)) return true;
    return false;
}

// Recurses up to the root first, so the names read from the top down, as in "Root/Panel/Scale".
std::string PathOf(const engine::Transform& t) {
    return t.Parent() ? PathOf(*t.Parent()) + "/" + t.GetObject().Name() : t.GetObject().Name();
}

}  // namespace

std::vector<engine::data::Problem> BonusScaleCheck::Run(engine::data::Assets& assets) {
    std::vector<engine::data::Problem> problems;
    for (const std::string& path : assets.Files().List("templates")) {
        // The length test comes first because size() - 5 is unsigned and would wrap for shorter
        // names.
        if (path.size() < 5 || path.compare(path.size() - 5, 5, ".json") != 0) continue;
        engine::data::TemplateRef scales;
        try {
            scales = assets.LoadTemplate(path);
        } catch (const engine::data::ContentError&) {
            continue;  // the file's own problems are reported by its load
        }
        if (!HoldsBonusScale(scales->GetBlueprint())) continue;
        // The angles are world rotations: measure a real copy, in a world of its own.
        engine::World scratch;
        // The world lives for one loop pass, so copies of different templates never share it.
        engine::Object* root = scales->Instantiate(scratch);
        std::vector<BonusScale*> found;
        root->GetComponentsInChildren(found, true);
        for (const BonusScale* scale : found)
            for (const std::string& gap : scale->CoverageGaps())
                problems.push_back({assets.Display(path), "",
                                    "the sectors of the bonus scale '" + PathOf(scale->GetTransform()) + "' leave " + gap +
                                        " uncovered; an arrow stopped there gives factor 0"});
    }
    return problems;
}

}  // namespace game::ui
