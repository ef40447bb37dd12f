/*
 * Answers queries over the recorded events by scanning the list in report order, or from the back
 * for the latest one.
 */
#include "engine/services/testing/RecordingAnalytics.h"

namespace engine::services::testing {

std::vector<std::string> RecordingAnalytics::Names() const {
    std::vector<std::string> names;
    for (const Event& e : _events) names.push_back(e.name);
    return names;
}

std::size_t RecordingAnalytics::Count(std::string_view eventName) const {
    std::size_t n = 0;
    for (const Event& e : _events)
        if (e.name == eventName) ++n;
    return n;
}

const RecordingAnalytics::Event* RecordingAnalytics::Last(std::string_view eventName) const {
    // The returned pointer refers into `_events`, so a later Report or Clear can invalidate it.
    for (auto it = _events.rbegin(); it != _events.rend(); ++it)
        if (eventName.empty() || it->name == eventName) return &*it;
    return nullptr;
}

}  // namespace engine::services::testing
