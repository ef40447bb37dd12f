#include "engine/services/DesktopAnalytics.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceJson.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace engine::services {
namespace {

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

void DesktopAnalytics::Report(std::string_view eventName) { Write(eventName, nullptr); }

void DesktopAnalytics::Report(std::string_view eventName, const NamedValues& parameters) { Write(eventName, &parameters); }

void DesktopAnalytics::Write(std::string_view eventName, const NamedValues* parameters) {
    try {
        nlohmann::ordered_json line{{"time", UtcNow()}, {"event", eventName}};
        if (parameters) line["parameters"] = ToJson(*parameters);
        std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        text.push_back('\n');

        const int fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            Log().error("Analytics: cannot open {}: {}; event '{}' dropped", _file.string(), std::strerror(errno), eventName);
            return;
        }
        const ssize_t n = ::write(fd, text.data(), text.size());
        const int writeError = errno;
        ::close(fd);
        if (n != static_cast<ssize_t>(text.size()))
            Log().error("Analytics: cannot write {}: {}; event '{}' dropped", _file.string(),
                        n < 0 ? std::strerror(writeError) : "short write", eventName);
    } catch (const std::exception& e) {
        Log().error("Analytics: event '{}' dropped: {}", eventName, e.what());
    }
}

}  // namespace engine::services
