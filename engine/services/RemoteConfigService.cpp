/*
 * Gives the lower-case word for a configuration's origin, as a string literal the caller need not
 * free; a value outside the enum gives "unknown".
 */
#include "engine/services/RemoteConfigService.h"

namespace engine::services {

const char* ToString(ConfigOrigin origin) {
    switch (origin) {
        case ConfigOrigin::Default: return "default";
        case ConfigOrigin::Cached: return "cached";
        case ConfigOrigin::Remote: return "remote";
    }
    return "unknown";
}

}  // namespace engine::services
