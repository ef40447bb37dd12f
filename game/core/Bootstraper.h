#pragma once
// The start-up object: runs the process-wide start-up steps once per process from its creation
// hook, records the first launch, connects analytics and survives every later scene load. A copy
// made by loading the start-up scene again destroys itself.
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/core/Bootstrap.h"

#include <vector>

namespace game::core {

class Bootstraper final : public engine::Component {
public:
    std::vector<engine::Ref<Bootstrap>> bootstraps;

    void OnCreate() override;

    static bool IsInitialized() { return IsInit; }
    static void ResetForTests() { IsInit = false; }
    // The analytics subscriptions for the whole process: the services module, above this one,
    // hands in EventManager::Init when the game's types are registered; tests replace it.
    // Returns the one it replaces.
    using EventManagerInit = void (*)();
    static EventManagerInit SetEventManagerInit(EventManagerInit init);

    static void Describe(engine::data::Fields<Bootstraper>& f) { f("bootstraps", &Bootstraper::bootstraps); }

private:
    static inline bool IsInit = false;
    static void (*_eventManagerInit)();
};

}  // namespace game::core
