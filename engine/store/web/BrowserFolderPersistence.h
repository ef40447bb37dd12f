#pragma once
// The page's data folder kept in the browser's IndexedDB (web builds only). The folder is filled
// before the program starts by BrowserFolderPersistence.js, which the build links as a pre-js;
// saves hand the folder back to it. One per page; a page that is hidden or closed saves at once.
#include "engine/store/web/FolderPersistence.h"
#include "engine/store/web/PersistedFolder.h"

#include <cstddef>
#include <string>

namespace engine::store {

class BrowserFolderPersistence final : public FolderPersistence {
public:
    // Where the pre-js keeps the folder; it also hands it to DataFolder as FOOTFALL_DATA_DIR.
    static constexpr const char* kFolder = "/footfall";

    static BrowserFolderPersistence& Page();
    // The page's data folder, made on first use (after the pre-js loaded it, so from main() on).
    static PersistedFolder& PageFolder();

    std::string LoadFailure() override;
    void AfterFrame(std::function<void()> work) override;
    void Save(std::function<void(const std::string& error)> done) override;
    void Publish(const PersistStatus& status) override;
    void OnLeaving(std::function<void()> flush) override;

    // From the page's script.
    void RunAfterFrame();
    char* ErrorBuffer(std::size_t size);
    void Saved();
    void Leaving();

private:
    BrowserFolderPersistence() = default;
    std::function<void()> _afterFrame;
    std::function<void(const std::string&)> _saveDone;
    std::function<void()> _leaving;
    std::string _error;
    bool _watching = false;
};

}  // namespace engine::store
