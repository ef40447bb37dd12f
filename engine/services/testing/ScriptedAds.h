#pragma once
// The scripted advertising lives beside the other services now (headless runs use it too).
#include "engine/services/ScriptedAds.h"

namespace engine::services::testing {
using engine::services::ScriptedAds;
}  // namespace engine::services::testing
