/*
 * Answers each type test by building a throwaway instance, running the test on it and caching the
 * verdict per function pointer.
 */
#include "engine/data/ComponentType.h"

namespace engine::data {

bool ComponentType::IsA(bool (*test)(const Component*)) const {
    if (!test) return true;
    auto it = _isA.find(test);
    if (it != _isA.end()) return it->second;
    std::unique_ptr<Component> probe = _create();
    const bool yes = test(probe.get());
    _isA.emplace(test, yes);
    return yes;
}

}  // namespace engine::data
