/*
 * Inspects the start-up scene as a loaded blueprint and lists what would keep the game from being
 * played. Run finds the scene through build.json, looks for a Loader and the first Bootstraper,
 * resolves the Bootstraper's references to component specs and compares them with a table of
 * required steps. Content that cannot be read ends the run with an empty list, while problems in a
 * loaded scene add up, so one run can report several.
 */
#include "game/StartupCheck.h"

#include "engine/data/ComponentType.h"
#include "engine/data/FieldSet.h"
#include "game/audio/AudioInstaller.h"
#include "game/core/Bootstraper.h"
#include "game/core/Loader.h"
#include "game/feet/FootStorage.h"
#include "game/flow/LevelStorage.h"
#include "game/services/AdBootstrap.h"
#include "game/services/ServicesBootstrap.h"

#include <fmt/format.h>

#include <map>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace game {
namespace {

using engine::data::Blueprint;
using engine::data::ComponentSpec;
using engine::data::FieldValue;
using engine::data::Problem;

struct Step {
    std::type_index type;
    const char* name;
    const char* without;  // what the game would lack
};

// Missing steps are reported in this order. The text in without completes "the game would have
// ...", as in "the game would have no level list".
const Step kSteps[] = {
    {typeid(flow::LevelStorage), "LevelStorage", "no level list"},
    {typeid(feet::FootStorage), "FootStorage", "no feet to kick with or to buy"},
    {typeid(audio::AudioInstaller), "AudioInstaller", "no sources for screen music and hit sounds"},
    {typeid(services::AdBootstrap), "AdBootstrap", "no advertising and no frame-rate cap"},
    {typeid(services::ServicesBootstrap), "ServicesBootstrap", "no remote configuration"},
};

// Compares exact types, so a component of a class derived from T does not count.
template <class T>
bool Is(const ComponentSpec& c) {
    return c.type->Type() == typeid(T);
}

// Matches values by the address of the field's descriptor. Null means the spec holds no value for
// the field, which callers must allow for.
const FieldValue* ValueOf(const ComponentSpec& c, const char* field) {
    const auto* f = c.type->Fields().Find(field);
    for (const FieldValue& v : c.values)
        if (v.field == f) return &v;
    return nullptr;
}

// Climbs the parent indexes until a negative one ends the chain; an object counts as below itself.
// With object 5 under 2 under 0, root 2 is met on the second step and gives true, while root 4 is
// never met and gives false.
bool Below(const Blueprint& scene, int object, int root) {
    for (int o = object; o >= 0; o = scene.objects[static_cast<std::size_t>(o)].parent)
        if (o == root) return true;
    return false;
}

void CheckLevels(const ComponentSpec& storage, std::vector<Problem>& problems) {
    const FieldValue* value = ValueOf(storage, "levels");
    // The value is held untyped, so this cast is right only while the "levels" field is a vector
    // of flow::LevelInfo; change both together.
    const auto* levels = value ? static_cast<const std::vector<flow::LevelInfo>*>(value->value.get()) : nullptr;
    const std::string list = storage.pointer + "/levels";
    if (!levels || levels->empty()) {
        problems.push_back({storage.file, value ? list : storage.pointer, "the level list is empty: there is nothing to play"});
        return;
    }
    const auto at = [&](std::size_t i) { return fmt::format("{}/{}/Number", list, i); };
    if (!(*levels)[0].isStartOpened())
        problems.push_back({storage.file, at(0),
                            fmt::format("the first level is number {}: play starts at the first level, and only levels numbered "
                                        "below 2 are open on a fresh install",
                                        (*levels)[0].Number)});
    // Maps each number to the index where it first appeared; emplace keeps that entry, so a later
    // duplicate is reported against it. Numbers 1, 3, 2, 3 give two problems: 2 follows 3 at index
    // 2, and the 3 at index 3 repeats index 1.
    std::map<std::int32_t, std::size_t> seen;
    bool descentNamed = false;
    for (std::size_t i = 0; i < levels->size(); ++i) {
        const std::int32_t number = (*levels)[i].Number;
        if (const auto [it, fresh] = seen.emplace(number, i); !fresh) {
            problems.push_back({storage.file, at(i),
                                fmt::format("level number {} is also the number of the level at {}/{}: both would keep their "
                                            "stars and opened flag under the same store keys",
                                            number, list, it->second)});
        } else if (i > 0 && number < (*levels)[i - 1].Number && !descentNamed) {
            // Names the first descent alone: in 4, 3, 2 only the 3 is reported. Duplicates take
            // the branch above and leave this flag untouched.
            descentNamed = true;
            problems.push_back({storage.file, at(i),
                                fmt::format("level {} follows level {}: the list is in play order (finishing a level opens the "
                                            "next entry), so the numbers must rise along it",
                                            number, (*levels)[i - 1].Number)});
        }
    }
}

}  // namespace

