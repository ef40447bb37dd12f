#pragma once
// Analytics: named events, with or without parameters. Parameters keep the caller's order.
// Reporting is fire and forget: nothing is returned, awaited or thrown.
#include "engine/services/ServiceValue.h"

#include <string_view>

namespace engine::services {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void Report(std::string_view eventName) = 0;
    virtual void Report(std::string_view eventName, const NamedValues& parameters) = 0;
};

}  // namespace engine::services
