/*
 * Keeps the player's pending messages in one function-local static, ordered oldest first, along
 * with the counter that numbers each post.
 */
#include "engine/core/Notices.h"

#include <algorithm>

namespace engine {
namespace {

struct State {
    std::vector<Notices::Notice> pending;
    std::uint64_t serial = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Notices::Post(std::string_view text) {
    State& s = S();
    auto& pending = s.pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Notice& n) { return n.text == text; }),
                  pending.end());
    // Runs after the duplicate is gone, so reposting one of three queued texts evicts nothing.
    if (pending.size() >= kMaxKept) pending.erase(pending.begin());
    pending.push_back({std::string(text), ++s.serial});
}

const std::vector<Notices::Notice>& Notices::Pending() { return S().pending; }

void Notices::Dismiss(std::uint64_t serial) {
    auto& pending = S().pending;
    pending.erase(std::remove_if(pending.begin(), pending.end(), [&](const Notice& n) { return n.serial == serial; }),
                  pending.end());
}

// The counter keeps running, so a serial from before the reset cannot dismiss a later notice.
void Notices::ResetForTests() { S().pending.clear(); }

}  // namespace engine
