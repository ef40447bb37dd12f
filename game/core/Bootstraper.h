#pragma once
// The start-up object: runs the start-up steps once per run (a game process has one) from its creation
// hook, records the first launch, connects analytics and survives every later scene load. A copy
// made by loading the start-up scene again destroys itself.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/core/Bootstrap.h"
#include "game/core/RunField.h"

#include <vector>

namespace game::core {

struct BootstraperRun {
    bool isInit = false;
};

class Bootstraper final : public engine::Component {
public:
    std::vector<engine::Ref<Bootstrap>> bootstraps;

    void OnCreate() override;

    static bool IsInitialized() { return IsInit; }
    // The analytics subscriptions of a run: the services module, above this one, hands in
    // EventManager::Init when the game's types are registered (once per process); tests replace it.
    // Returns the one it replaces.
    using EventManagerInit = void (*)();
    static EventManagerInit SetEventManagerInit(EventManagerInit init);

    static void Describe(engine::data::Fields<Bootstraper>& f) { f("bootstraps", &Bootstraper::bootstraps); }

private:
    static inline RunField<BootstraperRun, bool, &BootstraperRun::isInit> IsInit;
    static void (*_eventManagerInit)();
};

}  // namespace game::core
