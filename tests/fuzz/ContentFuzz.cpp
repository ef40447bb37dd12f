// Fuzz target over the content loaders: the input is read as a template, a record and a scene
// (beside fixed files it may name), and whatever loads is instantiated and its events raised.
// Anything but a ContentError escaping, a crash, a leak or a sanitizer report is a finding.
#include "engine/core/World.h"
#include "engine/data/Assets.h"
#include "engine/data/JsonReader.h"
#include "engine/data/MemoryFileSource.h"
#include "tests/engine/data/TestTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace datatest;

std::shared_ptr<MemoryFileSource> Files(const std::string& input) {
    auto files = std::make_shared<MemoryFileSource>();
    files->Set("templates/f.json", input);
    files->Set("feet/f.json", input);
    files->Set("scenes/F.json", input);
    files->Set("templates/n.json", R"({"name": "N", "components": [{"$type": "Entity", "health": 2},
        {"$type": "Everything", "head": "Head", "entity": ".", "foot": "feet/r.json"}], "children": [{"name": "Head", "id": "h"}]})");
    files->Set("feet/r.json", R"({"$type": "FootData", "ID": "r", "tier": "Rare", "damageInfo": {"Damage": 2}})");
    files->Set("settings/physics.json", R"({"layers": ["Default", "TransparentFX", "Ignore Raycast", "Player", "Water"]})");
    return files;
}

void RaiseEvents(Object& root) {
    std::vector<Button*> buttons;
    root.GetComponentsInChildren(buttons, true);
    for (Button* b : buttons) {
        b->onClick.Invoke();
        b->onValueChanged.Invoke(0.5f);
    }
    Types().CallMethod(root, "Ping");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    Assets assets(Files(input), Types(), JsonLimits{64, 1u << 16});
    World world;
    try {
        TemplateRef t = assets.LoadTemplate("templates/f.json");
        Object* a = t->Instantiate(world);
        Object* pool = world.CreateObject("Pool");
        pool->SetActive(false);
        t->Instantiate(world, &pool->GetTransform());
        RaiseEvents(*a);
        pool->SetActive(true);
        world.Frame(0.02f);
    } catch (const ContentError&) {
    }
    try {
        assets.LoadAnyRecord("feet/f.json");
    } catch (const ContentError&) {
    }
    try {
        std::shared_ptr<const Blueprint> scene = assets.LoadScene("F");
        std::vector<Object*> roots;
        scene->Instantiate(world, Blueprint::Placement{}, &roots);
        for (Object* r : roots) RaiseEvents(*r);
        world.Frame(0.02f);
    } catch (const ContentError&) {
    }
    return 0;
}
