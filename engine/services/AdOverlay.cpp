/*
 * Runs the advertisement show on a card that Build makes once and leaves hidden. Begin resets the
 * show's state and reveals the card, OnUpdate moves the clock on, and Refresh works out what is
 * visible from _kind, _elapsed and _confirming. The button handlers change that state and then
 * call Refresh or End. End and OnDestroy both go through Finish, which reports the outcome. Build
 * has to come before Begin, because Begin writes to the elements Build stores; Ensure hands out a
 * new overlay already built.
 */
#include "engine/services/AdOverlay.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::services {
namespace {

using glm::vec2;
using glm::vec4;

// An element stretched between anchors (fractions of the parent), inset by `inset` units.
Object* Element(World& w, Object* parent, const char* name, vec2 min, vec2 max, vec2 inset = vec2(0.0f)) {
    Object* o = w.CreateObject(name, &parent->GetTransform());
    auto* r = o->AddComponent<ui::RectTransform>();
    r->SetAnchors(min, max);
    // The size delta is added to the span between the anchors, so a negative one shrinks it: an
    // inset of 24 takes 48 off the width, 24 for each side.
    r->SetSizeDelta(-2.0f * inset);
    return o;
}

// An element of a fixed size around a point of the parent.
Object* Placed(World& w, Object* parent, const char* name, vec2 anchor, vec2 offset, vec2 size) {
    // With both anchors on the same point the span is zero, so the size delta set below is the
    // whole size.
    Object* o = Element(w, parent, name, anchor, anchor);
    auto* r = o->GetComponent<ui::RectTransform>();
    r->SetAnchoredPosition(offset);
    r->SetSizeDelta(size);
    return o;
}

// Pointers are refused unless asked for, so decoration does not catch presses meant for a button
// or the backdrop.
ui::Image* Paint(Object* o, const char* sprite, vec4 color, bool takesPointers = false) {
    auto* image = o->AddComponent<ui::Image>();
    image->SetSprite(sprite);
    // Compared as a string_view because comparing the two char pointers would compare addresses,
    // not text.
    if (std::string_view(sprite) == "rounded_rect") image->SetType(ui::ImageType::Sliced);
    image->SetColor(color);
    image->SetRaycastTarget(takesPointers);
    return image;
}

ui::Text* Label(Object* o, const char* text, int size, ui::TextAnchor align, vec4 color) {
    auto* t = o->AddComponent<ui::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(color);
    t->SetRaycastTarget(false);
    return t;
}

// The face takes the pointer and the label does not, so a press on the text still lands on the
// button. The font is half the button's height: 72 units give size 36.
ui::Button* MakeButton(World& w, Object* parent, const char* name, vec2 anchor, vec2 offset, vec2 size, const char* text,
                       vec4 color) {
    Object* o = Placed(w, parent, name, anchor, offset, size);
    ui::Image* face = Paint(o, "rounded_rect", color, true);
    auto* button = o->AddComponent<ui::Button>();
    button->SetTargetGraphic(face);
    Label(Element(w, o, "Label", vec2(0.0f), vec2(1.0f)), text, static_cast<int>(size.y * 0.5f),
          ui::TextAnchor::MiddleCenter, vec4(1.0f));
    return button;
}

// Fully saturated colour of a hue in [0, 1).
vec4 Hue(float h) {
    // Each channel is a clamped ramp over the hue times 6. For h = 0 the ramps give 1, 0, 0, and
    // for h = 1/3 they give 0, 1, 0.
    const float r = std::clamp(std::abs(h * 6.0f - 3.0f) - 1.0f, 0.0f, 1.0f);
    const float g = std::clamp(2.0f - std::abs(h * 6.0f - 2.0f), 0.0f, 1.0f);
    const float b = std::clamp(2.0f - std::abs(h * 6.0f - 4.0f), 0.0f, 1.0f);
    // Squeezes each channel into 0.25 to 0.85, so hue 0 comes out as (0.85, 0.25, 0.25).
    return vec4(0.25f + 0.6f * r, 0.25f + 0.6f * g, 0.25f + 0.6f * b, 1.0f);
}

constexpr const char* kRewardedTitle = "REWARDED VIDEO";
const vec4 kInk(0.93f, 0.95f, 1.0f, 1.0f);
const vec4 kMuted(0.62f, 0.67f, 0.76f, 1.0f);

}  // namespace

