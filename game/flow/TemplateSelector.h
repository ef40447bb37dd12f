#pragma once
// TemplateSelector: marks an authored object that level tools may swap for another template; no
// behaviour.
#include "engine/core/Component.h"

namespace game::flow {

class TemplateSelector final : public engine::Component {};

}  // namespace game::flow
