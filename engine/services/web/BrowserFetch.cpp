/*
 * Makes HTTP GETs through the browser's fetch, tracking each one by id in two tables: _pending
 * here and Module["footfallFetches"] in the page. Start enters the id in both. When the script has
 * an outcome, it asks for room for the body (if there is one) and for the error text, fills both
 * in, and calls Finished, which removes the entry and runs its callback. An answer whose id has
 * left the table is dropped on either side.
 */
#include "engine/services/web/BrowserFetch.h"

#include <nlohmann/json.hpp>

#include <emscripten/emscripten.h>

#include <utility>

extern "C" {
// Called only from the script below, so EMSCRIPTEN_KEEPALIVE is what keeps the linker from
// discarding these three functions.
EMSCRIPTEN_KEEPALIVE char* footfall_fetch_body(unsigned id, int size) {
    return engine::services::BrowserFetch::Page().Body(id, static_cast<std::size_t>(size));
}
EMSCRIPTEN_KEEPALIVE char* footfall_fetch_error(unsigned id, int size) {
    return engine::services::BrowserFetch::Page().Error(id, static_cast<std::size_t>(size));
}
EMSCRIPTEN_KEEPALIVE void footfall_fetch_finished(unsigned id, int status, int tooLarge) {
    engine::services::BrowserFetch::Page().Finished(id, status, tooLarge != 0);
}
}

// clang-format off
EM_JS(int, footfall_fetch_online, (), {
    return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0;
});

// Both strings are decoded before the first asynchronous step, because the caller's buffers last
// only for this call.
EM_JS(void, footfall_fetch_start, (unsigned id, const char* url, const char* headers, double maxBytes), {
    var address = UTF8ToString(url);
    var pairs = JSON.parse(UTF8ToString(headers));
    var requests = Module["footfallFetches"] = Module["footfallFetches"] || {};
    var controller = new AbortController();
    requests[id] = controller;
    var finish = function(status, bytes, tooLarge, error) {
        // Lets only the first outcome through: once an id is finished or cancelled its entry is
        // gone, and a later rejection stops here.
        if (requests[id] !== controller) return;
        delete requests[id];
        if (bytes && bytes.length) HEAPU8.set(bytes, _footfall_fetch_body(id, bytes.length));
        // One byte more than the text for the terminator: "Failed to fetch" is 15 bytes, so 16 are
        // asked for. An empty text still asks for 1.
        var size = lengthBytesUTF8(error) + 1;
        stringToUTF8(error, _footfall_fetch_error(id, size), size);
        _footfall_fetch_finished(id, status, tooLarge ? 1 : 0);
    };
    var describe = function(e) { return (e && e.message) ? e.message : String(e); };
    fetch(address, {headers: pairs, signal: controller.signal, cache: "no-store", credentials: "omit", redirect: "error"})
        .then(function(response) {
            if (response.status !== 200) {
                // Finishing first removes the entry, so anything the abort raises afterwards is
                // ignored.
                finish(response.status, null, false, "");
                controller.abort();
                return;
            }
            // A missing header gives 0 and an unreadable one NaN. Neither exceeds maxBytes, so the
            // running total below decides instead.
            var declared = Number(response.headers.get("Content-Length"));
            if (declared > maxBytes) {
                finish(200, null, true, "");
                controller.abort();
                return;
            }
            var reader = response.body.getReader();
            var pieces = [];
            var total = 0;
            var next = function() {
                return reader.read().then(function(piece) {
                    if (piece.done) {
                        var bytes = new Uint8Array(total);
                        var at = 0;
                        pieces.forEach(function(p) { bytes.set(p, at); at += p.length; });
                        finish(200, bytes, false, "");
                        return;
                    }
                    total += piece.value.length;
                    // Checked before the piece is kept. With maxBytes 10, pieces of 6 and 4 pass
                    // at exactly 10; one more byte makes 11 and ends the read.
                    if (total > maxBytes) {
                        finish(200, null, true, "");
                        controller.abort();
                        return;
                    }
                    pieces.push(piece.value);
                    return next();
                });
            };
            return next();
        })
        .catch(function(e) { finish(0, null, false, describe(e)); });
});

// The entry is deleted before the abort, so the resulting rejection finds nothing to finish and
// C++ hears no more of this id.
EM_JS(void, footfall_fetch_cancel, (unsigned id), {
    var requests = Module["footfallFetches"] || {};
    var controller = requests[id];
    if (!controller) return;
    delete requests[id];
    controller.abort();
});
// clang-format on

namespace engine::services {

// The exported functions receive only an id, so they reach the request table through this one
// instance.
BrowserFetch& BrowserFetch::Page() {
    static BrowserFetch page;
    return page;
}

bool BrowserFetch::Online() { return footfall_fetch_online() != 0; }

std::uint32_t BrowserFetch::Start(const std::string& url, const CachedRemoteConfig::Headers& headers,
                                  std::size_t maxBytes, Done done) {
    const std::uint32_t id = _next++;
    // Registered before the script runs, so that its callbacks can find the entry.
    _pending[id].done = std::move(done);
    nlohmann::json pairs = nlohmann::json::array();
    for (const auto& [name, value] : headers) pairs.push_back({name, value});
    // Headers travel as a JSON array of name and value pairs, a form fetch accepts. Output is
    // ASCII, and invalid UTF-8 is replaced instead of throwing.
    footfall_fetch_start(id, url.c_str(), pairs.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace).c_str(),
                         static_cast<double>(maxBytes));
    return id;
}

void BrowserFetch::Cancel(std::uint32_t id) {
    if (_pending.erase(id)) footfall_fetch_cancel(id);
}

char* BrowserFetch::Body(std::uint32_t id, std::size_t size) {
    auto it = _pending.find(id);
    // An id without an entry gets the scratch buffer, so the script has somewhere to write. The
    // pointer holds only until that string changes again.
    std::string& body = it == _pending.end() ? _scratch : it->second.answer.body;
    body.assign(size, '\0');
    return body.data();
}

char* BrowserFetch::Error(std::uint32_t id, std::size_t size) {
    auto it = _pending.find(id);
    std::string& error = it == _pending.end() ? _scratch : it->second.answer.error;
    error.assign(size, '\0');
    return error.data();
}

void BrowserFetch::Finished(std::uint32_t id, int status, bool tooLarge) {
    auto it = _pending.find(id);
    if (it == _pending.end()) return;
    // Taken out of the map before the callback runs, so the callback may itself call Start or
    // Cancel.
    Pending pending = std::move(it->second);
    _pending.erase(it);
    // Cuts the buffer at its terminator, 16 bytes back to 15 for "Failed to fetch". Error must
    // have run for this id first, or there is no terminator to find.
    pending.answer.error.resize(pending.answer.error.find('\0'));
    pending.answer.status = status;
    pending.answer.tooLarge = tooLarge;
    if (pending.done) pending.done(std::move(pending.answer));
}

}  // namespace engine::services
