/*
 * Builds one spdlog logger on first use, with a console sink on stderr, and lets a capture object
 * put a second, in-memory sink beside it for as long as it lives. The logger itself drops nothing,
 * so the console's level does not limit what a capture sees. Adding and removing the capture sink
 * edits the logger's sink list without a lock, so do it while no other thread is logging.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return _lines;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        _lines.clear();
    }

protected:
    // base_sink already holds mutex_ here, so locking it again would deadlock.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        _lines.emplace_back(msg.payload.data(), msg.payload.size());
    }
    void flush_() override {}

private:
    std::vector<std::string> _lines;
};

std::shared_ptr<spdlog::logger> MakeLogger() {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    auto logger = std::make_shared<spdlog::logger>("engine", console);
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    // The logger passes everything; the console shows info and up unless asked otherwise.
    logger->set_level(spdlog::level::trace);
    // from_str yields off for an unknown name, so a misspelt level silences the console but not a
    // capture.
    const char* level = std::getenv("FOOTFALL_LOG_LEVEL");
    console->set_level(level ? spdlog::level::from_str(level) : spdlog::level::info);
    logger->flush_on(spdlog::level::warn);
    return logger;
}

}  // namespace

spdlog::logger& Log() {
    static std::shared_ptr<spdlog::logger> logger = MakeLogger();
    return *logger;
}

LogCapture::LogCapture() : _sink(std::make_shared<CaptureSink>()) {
    _sink->set_level(spdlog::level::trace);
    Log().sinks().push_back(_sink);
}

LogCapture::~LogCapture() {
    auto& sinks = Log().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), _sink), sinks.end());
}

std::vector<std::string> LogCapture::Lines() const { return static_cast<CaptureSink&>(*_sink).Lines(); }

bool LogCapture::Contains(const std::string& fragment) const {
    for (const auto& line : Lines())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() { static_cast<CaptureSink&>(*_sink).Clear(); }

}  // namespace engine
