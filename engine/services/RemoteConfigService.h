#pragma once
// Remote configuration with the service core and anonymous sign-in behind it, as the game uses
// them at start-up:
//
//   CheckConnection()                  async: succeeds when the service can be reached, fails
//                                      with why not; decides whether to prepare the services first
//   InitializeCore()                   async: prepares the platform services
//   IsSignedIn() / SignInAnonymously() async: an anonymous identity for the fetch
//   Fetch(user, app)                   async: fetches the configuration; when it is over,
//                                      OnFetchCompleted() is raised with the origin of the values
//                                      now current, then the returned call completes
//   GetInt/GetBool/GetFloat(key, def)  reads the current configuration; a key that is missing or
//                                      holds a value of another type reads as `def`
//
// All of it runs on the main thread: async results arrive through the service's MainThreadQueue.
// A fetch that cannot reach the server is not a failed call: it completes with the cached or the
// default origin, and the service logs why. No operation throws.
#include "engine/core/Notification.h"
#include "engine/services/ServiceCall.h"
#include "engine/services/ServiceValue.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::services {

enum class ConfigOrigin {
    Default,  // nothing fetched and no earlier values: readers get their defaults
    Cached,   // the fetch failed; values kept from an earlier run are current
    Remote,   // freshly fetched
};

const char* ToString(ConfigOrigin origin);

struct ConfigResponse {
    ConfigOrigin origin = ConfigOrigin::Default;
    std::string reason;  // why the values are not remote; empty for Remote
};

// Attribute records sent with a fetch (the server may target values by them).
using AttributeRecord = NamedValues;

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;

    virtual ServiceCall CheckConnection() = 0;
    virtual ServiceCall InitializeCore() = 0;
    virtual bool IsSignedIn() = 0;
    virtual ServiceCall SignInAnonymously() = 0;
    virtual ServiceCall Fetch(const AttributeRecord& userAttributes, const AttributeRecord& appAttributes) = 0;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;

    // Subscribers must leave before the service is destroyed.
    engine::Notification<const ConfigResponse&>& OnFetchCompleted() { return _fetchCompleted; }

protected:
    engine::Notification<const ConfigResponse&> _fetchCompleted;
};

}  // namespace engine::services
