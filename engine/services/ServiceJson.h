#pragma once
// Internal to the services: named values as JSON, the way the desktop services write them.
#include "engine/services/ServiceValue.h"

#include <nlohmann/json.hpp>

namespace engine::services {

// Floats are written with their shortest digits (0.1f as 0.1, not 0.10000000149011612);
// a value that is not finite becomes null, as JSON has no such numbers.
nlohmann::ordered_json ToJson(const ServiceValue& value);
// An object with the members in list order; a repeated name keeps its first place and its last value.
nlohmann::ordered_json ToJson(const NamedValues& values);

}  // namespace engine::services
