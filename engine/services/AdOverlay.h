#pragma once
// AdOverlay: the desktop advertisement on screen, the way a mediation SDK draws its own
// full-screen view above the game. One per world, on a root object that survives scene loads,
// with its own canvas at the top sorting order. While a show runs, a full-screen backdrop takes
// every pointer, so nothing beneath it is pressed; the game itself keeps running (its time
// scale is not touched).
//
// The card: a "video" (a panel whose colour cycles and a ball that bounces across it), the
// seconds left, for a rewarded video a progress bar, and a close button that appears after
// closeAfter seconds (at the latest when the video ends). Closing a rewarded video before its end
// asks "Close and lose the reward?" and holds the video until answered. Time is the frame's
// unscaled step. The card is laid out for 1280 × 720 canvas units and scaled to fit the screen.
//
// DesktopAds makes it (Ensure) and starts shows (Begin); `finished(watchedToEnd)` is called once
// per show, from the frame's UI dispatch (a button) or the overlay's destruction (false), never
// inside Begin.
#include "engine/core/Component.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>

namespace engine {
class World;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace engine::services {

enum class AdKind { Interstitial, Rewarded };

class AdOverlay final : public Component {
public:
    static constexpr int kSortingOrder = 32000;
    static constexpr const char* kObjectName = "AdOverlay";
    static constexpr const char* kConfirmQuestion = "Close and lose the reward?";

    // The world's overlay, made on first use.
    static AdOverlay& Ensure(World& world);

    // False (and nothing happens) while a show runs.
    bool Begin(AdKind kind, float length, float closeAfter, std::function<void(bool)> finished);

    bool IsShowing() const { return _showing; }
    // Whether an overlay of any world shows now: its buttons need the mouse as a pointer.
    static bool AnyShowing() { return s_showing > 0; }
    AdKind Kind() const { return _kind; }
    float Elapsed() const { return _elapsed; }
    bool Ended() const { return _elapsed >= _length; }
    bool CloseShown() const;
    bool ConfirmShown() const;
    // Seconds left as shown, "5" … "1"; empty once the video has ended.
    const std::string& CounterText() const;
    // Share of the video played, 0 to 1 (the rewarded progress bar).
    float Progress() const;

    // What the buttons do; callable from code (keyboard, tests) under the same rules.
    // Close: only once the close button shows; ends an interstitial or a finished video, and asks
    // for confirmation before the end of a rewarded one.
    void Close();
    void ConfirmClose();  // the reward is lost
    void Resume();        // back to the video

    ui::Button* CloseButton() const;
    ui::Button* ConfirmCloseButton() const;
    ui::Button* ResumeButton() const;

    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void FitScreen();
    void Refresh();
    void End(bool watched);
    void Finish(bool watched);

    static inline int s_showing = 0;
    bool _showing = false;
    bool _confirming = false;
    AdKind _kind = AdKind::Interstitial;
    float _length = 0.0f;
    float _closeAfter = 0.0f;
    float _elapsed = 0.0f;
    int _shownSeconds = -1;
    std::function<void(bool)> _finished;

    Ref<Object> _card, _confirm, _progressBack, _hint, _reward, _counterRing;
    Ref<ui::Image> _video, _ball, _progress;
    Ref<ui::RectTransform> _ballRect;
    Ref<ui::Text> _counter, _title;
    Ref<ui::Button> _close, _confirmClose, _resume;
    Subscription _closeClick, _confirmClick, _resumeClick;
};

}  // namespace engine::services
