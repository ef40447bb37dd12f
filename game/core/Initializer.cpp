/*
 * Installs whatever is listed and not yet installed, then raises OnInitialized even when nothing
 * needed installing.
 */
#include "game/core/Initializer.h"

namespace game::core {

void Initializer::OnCreate() {
    for (auto& ref : Installers) {
        Installer* installer = ref.Get();
        // The flag also skips duplicate entries and installers already run through Install().
        if (!installer || installer->installed) continue;
        installer->OnInstall();
        installer->installed = true;
    }
    OnInitialized.Invoke();
}

}  // namespace game::core
