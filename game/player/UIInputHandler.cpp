/*
 * Answers input queries by action name from three maps that are filled once, at creation. A
 * control whose object becomes active later is therefore not found under its name.
 */
#include "game/player/UIInputHandler.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <vector>

namespace game::player {
namespace {

template <class T>
void RegisterAll(engine::World& world, UIInputHandler::ByAction<T>& into, const char* kind) {
    std::vector<T*> found;
    world.FindObjectsOfType(found);
    for (T* control : found) {
        // emplace changes nothing when the name exists and returns the entry already there, so the
        // error can name the control that holds it.
        const auto [at, added] = into.emplace(control->ActionName(), control);
        if (!added)
            engine::Log().error("{} '{}' on '{}': the action name is already taken by '{}'", kind,
                                control->ActionName(), control->GetObject().Name(), at->second->GetObject().Name());
    }
}

template <class T>
const T* Lookup(const UIInputHandler::ByAction<T>& map, std::string_view name) {
    // The maps compare with std::less<>, so find takes the string_view without building a
    // std::string.
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second.Get();
}

}  // namespace

void UIInputHandler::OnCreate() {
    RegisterAll(GetWorld(), inputButtons, "On-screen button");
    RegisterAll(GetWorld(), inputAxes, "Joystick");
    RegisterAll(GetWorld(), inputAreas, "Look region");
}

bool UIInputHandler::GetBool(std::string_view actionName) const {
    const auto* button = Lookup(inputButtons, actionName);
    return button && button->Value();
}

float UIInputHandler::GetFloat(std::string_view) const { return 0.0f; }

glm::vec2 UIInputHandler::GetVector2(std::string_view actionName) const {
    // A joystick found under the name answers even while it rests at zero; the look region is not
    // asked then.
    if (const auto* axes = Lookup(inputAxes, actionName)) return axes->AxesValue();
    if (const auto* area = Lookup(inputAreas, actionName)) return area->AxesValue();
    return glm::vec2(0.0f);
}

}  // namespace game::player
