#include "engine/store/web/BrowserFolderPersistence.h"

#include <emscripten/emscripten.h>

#include <utility>

extern "C" {
EMSCRIPTEN_KEEPALIVE void footfall_storage_after_frame() { engine::store::BrowserFolderPersistence::Page().RunAfterFrame(); }
// The save's error text is written here by the script before footfall_storage_saved.
EMSCRIPTEN_KEEPALIVE char* footfall_storage_error_buffer(int size) {
    return engine::store::BrowserFolderPersistence::Page().ErrorBuffer(static_cast<std::size_t>(size));
}
EMSCRIPTEN_KEEPALIVE void footfall_storage_saved() { engine::store::BrowserFolderPersistence::Page().Saved(); }
EMSCRIPTEN_KEEPALIVE void footfall_storage_leaving() { engine::store::BrowserFolderPersistence::Page().Leaving(); }
}

// clang-format off
EM_JS(int, footfall_storage_load_error_size, (), {
    return lengthBytesUTF8(footfallStorage.loadError || "") + 1;
});

EM_JS(void, footfall_storage_load_error_copy, (char* buffer, int size), {
    stringToUTF8(footfallStorage.loadError || "", buffer, size);
});

EM_JS(void, footfall_storage_queue_after_frame, (), {
    var run = function() { _footfall_storage_after_frame(); };
    if (typeof queueMicrotask === "function") queueMicrotask(run); else Promise.resolve().then(run);
});

EM_JS(void, footfall_storage_save, (), {
    footfallStorage._save(function(error) {
        var size = lengthBytesUTF8(error) + 1;
        stringToUTF8(error, _footfall_storage_error_buffer(size), size);
        _footfall_storage_saved();
    });
});

EM_JS(void, footfall_storage_publish, (double written, double saved, int saving, int inMemory, const char* notice), {
    footfallStorage._publish(written, saved, !!saving, !!inMemory, UTF8ToString(notice));
});

EM_JS(void, footfall_storage_watch_page, (), {
    if (typeof document === "undefined") return;
    var leaving = function() { _footfall_storage_leaving(); };
    document.addEventListener("visibilitychange", function() { if (document.visibilityState === "hidden") leaving(); });
    window.addEventListener("pagehide", leaving);
});
// clang-format on

namespace engine::store {

BrowserFolderPersistence& BrowserFolderPersistence::Page() {
    static BrowserFolderPersistence page;
    return page;
}

std::string BrowserFolderPersistence::LoadFailure() {
    std::string text(static_cast<std::size_t>(footfall_storage_load_error_size()), '\0');
    footfall_storage_load_error_copy(text.data(), static_cast<int>(text.size()));
    text.resize(text.find('\0'));
    return text;
}

void BrowserFolderPersistence::AfterFrame(std::function<void()> work) {
    const bool queued = static_cast<bool>(_afterFrame);
    _afterFrame = std::move(work);
    if (!queued) footfall_storage_queue_after_frame();
}

void BrowserFolderPersistence::RunAfterFrame() {
    if (auto work = std::exchange(_afterFrame, nullptr)) work();
}

void BrowserFolderPersistence::Save(std::function<void(const std::string& error)> done) {
    _saveDone = std::move(done);
    footfall_storage_save();
}

char* BrowserFolderPersistence::ErrorBuffer(std::size_t size) {
    _error.assign(size, '\0');
    return _error.data();
}

void BrowserFolderPersistence::Saved() {
    _error.resize(_error.find('\0'));
    if (auto done = std::exchange(_saveDone, nullptr)) done(_error);
}

void BrowserFolderPersistence::Publish(const PersistStatus& status) {
    footfall_storage_publish(static_cast<double>(status.written), static_cast<double>(status.saved), status.saving,
                             status.inMemory, status.notice.c_str());
}

void BrowserFolderPersistence::OnLeaving(std::function<void()> flush) {
    if (!_watching) {
        _watching = true;
        footfall_storage_watch_page();
    }
    _leaving = std::move(flush);
}

void BrowserFolderPersistence::Leaving() {
    if (_leaving) _leaving();
}

PersistedFolder& BrowserFolderPersistence::PageFolder() {
    static PersistedFolder folder(Page());
    return folder;
}

}  // namespace engine::store
