/*
 * Turns each reported event into one line of JSON text and appends it to a file. Both Report
 * overloads end in Write, which fills the buffer of a reused Line, opens the file, writes the
 * whole line in one call and closes it again. The buffer is shared by all calls on one object and
 * nothing here locks it, so calls must not overlap.
 */
#include "engine/services/DesktopAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/RegularFile.h"
#include "engine/services/ServiceJson.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace engine::services {
namespace {

// "2026-05-01T10:00:00.123Z" into `text`, returning its length.
int UtcNow(char (&text)[64]) {
    // Seconds and milliseconds come from the same reading, so they cannot straddle a second
    // boundary. The usual text is 24 characters long.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                         utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
}

}  // namespace

// The JSON library's own serializer writes each value, so the characters are those of dumping a
// whole document (escapes, invalid UTF-8 replaced, shortest numbers) without one being built.
struct DesktopAnalytics::Line {
    // The serializer writes into this string through an adapter that refers to it, so the string
    // must be declared before `out` and keep its address. DesktopAnalytics holds the Line by
    // pointer, so moving the service leaves that address unchanged.
    std::string text;
    nlohmann::ordered_json string = std::string();  // its text's room is reused for every string written
    nlohmann::detail::serializer<nlohmann::ordered_json> out;

    Line()
        : out(std::make_shared<nlohmann::detail::output_string_adapter<char>>(text), ' ',
              nlohmann::ordered_json::error_handler_t::replace) {
        text.reserve(1024);
        string.get_ref<std::string&>().reserve(256);
    }
    void Raw(std::string_view s) { text.append(s); }
    // Assigning into the kept JSON string reuses its capacity; the dump then adds the quotes and
    // escapes.
    void String(std::string_view s) {
        string.get_ref<std::string&>().assign(s);
        out.dump(string, false, false, 0);
    }
    void Value(const ServiceValue& value) {
        if (const auto* s = value.As<std::string>())
            String(*s);
        else
            out.dump(ToJson(value), false, false, 0);
    }
};

DesktopAnalytics::DesktopAnalytics(std::filesystem::path file, Written written)
    : _file(std::move(file)), _line(std::make_unique<Line>()), _written(std::move(written)) {}
// Defaulted here and not in the header because destroying or moving the unique_ptr needs the
// complete Line type.
DesktopAnalytics::~DesktopAnalytics() = default;
DesktopAnalytics::DesktopAnalytics(DesktopAnalytics&&) noexcept = default;
DesktopAnalytics& DesktopAnalytics::operator=(DesktopAnalytics&&) noexcept = default;

void DesktopAnalytics::Report(std::string_view eventName) { Write(eventName, nullptr); }

// Passing an address keeps an empty list distinct from none: it writes "parameters":{}, while the
// other overload leaves the member out.
void DesktopAnalytics::Report(std::string_view eventName, const NamedValues& parameters) { Write(eventName, &parameters); }

void DesktopAnalytics::Write(std::string_view eventName, const NamedValues* parameters) {
    try {
        if (!_line) _line = std::make_unique<Line>();  // moved from
        Line& line = *_line;
        line.text.clear();
        char stamp[64];
        line.Raw("{\"time\":\"");
        // UtcNow fills the buffer while the view's arguments are evaluated, and Raw reads it only
        // afterwards.
        line.Raw(std::string_view(stamp, static_cast<std::size_t>(UtcNow(stamp))));
        line.Raw("\",\"event\":");
        line.String(eventName);
        if (parameters) {
            line.Raw(",\"parameters\":{");
            const NamedValues& values = *parameters;
            bool first = true;
            for (std::size_t i = 0; i < values.size(); ++i) {
                const auto same = [&](const NamedValue& v) { return v.name == values[i].name; };
                // For a=1, b=2, a=3 the first pass searches from the back and writes a:3, the
                // second writes b:2, and the third is skipped because its name came earlier.
                if (std::any_of(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(i), same)) continue;
                const auto last = std::find_if(values.rbegin(), values.rend(), same);
                if (!first) line.Raw(",");
                first = false;
                line.String(values[i].name);
                line.Raw(":");
                line.Value(last->value);
            }
            line.Raw("}");
        }
        line.Raw("}\n");
        const std::string& text = line.text;

        std::string error;
        // O_APPEND places each write at the file's current end, even when another process has
        // added lines in between.
        const int fd = RegularFile::Open(_file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644, error);
        if (fd < 0) {
            Log().error("Analytics: {}; event '{}' dropped", error, eventName);
            return;
        }
        const ssize_t n = ::write(fd, text.data(), text.size());
        // Saved at once, since close may overwrite errno before the message is built.
        const int writeError = errno;
        ::close(fd);
        if (n != static_cast<ssize_t>(text.size()))
            Log().error("Analytics: cannot write {}: {}; event '{}' dropped", _file.string(),
                        n < 0 ? std::strerror(writeError) : "short write", eventName);
        else if (_written)
            _written(std::string_view(text).substr(0, text.size() - 1));
    } catch (const std::exception& e) {
        // Failures thrown while composing, such as running out of memory, end here and do not
        // reach the game code that reported the event.
        Log().error("Analytics: event '{}' dropped: {}", eventName, e.what());
    }
}

}  // namespace engine::services
