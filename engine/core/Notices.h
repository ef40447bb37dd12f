#pragma once
// Short messages for the player that any engine or app code can post ("Progress could not be
// saved: disk full"). Posting only queues the text (the poster logs
// its own, fuller line); a NoticeOverlay in the world
// (engine/ui) draws the queue over the game and the menus and lets each notice fade after a few
// seconds. Without an overlay (headless runs) the log line is all there is.
//
// Main thread only. Posting the text already on screen shows it longer instead of twice.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Notices {
public:
    struct Notice {
        std::string text;
        std::uint64_t serial = 0;  // bumps on every post, also when the text is posted again
    };

    // At most this many notices are kept; older ones drop out first.
    static constexpr std::size_t kMaxKept = 3;

    static void Post(std::string_view text);
    // The notices posted and not yet dismissed, oldest first.
    static const std::vector<Notice>& Pending();
    // Removes the notice with this serial (the overlay's notice has faded).
    static void Dismiss(std::uint64_t serial);
    static void ResetForTests();
};

}  // namespace engine
