#pragma once
// Analytics on the desktop: one JSON line per event appended to a file (kFileName in the data
// folder), written at once with a single append so lines never interleave:
//   {"time":"2026-05-01T10:00:00.123Z","event":"game_level_finish","parameters":{"level":3,"time":41.5}}
// "time" is UTC with milliseconds; "parameters" appears only when the event was reported with
// them, members in the order given (a repeated name keeps its first place and its last value).
// A write that fails is logged and the event dropped. The line is composed in text kept from
// event to event, so reporting in play allocates nothing once that text has grown to fit.
// `written`, when given, is called with each line written (without its newline): a page shows
// it in the console and saves its data folder.
#include "engine/services/AnalyticsService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace engine::services {

class DesktopAnalytics final : public AnalyticsService {
public:
    static constexpr std::string_view kFileName = "events.jsonl";

    using Written = std::function<void(std::string_view line)>;

    explicit DesktopAnalytics(std::filesystem::path file, Written written = {});
    ~DesktopAnalytics() override;
    DesktopAnalytics(DesktopAnalytics&&) noexcept;
    DesktopAnalytics& operator=(DesktopAnalytics&&) noexcept;
    static DesktopAnalytics InFolder(const std::filesystem::path& dataFolder) { return DesktopAnalytics(dataFolder / kFileName); }

    void Report(std::string_view eventName) override;
    void Report(std::string_view eventName, const NamedValues& parameters) override;

    const std::filesystem::path& File() const { return _file; }

private:
    struct Line;
    void Write(std::string_view eventName, const NamedValues* parameters);
    std::filesystem::path _file;
    std::unique_ptr<Line> _line;
    Written _written;
};

}  // namespace engine::services
