#pragma once
// The object at a path of names from a root object of the active scene ("MenuView/Content/Play"),
// first match at each step; nullptr when a step finds nothing. Inactive objects count.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <string>

namespace test {

inline engine::Object* At(engine::World& world, const std::string& path) {
    std::size_t end = path.find('/');
    engine::Object* o = world.Find(path.substr(0, end));
    while (o && end != std::string::npos) {
        const std::size_t begin = end + 1;
        end = path.find('/', begin);
        const std::string name = path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        engine::Object* next = nullptr;
        for (engine::Transform* c : o->GetTransform().Children())
            if (!next && c->GetObject().Name() == name) next = &c->GetObject();
        o = next;
    }
    return o;
}

}  // namespace test