// A second call in the same world returns the first overlay. Hiding is done on the card and not on
// this root object, so the component stays active between shows.
AdOverlay& AdOverlay::Ensure(World& world) {
    if (AdOverlay* existing = world.FindObjectOfType<AdOverlay>()) return *existing;
    Object* root = world.CreateObject(kObjectName);
    root->AddComponent<ui::RectTransform>();
    root->AddComponent<ui::Canvas>()->SetSortingOrder(kSortingOrder);
    root->AddComponent<ui::CanvasScaler>();
    auto* overlay = root->AddComponent<AdOverlay>();
    overlay->Build();
    world.MarkSurvivor(*root);
    return *overlay;
}

void AdOverlay::Build() {
    World& w = GetWorld();
    Object* root = &GetObject();
    Object* card = Element(w, root, "Show", vec2(0.0f), vec2(1.0f));
    _card = card;
    Paint(Element(w, card, "Backdrop", vec2(0.0f), vec2(1.0f)), "white", vec4(0.02f, 0.03f, 0.05f, 0.92f), true);

    Object* frame = Element(w, card, "Card", vec2(0.06f, 0.08f), vec2(0.94f, 0.92f));
    Paint(frame, "rounded_rect", vec4(0.09f, 0.1f, 0.13f, 1.0f));
    Label(Element(w, frame, "Sponsor", vec2(0.0f, 0.9f), vec2(0.6f, 1.0f), vec2(24.0f, 4.0f)), "Advertisement", 26,
          ui::TextAnchor::MiddleLeft, kMuted);

    Object* video = Element(w, frame, "Video", vec2(0.03f, 0.17f), vec2(0.97f, 0.88f));
    _video = Paint(video, "white", Hue(0.0f));
    Object* ball = Placed(w, video, "Ball", vec2(0.5f), vec2(0.0f), vec2(96.0f));
    _ball = Paint(ball, "circle", vec4(1.0f, 1.0f, 1.0f, 0.85f));
    _ballRect = ball->GetComponent<ui::RectTransform>();
    // Titled as a rewarded video until a show names its kind, so the glyphs made ahead cover it.
    _title = Label(Element(w, video, "Title", vec2(0.0f, 0.35f), vec2(1.0f, 0.65f)), kRewardedTitle, 64,
                   ui::TextAnchor::MiddleCenter, vec4(1.0f));

    // Anchored to the frame's top right corner, with negative offsets going left and down. The
    // counter covers 180 to 120 units from the right edge and the close button 86 to 26, so they
    // do not overlap.
    Object* counter = Placed(w, frame, "Counter", vec2(1.0f), vec2(-150.0f, -34.0f), vec2(60.0f));
    _counterRing = counter;
    Paint(counter, "ring", kMuted);
    _counter = Label(Element(w, counter, "Seconds", vec2(0.0f), vec2(1.0f)), "", 30, ui::TextAnchor::MiddleCenter, kInk);

    Object* bar = Element(w, frame, "Progress", vec2(0.03f, 0.1f), vec2(0.97f, 0.13f));
    _progressBack = bar;
    Paint(bar, "white", vec4(0.2f, 0.22f, 0.28f, 1.0f));
    _progress = Paint(Element(w, bar, "Fill", vec2(0.0f), vec2(1.0f)), "white", vec4(0.31f, 0.82f, 0.55f, 1.0f));
    _progress->SetType(ui::ImageType::Filled);
    _progress->SetFillMethod(ui::FillMethod::Horizontal);
    _progress->SetFillAmount(0.0f);

    // The hint and the reward line share one strip at the bottom; Refresh shows at most one of
    // them, and neither for an interstitial.
    Object* hint = Element(w, frame, "Hint", vec2(0.0f), vec2(1.0f, 0.09f), vec2(24.0f, 0.0f));
    _hint = hint;
    Label(hint, "Watch to the end to earn your reward", 24, ui::TextAnchor::MiddleCenter, kMuted);
    Object* reward = Element(w, frame, "Reward", vec2(0.0f), vec2(1.0f, 0.09f), vec2(24.0f, 0.0f));
    _reward = reward;
    Label(reward, "Reward earned!", 30, ui::TextAnchor::MiddleCenter, vec4(0.45f, 0.95f, 0.6f, 1.0f));

    _close = MakeButton(w, frame, "Close", vec2(1.0f), vec2(-56.0f, -34.0f), vec2(60.0f), "X", vec4(0.35f, 0.37f, 0.45f, 1.0f));
    _closeClick = _close->onClick.Subscribe<&AdOverlay::Close>(this);

    Object* confirm = Element(w, card, "Confirm", vec2(0.0f), vec2(1.0f));
    _confirm = confirm;
    Paint(confirm, "white", vec4(0.0f, 0.0f, 0.0f, 0.6f), true);
    Object* box = Placed(w, confirm, "Box", vec2(0.5f), vec2(0.0f), vec2(620.0f, 260.0f));
    Paint(box, "rounded_rect", vec4(0.16f, 0.17f, 0.22f, 1.0f));
    Label(Element(w, box, "Question", vec2(0.0f, 0.5f), vec2(1.0f), vec2(20.0f, 10.0f)), kConfirmQuestion, 34,
          ui::TextAnchor::MiddleCenter, kInk);
    _confirmClose = MakeButton(w, box, "CloseAnyway", vec2(0.5f, 0.0f), vec2(-140.0f, 70.0f), vec2(240.0f, 72.0f), "Close",
                               vec4(0.78f, 0.3f, 0.3f, 1.0f));
    _resume = MakeButton(w, box, "Resume", vec2(0.5f, 0.0f), vec2(140.0f, 70.0f), vec2(240.0f, 72.0f), "Resume",
                         vec4(0.25f, 0.6f, 0.9f, 1.0f));
    _confirmClick = _confirmClose->onClick.Subscribe<&AdOverlay::ConfirmClose>(this);
    _resumeClick = _resume->onClick.Subscribe<&AdOverlay::Resume>(this);

    // Both start hidden. Begin shows the card, and Refresh sets the confirmation panel from
    // _confirming.
    confirm->SetActive(false);
    card->SetActive(false);
}

