#pragma once
// The one engine log. Everything diagnostic (start-up progress, content errors, store recovery,
// remote values) goes through it. Tests install a capture sink to read what was written.
#include <spdlog/logger.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// The process-wide engine logger ("engine"), created on first use, writing to stderr.
spdlog::logger& Log();

// Records every formatted line (payload only) while alive; removes itself on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    bool Contains(const std::string& fragment) const;
    void Clear();

private:
    std::shared_ptr<spdlog::sinks::sink> _sink;
};

}  // namespace engine
