#pragma once
// Marks an object (and, with includeChildren, everything below it) as walkable level geometry:
// its static colliders go into the navigation mesh when it is built.
#include "engine/core/Component.h"

namespace engine::nav {

class NavMeshSource : public Component {
public:
    bool includeChildren = true;
};

}  // namespace engine::nav
