#include "game/ai/AIActionContainer.h"

namespace game::ai {

void AIActionContainer::Describe(engine::data::Fields<AIActionContainer>& f) {
    f.Base<AIAction>();
    f("Actions", &AIActionContainer::Actions);
}

bool AIActionContainer::IsWorking() const {
    for (const engine::Ref<AIAction>& a : Actions)
        if (AIAction* action = a.Get(); action && action->IsWorking()) return true;
    return false;
}

void AIActionContainer::OnRun() {
    _groupRunning = true;
    for (const engine::Ref<AIAction>& a : Actions)
        if (AIAction* action = a.Get()) action->Run();
}

void AIActionContainer::OnUpdate() {
    // Without the cooldown a group with a blow in it would start again the moment it ended,
    // wherever the player stands, and the enemy would never move again.
    if (_groupRunning && !IsWorking()) {
        _groupRunning = false;
        Finish();
    }
    AIAction::OnUpdate();
}

}  // namespace game::ai