// When a show is already running, the new `finished` is dropped without being called, so the
// caller must act on the false result.
bool AdOverlay::Begin(AdKind kind, float length, float closeAfter, std::function<void(bool)> finished) {
    if (_showing) return false;
    _showing = true;
    ++s_showing;
    _confirming = false;
    _kind = kind;
    // The length is made non-negative first because clamp needs its upper bound to be no less than
    // 0. A closeAfter of 8 with a length of 5 becomes 5, so the close button appears by the end at
    // the latest.
    _length = std::max(length, 0.0f);
    _closeAfter = std::clamp(closeAfter, 0.0f, _length);
    _elapsed = 0.0f;
    // No real count is -1, so the first Refresh is sure to write the counter and set its ring.
    _shownSeconds = -1;
    _finished = std::move(finished);
    _title->SetText(kind == AdKind::Rewarded ? kRewardedTitle : "ADVERTISEMENT");
    _card->SetActive(true);
    FitScreen();
    Refresh();
    return true;
}

// The button's own active flag keeps its last value after a show, hence the check on _showing.
bool AdOverlay::CloseShown() const { return _showing && _close->GetObject().ActiveSelf(); }
bool AdOverlay::ConfirmShown() const { return _showing && _confirming; }
const std::string& AdOverlay::CounterText() const { return _counter->GetText(); }
// A show of no length counts as fully played, which also avoids dividing by zero.
float AdOverlay::Progress() const { return _length > 0.0f ? std::min(_elapsed / _length, 1.0f) : 1.0f; }

ui::Button* AdOverlay::CloseButton() const { return _close.Get(); }
ui::Button* AdOverlay::ConfirmCloseButton() const { return _confirmClose.Get(); }
ui::Button* AdOverlay::ResumeButton() const { return _resume.Get(); }

