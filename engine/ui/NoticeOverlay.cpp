/*
 * Mirrors the pending notice queue onto a fixed array of strips, strip i showing pending notice i.
 * Ensure builds the root object and its hidden strips once; after that OnUpdate does the work.
 * Each update ages the strips, dismisses those that are done, rereads the queue and then reassigns
 * and fades the strips. A serial of 0 marks a strip as unused, and the Shown queries rely on that.
 */
#include "engine/ui/NoticeOverlay.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::ui {
namespace {

constexpr float kStripHeight = 64.0f;
constexpr float kStripGap = 10.0f;
constexpr float kTopMargin = 24.0f;
const glm::vec4 kBack(0.05f, 0.06f, 0.08f, 0.88f);
const glm::vec4 kInk(1.0f, 0.93f, 0.75f, 1.0f);

}  // namespace

NoticeOverlay& NoticeOverlay::Ensure(World& world) {
    if (NoticeOverlay* existing = world.FindObjectOfType<NoticeOverlay>()) return *existing;
    Object* root = world.CreateObject(kObjectName);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    root->AddComponent<CanvasScaler>();
    auto* overlay = root->AddComponent<NoticeOverlay>();
    // Build parents the strips to this component's object, so it runs only after the component has
    // been attached.
    overlay->Build();
    world.MarkSurvivor(*root);
    return *overlay;
}

void NoticeOverlay::Build() {
    World& w = GetWorld();
    for (std::size_t i = 0; i < _strips.size(); ++i) {
        Object* o = w.CreateObject("Notice", &GetObject().GetTransform());
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetAnchors(glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f));
        // The pivot is the strip's centre, hence the half height. Strip 0 sits at y -56 and strip
        // 1 at -130, one height plus one gap lower.
        rect->SetAnchoredPosition(
            glm::vec2(0.0f, -kTopMargin - kStripHeight * 0.5f - static_cast<float>(i) * (kStripHeight + kStripGap)));
        rect->SetSizeDelta(glm::vec2(900.0f, kStripHeight));
        auto* back = o->AddComponent<Image>();
        back->SetSprite("rounded_rect");
        back->SetType(ImageType::Sliced);
        back->SetColor(kBack);
        back->SetRaycastTarget(false);

        Object* l = w.CreateObject("Text", &o->GetTransform());
        auto* labelRect = l->AddComponent<RectTransform>();
        labelRect->SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
        // The anchors span the strip, so -32 leaves a 16 unit margin at the left and right of the
        // text.
        labelRect->SetSizeDelta(glm::vec2(-32.0f, 0.0f));
        auto* label = l->AddComponent<Text>();
        label->SetFontSize(28);
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->SetColor(kInk);
        label->SetRaycastTarget(false);

        o->SetActive(false);
        _strips[i] = Strip{o, back, label, 0, 0.0f};
    }
}

void NoticeOverlay::FitScreen() {
    const auto* canvas = GetObject().GetComponent<Canvas>();
    auto* scaler = GetObject().GetComponent<CanvasScaler>();
    if (!canvas || !scaler) return;
    const glm::vec2 screen = canvas->ScreenSize();
    // Without a usable screen size the previous scale factor stays in force.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return;
    // The interface's own rule: 720 units on the short side; a narrow screen narrows the strips.
    scaler->SetScaleFactor(std::min(std::min(screen.x, screen.y) / 720.0f, screen.x / 960.0f));
}

void NoticeOverlay::OnUpdate() {
    const float dt = Time::UnscaledDelta();
    // Age the strips first: a notice that has faded is dismissed before the queue is read again.
    for (Strip& s : _strips) {
        // Unused strips must not age or dismiss anything.
        if (s.serial == 0) continue;
        s.age += dt;
        if (s.age >= kShowSeconds + kFadeSeconds) Notices::Dismiss(s.serial);
    }
    const auto& pending = Notices::Pending();
    // Both tests are needed: with an empty queue, a strip that is still shown has to reach the
    // loop below once to be hidden.
    if (pending.empty() && std::none_of(_strips.begin(), _strips.end(), [](const Strip& s) { return s.serial != 0; })) return;
    FitScreen();
    for (std::size_t i = 0; i < _strips.size(); ++i) {
        Strip& s = _strips[i];
        if (i >= pending.size()) {
            if (s.serial != 0) s.object->SetActive(false);
            s.serial = 0;
            continue;
        }
        const Notices::Notice& n = pending[i];
        if (s.serial != n.serial) {
            // The same notice moved up a strip keeps its age; a new post starts from zero.
            float age = 0.0f;
            // Strips are filled from index 0 up, so when a notice moves to a lower index its old
            // strip has not been overwritten yet and still holds the age. If strip 1 holds serial
            // 8 at age 2, strip 0 takes over serial 8 at age 2.
            for (const Strip& other : _strips)
                if (other.serial == n.serial) age = other.age;
            s.serial = n.serial;
            s.age = age;
            s.label->SetText(n.text);
            s.object->SetActive(true);
        }
        // Zero until kShowSeconds, then rising to 1. At age 4.25 the fade is 0.25, giving the
        // label alpha 0.75 and the back 0.66.
        const float fade = std::clamp((s.age - kShowSeconds) / kFadeSeconds, 0.0f, 1.0f);
        s.back->SetAlpha(kBack.a * (1.0f - fade));
        s.label->SetAlpha(1.0f - fade);
    }
}

const std::string& NoticeOverlay::ShownText(std::size_t i) const {
    // The function returns a reference, so the empty result needs a string that outlives the call.
    static const std::string none;
    return i < _strips.size() && _strips[i].serial != 0 ? _strips[i].label->GetText() : none;
}

float NoticeOverlay::ShownAlpha(std::size_t i) const {
    return i < _strips.size() && _strips[i].serial != 0 ? _strips[i].label->Alpha() : 0.0f;
}

std::size_t NoticeOverlay::ShownCount() const {
    return static_cast<std::size_t>(std::count_if(_strips.begin(), _strips.end(), [](const Strip& s) { return s.serial != 0; }));
}

}  // namespace engine::ui
