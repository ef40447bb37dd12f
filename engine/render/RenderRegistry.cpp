/*
 * Keeps one registry per world in a process-wide list, searched by the world's address. Of adds an
 * entry on first use, Find only looks, and ReleaseIfEmpty erases the entry once its last component
 * has left.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace engine::render {
namespace {

std::vector<std::pair<const World*, std::unique_ptr<RenderRegistry>>>& Registries() {
    static std::vector<std::pair<const World*, std::unique_ptr<RenderRegistry>>> all;
    return all;
}

}  // namespace

RenderRegistry& RenderRegistry::Of(const World& world) {
    if (RenderRegistry* r = Find(world)) return *r;
    // Each registry sits on the heap, so references handed out earlier survive when the vector
    // grows or erases another world's entry.
    Registries().emplace_back(&world, std::make_unique<RenderRegistry>());
    return *Registries().back().second;
}

RenderRegistry* RenderRegistry::Find(const World& world) {
    for (auto& [w, r] : Registries())
        if (w == &world) return r.get();
    return nullptr;
}

void RenderRegistry::ReleaseIfEmpty(const World& world) {
    auto& all = Registries();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& p) { return p.first == &world; });
    // A world that registers again later gets a new registry, with camera sequences starting over
    // from 1.
    if (it != all.end() && it->second->Empty()) all.erase(it);
}

bool RenderRegistry::Empty() const {
    return cameras.Empty() && meshRenderers.Empty() && skinnedRenderers.Empty() && lights.Empty() &&
           settings.Empty() && trails.Empty() && particles.Empty();
}

}  // namespace engine::render
