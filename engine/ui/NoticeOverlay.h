#pragma once
// NoticeOverlay: draws the posted notices (engine/core/Notices.h) over everything else, the game,
// the menus and an advertisement alike: one dark strip per notice near the top of the screen,
// newest lowest, each shown for kShowSeconds and then faded out over kFadeSeconds, after which
// it is dismissed. Time is the frame's unscaled step, so notices fade while the game is paused.
// It never takes a pointer. One per world, on a root object that survives scene loads; the
// strips are made once, so a frame with or without notices allocates nothing.
#include "engine/core/Component.h"
#include "engine/core/Notices.h"
#include "engine/core/Ref.h"

#include <array>
#include <cstdint>

namespace engine {
class World;
}
namespace engine::ui {
class Image;
class Text;

class NoticeOverlay final : public Component {
public:
    static constexpr int kSortingOrder = 32100;  // above the advertisement overlay
    static constexpr const char* kObjectName = "NoticeOverlay";
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kFadeSeconds = 1.0f;

    // The world's overlay, made on first use.
    static NoticeOverlay& Ensure(World& world);

    // The text of strip `i` (0 = oldest shown) and its opacity; empty and 0 when unused.
    const std::string& ShownText(std::size_t i) const;
    float ShownAlpha(std::size_t i) const;
    std::size_t ShownCount() const;

    void OnUpdate() override;

private:
    struct Strip {
        Ref<Object> object;
        Ref<Image> back;
        Ref<Text> label;
        std::uint64_t serial = 0;
        float age = 0.0f;
    };
    void Build();
    void FitScreen();

    std::array<Strip, Notices::kMaxKept> _strips;
};

}  // namespace engine::ui
