#pragma once
// A loaded scene: its name, build index and root objects in scene order. Survivors of scene
// loads live in a scene of their own that is never unloaded.
#include <string>
#include <vector>

namespace engine {

class Transform;

class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    const std::vector<Transform*>& Roots() const { return _roots; }
    // Room for `more` roots on top of the room there is: objects that leave a parent for the
    // scene's root in play (a pool's elements handed out) then do not grow the list.
    void ReserveRoots(std::size_t more) { _roots.reserve(_roots.capacity() + more); }

private:
    friend class World;
    friend class Transform;
    std::string _name;
    int _buildIndex;
    std::vector<Transform*> _roots;
};

}  // namespace engine
