#pragma once
// Builds or hooks up one aspect of a scene. The scene's Initializer installs each instance once;
// a reloaded scene has fresh instances, so it installs again.
#include "engine/core/Component.h"

namespace game::core {

class Installer : public engine::Component {
public:
    virtual void OnInstall() = 0;

    void Install() {
        if (installed) return;
        OnInstall();
        installed = true;
    }

    bool installed = false;
};

}  // namespace game::core
