#pragma once
// Ids of GPU-backed resources (meshes, textures) destroyed since a GPU cache last looked, so the
// cache can free what it uploaded. Kept only while some cache tracks them.
#include <cstdint>
#include <vector>

namespace engine::render {

class ReleasedIds {
public:
    void Released(std::uint64_t id) {
        if (_caches > 0) _ids.push_back(id);
    }
    void Track(bool on) {
        _caches += on ? 1 : -1;
        if (_caches <= 0) {
            _caches = 0;
            _ids.clear();
        }
    }
    void Take(std::vector<std::uint64_t>& out) {
        out.insert(out.end(), _ids.begin(), _ids.end());
        _ids.clear();
    }

private:
    std::vector<std::uint64_t> _ids;
    int _caches = 0;
};

}  // namespace engine::render
