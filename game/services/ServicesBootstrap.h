#pragma once
// Start-up step: prepares the platform services and fetches the remote configuration without
// holding up start-up. Init() starts a routine on this component and returns at once; the
// routine checks the connection, when connected initialises the service core and signs in
// anonymously, then subscribes ApplyRemoteSettings to the fetch-completed notification and
// fetches (also when offline: the service then answers with the cached or default origin).
// A failed preparation or fetch ends the routine with an error line; the values in force stay.
//
// The routine and ApplyRemoteSettings run on the main thread (service answers come through the
// pump). The component must sit on the surviving start-up object; the remote configuration
// service in Services must outlive it.
#include "engine/core/Notification.h"
#include "engine/core/Routine.h"
#include "engine/services/RemoteConfigService.h"
#include "game/core/Bootstrap.h"

#include <cstdint>
#include <optional>
#include <string>

namespace game::services {

class ServicesBootstrap : public game::core::Bootstrap {
public:
    // Sent with the fetch, every field at its zero value.
    struct userAttributes {
        bool expansionFlag = false;
        engine::services::AttributeRecord ToRecord() const;
    };
    struct appAttributes {
        std::int32_t level = 0;
        std::int32_t score = 0;
        std::optional<std::string> appVersion;  // none
        engine::services::AttributeRecord ToRecord() const;
    };

    void Init() override;

    // True while a start-up routine is still under way (its last answer not yet in): the run's
    // frame statistics count steady play only from after it.
    static bool Running() { return s_running > 0; }

    // Only an answer of origin remote copies the six values, each read with its type's zero
    // value as the default, so a key the configuration lacks becomes 0, false or 0.0.
    void ApplyRemoteSettings(const engine::services::ConfigResponse& response);

private:
    engine::Routine StartServices();
    engine::Subscription _fetchCompleted;
    static inline int s_running = 0;
};

}  // namespace game::services
