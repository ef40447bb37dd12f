#pragma once
// Test implementation: keeps every reported event, in order, for assertions.
#include "engine/services/AnalyticsService.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine::services::testing {

class RecordingAnalytics final : public AnalyticsService {
public:
    struct Event {
        std::string name;
        bool hasParameters = false;  // reported with a parameter list (possibly empty)
        NamedValues parameters;
    };

    void Report(std::string_view eventName) override { _events.push_back({std::string(eventName), false, {}}); }
    void Report(std::string_view eventName, const NamedValues& parameters) override {
        _events.push_back({std::string(eventName), true, parameters});
    }

    const std::vector<Event>& Events() const { return _events; }
    std::vector<std::string> Names() const;
    std::size_t Count(std::string_view eventName) const;
    // The last event of that name (the last of all when empty); null when there is none.
    const Event* Last(std::string_view eventName = {}) const;
    void Clear() { _events.clear(); }

private:
    std::vector<Event> _events;
};

}  // namespace engine::services::testing
