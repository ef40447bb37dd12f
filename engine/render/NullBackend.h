#pragma once
// NullBackend: accepts draw lists and draws nothing. Counts what it was given, so tests and
// benchmarks can see that cameras ran and lists were built; a headless game asks for no lists
// (Lists::Skipped), and the render system builds none.
#include "engine/render/RenderBackend.h"

namespace engine::render {

class NullBackend final : public RenderBackend {
public:
    enum class Lists { Counted, Skipped };
    explicit NullBackend(glm::ivec2 size = {1280, 720}, Lists lists = Lists::Counted) : _size(size), _lists(lists) {}
    const char* Name() const override { return "null"; }
    bool DrawsLists() const override { return _lists == Lists::Counted; }
    glm::ivec2 TargetSize() const override { return _size; }
    void SetTargetSize(glm::ivec2 size) { _size = size; }
    void BeginFrame() override { _current = {}; }
    void Draw(const DrawList& list) override {
        ++_current.cameras;
        _current.drawCalls += static_cast<int>(list.opaque.size() + list.transparent.size() + list.sprites.size());
        _current.triangles += list.triangles;
    }
    bool ReadPixels(Image&) override { return false; }
    void EndFrame() override {
        _last = _current;
        ++_frames;
    }
    FrameStats LastFrame() const override { return _last; }
    std::uint64_t Frames() const { return _frames; }

private:
    glm::ivec2 _size;
    Lists _lists;
    FrameStats _current, _last;
    std::uint64_t _frames = 0;
};

}  // namespace engine::render
