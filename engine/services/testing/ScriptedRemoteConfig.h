#pragma once
// Test implementation: remote configuration whose answers are set by the test. Every operation is
// noted in Calls() ("connection", "initialize", "is-signed-in", "sign-in", "fetch"); async calls
// complete at the next pump of the queue. A fetch that succeeds raises OnFetchCompleted with
// `response`. Reads take the values set here at the moment of reading, with the same type rule as
// the desktop service (an int read takes an int only, a float read an int or a float).
#include "engine/services/MainThreadQueue.h"
#include "engine/services/RemoteConfigService.h"

#include <map>
#include <string>
#include <vector>

namespace engine::services::testing {

class ScriptedRemoteConfig final : public RemoteConfigService {
public:
    explicit ScriptedRemoteConfig(MainThreadQueue& queue = MainThreadQueue::Main()) : _queue(queue) {}
    ~ScriptedRemoteConfig() override;

    // The script. Non-empty errors make the corresponding call fail with that message.
    bool connection = true;  // false: the connection check fails with "no connection"
    bool signedIn = false;
    std::string initializeError;
    std::string signInError;
    std::string fetchError;
    ConfigResponse response{ConfigOrigin::Remote, {}};

    void Set(const std::string& key, ServiceValue value) { _values[key] = std::move(value); }
    void Remove(const std::string& key) { _values.erase(key); }
    void ClearValues() { _values.clear(); }

    ServiceCall CheckConnection() override;
    ServiceCall InitializeCore() override;
    bool IsSignedIn() override;
    ServiceCall SignInAnonymously() override;
    ServiceCall Fetch(const AttributeRecord& userAttributes, const AttributeRecord& appAttributes) override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    bool GetBool(std::string_view key, bool defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;

    const std::vector<std::string>& Calls() const { return _calls; }
    const AttributeRecord& LastUserAttributes() const { return _user; }
    const AttributeRecord& LastAppAttributes() const { return _app; }

private:
    ServiceCall Later(std::string error, std::function<void()> before = {});
    const ServiceValue* Find(std::string_view key) const;

    MainThreadQueue& _queue;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::map<std::string, ServiceValue, std::less<>> _values;
    std::vector<std::string> _calls;
    AttributeRecord _user, _app;
};

}  // namespace engine::services::testing
