#pragma once
// An input source a test steers by hand: the named buttons it holds and the named vectors it sets.
// A component too, so that readers authored to take an input component can be pointed at it.
#include "engine/core/Component.h"
#include "engine/input/InputSource.h"

#include <map>
#include <set>
#include <string>

namespace test {

struct ActionInput final : engine::Component, engine::input::InputSource {
    std::set<std::string, std::less<>> held;
    std::map<std::string, glm::vec2, std::less<>> vectors;

    bool GetBool(std::string_view action) const override { return held.find(action) != held.end(); }
    float GetFloat(std::string_view action) const override { return GetVector2(action).x; }
    glm::vec2 GetVector2(std::string_view action) const override {
        const auto it = vectors.find(action);
        return it == vectors.end() ? glm::vec2(0.0f) : it->second;
    }
};

}  // namespace test