void AdOverlay::Close() {
    if (!CloseShown() || _confirming) return;
    if (_kind == AdKind::Rewarded && !Ended()) {
        _confirming = true;
        Refresh();
        return;
    }
    // A rewarded video that gets here has ended, so it reports true. An interstitial reports false
    // even when it played to the end.
    End(_kind == AdKind::Rewarded);
}

void AdOverlay::ConfirmClose() {
    // The clock stands still while the question is up, so the video cannot have ended in the
    // meantime and false is the right outcome.
    if (ConfirmShown()) End(false);
}

void AdOverlay::Resume() {
    if (!ConfirmShown()) return;
    _confirming = false;
    Refresh();
}

// The card is laid out for 1280 × 720 units; other screens scale it to fit.
void AdOverlay::FitScreen() {
    const auto* canvas = GetObject().GetComponent<ui::Canvas>();
    auto* scaler = GetObject().GetComponent<ui::CanvasScaler>();
    if (!canvas || !scaler) return;
    const glm::vec2 screen = canvas->ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // The smaller ratio wins so that both sides fit: 1600 × 1200 gives 1.25 and 1.67, and the
    // scale is 1.25.
    scaler->SetScaleFactor(std::min(screen.x / 1280.0f, screen.y / 720.0f));
}

void AdOverlay::OnUpdate() {
    if (!_showing) return;
    // Comes before the confirmation check so that a resized screen is followed even while the
    // video is held.
    FitScreen();
    if (_confirming) return;
    // Capped at the length, so the last step lands exactly on the end and Ended() turns true.
    _elapsed = std::min(_elapsed + Time::UnscaledDelta(), _length);
    Refresh();
}

void AdOverlay::Refresh() {
    const bool rewarded = _kind == AdKind::Rewarded;
    const bool ended = Ended();
    _confirm->SetActive(_confirming);
    _close->GetObject().SetActive(_elapsed >= _closeAfter);
    _progressBack->SetActive(rewarded);
    _progress->SetFillAmount(Progress());
    _hint->SetActive(rewarded && !ended);
    _reward->SetActive(rewarded && ended);

    // The "video": a slow colour cycle and a ball bouncing on a Lissajous path.
    const float t = _elapsed;
    // The hue moves 0.15 per second, a full cycle in about 6.7 seconds. Colour and ball depend on
    // _elapsed alone, so both freeze while the question is up.
    _video->SetColor(Hue(std::fmod(t * 0.15f, 1.0f)));
    _ballRect->SetAnchoredPosition(vec2(std::sin(t * 1.7f) * 360.0f, std::sin(t * 2.9f + 0.6f) * 150.0f));

    // Rounded up: with a length of 5 the count starts at 5, and at 4.2 seconds it shows 1. Before
    // the end the difference is above zero, so 0 stands for an ended show.
    const int seconds = ended ? 0 : static_cast<int>(std::ceil(_length - _elapsed));
    if (seconds != _shownSeconds) {
        _shownSeconds = seconds;
        _counter->SetText(ended ? std::string() : std::to_string(seconds));
        _counterRing->SetActive(!ended);
    }
}

void AdOverlay::End(bool watched) {
    // Hidden before the callback runs: if the callback begins another show, hiding the card
    // afterwards would hide that one.
    _card->SetActive(false);
    Finish(watched);
}

void AdOverlay::Finish(bool watched) {
    if (_showing) --s_showing;
    _showing = false;
    _confirming = false;
    // The callback is moved out and the state cleared before the call, so it may call Begin on
    // this overlay again without its new callback being overwritten. Nothing of the overlay is
    // touched after the call.
    std::function<void(bool)> finished = std::move(_finished);
    _finished = nullptr;
    if (finished) finished(watched);
}

// The card goes with the overlay; only the outcome is left to report.
void AdOverlay::OnDestroy() {
    // Finish also lowers s_showing, which is shared by the overlays of all worlds; otherwise
    // AnyShowing would stay true.
    if (_showing) Finish(false);
}

}  // namespace engine::services