std::vector<Problem> StartupCheck::Run(engine::data::Assets& assets) {
    std::vector<Problem> problems;
    std::string name;
    try {
        const engine::data::JsonNode build = assets.ReadJson("build.json");
        const engine::data::JsonNode* scenes = build.IsObject() ? build.Find("scenes") : nullptr;
        if (!scenes || !scenes->IsArray() || scenes->Size() == 0 || !(*scenes)[0].IsString()) return problems;
        name = (*scenes)[0].String();
    } catch (const engine::data::ContentError&) {
        return problems;
    }
    if (!assets.HasScene(name)) return problems;
    std::shared_ptr<const Blueprint> scene;
    try {
        scene = assets.LoadScene(name);
    } catch (const engine::data::ContentError&) {
        return problems;
    }
    const std::string file = assets.Display("scenes/" + name + ".json");

    const ComponentSpec* bootstraper = nullptr;
    int bootstraperObject = -1;
    bool loader = false;
    for (std::size_t o = 0; o < scene->objects.size(); ++o)
        for (const ComponentSpec& c : scene->objects[o].components) {
            if (Is<core::Bootstraper>(c) && !bootstraper) {
                bootstraper = &c;
                bootstraperObject = static_cast<int>(o);
            }
            loader = loader || Is<core::Loader>(c);
        }
    if (!loader)
        problems.push_back({file, "/roots", "the start-up scene '" + name + "' has no Loader: it would never move on to the menu"});
    if (!bootstraper) {
        problems.push_back({file, "/roots",
                            "the start-up scene '" + name +
                                "' has no Bootstraper: no start-up step would run (no level list, no feet, no audio, no services)"});
        // The remaining checks need the Bootstraper's list and object; a missing Loader has been
        // recorded by now.
        return problems;
    }

    // The steps the start-up object runs, as its list's references resolve in the scene.
    std::vector<std::pair<int, const ComponentSpec*>> steps;
    // The stored pointers lead into the blueprint, which scene keeps alive until Run returns. A
    // reference whose component index is negative or past the target's components adds no step.
    if (const FieldValue* list = ValueOf(*bootstraper, "bootstraps"))
        for (const auto& fixup : list->fixups) {
            const auto& target = scene->objects[static_cast<std::size_t>(fixup.object)];
            if (fixup.component >= 0 && static_cast<std::size_t>(fixup.component) < target.components.size())
                steps.emplace_back(fixup.object, &target.components[static_cast<std::size_t>(fixup.component)]);
        }
    const std::string where = bootstraper->pointer + "/bootstraps";
    for (const Step& wanted : kSteps) {
        bool listed = false;
        for (const auto& [object, step] : steps) {
            if (step->type->Type() != wanted.type) continue;
            // Set before the place is tested, so a misplaced step is not reported as missing too.
            // The loop goes on because a type may be listed twice.
            listed = true;
            if (!Below(*scene, object, bootstraperObject))
                problems.push_back({bootstraper->file, where,
                                    fmt::format("the start-up step {} is on '{}', outside the start-up object '{}': the first "
                                                "scene change would destroy it while the game still uses it",
                                                wanted.name, scene->objects[static_cast<std::size_t>(object)].name,
                                                scene->objects[static_cast<std::size_t>(bootstraperObject)].name)});
        }
        if (!listed)
            problems.push_back({bootstraper->file, where,
                                fmt::format("the start-up steps have no {}: the game would have {}", wanted.name, wanted.without)});
    }
    // Runs for the storages the Bootstraper lists; if it lists none, the missing step is already
    // reported.
    for (const auto& [object, step] : steps)
        if (Is<flow::LevelStorage>(*step)) CheckLevels(*step, problems);
    return problems;
}

}  // namespace game
