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
    for (const engine::Ref<AIAction>& a : Actions)
        if (AIAction* action = a.Get()) action->Run();
}

}  // namespace game::ai
