/*
 * Simulates an asynchronous configuration service. Each operation notes its name, then Later posts
 * the completion to the queue and returns a pending call. The error text is fixed when the
 * operation is called, while `response` is read only when the fetch completes. Reads bypass the
 * queue and look straight into `_values`.
 */
#include "engine/services/testing/ScriptedRemoteConfig.h"

namespace engine::services::testing {

// Expires the weak pointers held by posted completions, which may still run after this object is
// gone.
ScriptedRemoteConfig::~ScriptedRemoteConfig() { _life.reset(); }

ServiceCall ScriptedRemoteConfig::Later(std::string error, std::function<void()> before) {
    ServiceCall call = ServiceCall::Pending();
    _queue.Post([life = std::weak_ptr<int>(_life), call, error = std::move(error), before = std::move(before)]() mutable {
        // `before` captures the service itself, so it must not run once the service is destroyed;
        // the call then stays pending.
        if (!life.lock()) return;
        if (!error.empty()) {
            call.Fail(error);
            return;
        }
        // Runs before Succeed, so sign-in state and fetch listeners are up to date when the call
        // completes.
        if (before) before();
        call.Succeed();
    });
    return call;
}

ServiceCall ScriptedRemoteConfig::CheckConnection() {
    _calls.push_back("connection");
    return Later(connection ? std::string() : std::string("no connection"));
}

ServiceCall ScriptedRemoteConfig::InitializeCore() {
    _calls.push_back("initialize");
    return Later(initializeError);
}

bool ScriptedRemoteConfig::IsSignedIn() {
    _calls.push_back("is-signed-in");
    return signedIn;
}

ServiceCall ScriptedRemoteConfig::SignInAnonymously() {
    _calls.push_back("sign-in");
    return Later(signInError, [this] { signedIn = true; });
}

ServiceCall ScriptedRemoteConfig::Fetch(const AttributeRecord& userAttributes, const AttributeRecord& appAttributes) {
    _calls.push_back("fetch");
    _user = userAttributes;
    _app = appAttributes;
    return Later(fetchError, [this] { _fetchCompleted.Raise(response); });
}

const ServiceValue* ScriptedRemoteConfig::Find(std::string_view key) const {
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

std::int32_t ScriptedRemoteConfig::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const ServiceValue* v = Find(key);
    const auto* i = v ? v->As<std::int32_t>() : nullptr;
    return i ? *i : defaultValue;
}

bool ScriptedRemoteConfig::GetBool(std::string_view key, bool defaultValue) const {
    const ServiceValue* v = Find(key);
    const auto* b = v ? v->As<bool>() : nullptr;
    return b ? *b : defaultValue;
}

float ScriptedRemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
    const ServiceValue* v = Find(key);
    if (!v) return defaultValue;
    if (const auto* f = v->As<float>()) return *f;
    // A stored int 3 reads as 3.0f; GetInt makes no such conversion from a float.
    if (const auto* i = v->As<std::int32_t>()) return static_cast<float>(*i);
    return defaultValue;
}

}  // namespace engine::services::testing
