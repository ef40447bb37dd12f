/*
 * Builds a sample screen that shows buttons, a toggle, a slider, the generated shapes, fills and a
 * grid together. Build creates the canvas first and hangs the other objects below it, using small
 * helpers that create a child, set its rectangle and add an image or label. At the end it connects
 * a DevUiLabels component to the texts and widgets, which keeps the captions current through event
 * subscriptions. RegisterDevUiScene hands Build to the world's scenes under a fixed name.
 */
#include "engine/ui/DevUiScene.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <fmt/format.h>

#include <string>

namespace engine::ui {
namespace {

// Keeps the sample labels in step with the widgets.
class DevUiLabels final : public Component {
public:
    Ref<Text> clicks, toggle, slider;
    // Build must assign these three widgets before OnCreate runs, because it dereferences them
    // directly; the text refs above are tested on each use.
    Ref<Button> button;
    Ref<Toggle> toggleWidget;
    Ref<Slider> sliderWidget;

    void OnCreate() override {
        _click = button->onClick.Subscribe<&DevUiLabels::OnClick>(this);
        _toggled = toggleWidget->onValueChanged.Subscribe<&DevUiLabels::OnToggle>(this);
        _slid = sliderWidget->onValueChanged.Subscribe<&DevUiLabels::OnSlide>(this);
        // Build sets both widgets without notifying and gives their captions no text, so the first
        // texts, "Music: on" and "Volume: 0.50", come from these direct calls.
        OnToggle(toggleWidget->IsOn());
        OnSlide(sliderWidget->Value());
    }
    void OnClick() {
        ++_count;
        if (Text* t = clicks.Get()) t->SetText(fmt::format("Clicks: {}", _count));
    }
    void OnToggle(bool on) {
        if (Text* t = toggle.Get()) t->SetText(on ? "Music: on" : "Music: off");
    }
    void OnSlide(float v) {
        if (Text* t = slider.Get()) t->SetText(fmt::format("Volume: {:.2f}", v));
    }

private:
    int _count = 0;
    Subscription _click, _toggled, _slid;
};

// Reuses a RectTransform the object already has, so a second call repositions it instead of adding
// another. The size counts on top of the span between the anchors: with equal anchors it is the
// full size, and with anchors 0 to 1 a zero size fills the parent.
RectTransform* Rect(Object* o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos, glm::vec2 size,
                    glm::vec2 pivot = glm::vec2(0.5f)) {
    auto* r = o->GetComponent<RectTransform>();
    if (!r) r = o->AddComponent<RectTransform>();
    r->SetAnchors(anchorMin, anchorMax);
    r->SetPivot(pivot);
    r->SetAnchoredPosition(pos);
    r->SetSizeDelta(size);
    return r;
}

Object* Child(World& w, Object* parent, const char* name) { return w.CreateObject(name, &parent->GetTransform()); }

// A null sprite name skips SetSprite, so the image keeps its default; the background and the
// progress bar rely on this.
Image* AddImage(Object* o, const char* sprite, glm::vec4 color, ImageType type = ImageType::Simple) {
    auto* i = o->AddComponent<Image>();
    if (sprite) i->SetSprite(sprite);
    i->SetColor(color);
    i->SetType(type);
    return i;
}

Text* AddLabel(World& w, Object* parent, const std::string& text, int size, TextAnchor align = TextAnchor::MiddleCenter,
               glm::vec4 color = glm::vec4(1.0f)) {
    Object* o = Child(w, parent, "Label");
    Rect(o, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f));
    auto* t = o->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(align);
    t->SetColor(color);
    // The label covers its whole parent, so as a raycast target it would take the pointer hits
    // meant for the button under it.
    t->SetRaycastTarget(false);
    return t;
}

Button* AddButton(World& w, Object* parent, const char* name, const std::string& label) {
    Object* o = Child(w, parent, name);
    Rect(o, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(220.0f, 56.0f));
    AddImage(o, "rounded_rect", glm::vec4(0.2f, 0.5f, 0.9f, 1.0f), ImageType::Sliced);
    auto* b = o->AddComponent<Button>();
    AddLabel(w, o, label, 24);
    return b;
}

void Build(World& w) {
    Object* canvasObject = w.CreateObject("DevUiCanvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    // The scaler stays at its default of 1, so one canvas unit below is one screen pixel.
    canvasObject->AddComponent<CanvasScaler>();

    Object* background = Child(w, canvasObject, "Background");
    Rect(background, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f));
    AddImage(background, nullptr, glm::vec4(0.1f, 0.11f, 0.14f, 1.0f))->SetRaycastTarget(false);

    Object* title = Child(w, canvasObject, "Title");
    // An 80-unit strip across the full width, centred 50 below the top edge, so it covers 10 to 90
    // units down.
    Rect(title, glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f), glm::vec2(0.0f, -50.0f), glm::vec2(0.0f, 80.0f));
    auto* titleText = title->AddComponent<Text>();
    titleText->SetText("Footfall — Ступня");
    titleText->SetFontSize(48);
    titleText->SetAlignment(TextAnchor::MiddleCenter);

    // Buttons in a column on the left.
    Object* column = Child(w, canvasObject, "Buttons");
    // The pivot on the left edge makes 40 the margin from the canvas's left side. Four buttons 56
    // high with three gaps of 12 need 260 of the 300 units.
    Rect(column, glm::vec2(0.0f, 0.5f), glm::vec2(0.0f, 0.5f), glm::vec2(40.0f, 0.0f), glm::vec2(240.0f, 300.0f),
         glm::vec2(0.0f, 0.5f));
    auto* vertical = column->AddComponent<VerticalLayoutGroup>();
    vertical->SetSpacing(12.0f);
    vertical->SetChildAlignment(TextAnchor::UpperCenter);
    Button* play = AddButton(w, column, "PlayButton", "Play");
    AddButton(w, column, "ShopButton", "Shop");
    AddButton(w, column, "OptionsButton", "Опции");
    Button* locked = AddButton(w, column, "LockedButton", "Locked");
    // Neither a pointer click nor Press() raises onClick on a button in this state.
    locked->SetInteractable(false);

    Object* clicks = Child(w, canvasObject, "ClickCount");
    // The column reaches 150 units below the middle; this 32-high line centred at -180 starts at
    // -164, leaving a gap of 14.
    Rect(clicks, glm::vec2(0.0f, 0.5f), glm::vec2(0.0f, 0.5f), glm::vec2(40.0f, -180.0f), glm::vec2(240.0f, 32.0f),
         glm::vec2(0.0f, 0.5f));
    auto* clickText = clicks->AddComponent<Text>();
    clickText->SetText("Clicks: 0");
    clickText->SetFontSize(22);

    // Toggle and slider with their labels in the middle.
    Object* toggleObject = Child(w, canvasObject, "MusicToggle");
    Rect(toggleObject, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(-60.0f, 60.0f), glm::vec2(48.0f, 48.0f));
    AddImage(toggleObject, "rounded_rect", glm::vec4(0.9f), ImageType::Sliced);
    auto* toggle = toggleObject->AddComponent<Toggle>();
    Object* check = Child(w, toggleObject, "Checkmark");
    Rect(check, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(32.0f, 32.0f));
    toggle->SetCheckmark(AddImage(check, "star", glm::vec4(0.1f, 0.6f, 0.2f, 1.0f)));
    toggle->SetIsOnWithoutNotify(true);
    Object* toggleLabel = Child(w, canvasObject, "MusicLabel");
    // The toggle box ends at x = -36 and this 200-wide label, centred at 80, starts at -20, which
    // leaves 16 between them.
    Rect(toggleLabel, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(80.0f, 60.0f), glm::vec2(200.0f, 40.0f));
    auto* toggleText = toggleLabel->AddComponent<Text>();
    toggleText->SetFontSize(24);
    toggleText->SetAlignment(TextAnchor::MiddleLeft);

    Object* sliderObject = Child(w, canvasObject, "VolumeSlider");
    Rect(sliderObject, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f, -20.0f), glm::vec2(320.0f, 24.0f));
    AddImage(sliderObject, "rounded_rect", glm::vec4(0.3f, 0.3f, 0.35f, 1.0f), ImageType::Sliced);
    auto* slider = sliderObject->AddComponent<Slider>();
    Object* fillArea = Child(w, sliderObject, "FillArea");
    // Fill and handle share this full-size parent, so their anchors measure along the same track.
    Rect(fillArea, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f));
    Object* fill = Child(w, fillArea, "Fill");
    auto* fillRect = Rect(fill, glm::vec2(0.0f), glm::vec2(1.0f), glm::vec2(0.0f), glm::vec2(0.0f));
    AddImage(fill, "rounded_rect", glm::vec4(0.95f, 0.75f, 0.2f, 1.0f), ImageType::Sliced)->SetRaycastTarget(false);
    Object* handle = Child(w, fillArea, "Handle");
    // Anchored to the left edge over the full height: 36 wide and 12 more than the 24-high slider,
    // so the circle is 36 by 36.
    auto* handleRect = Rect(handle, glm::vec2(0.0f), glm::vec2(0.0f, 1.0f), glm::vec2(0.0f), glm::vec2(36.0f, 12.0f));
    AddImage(handle, "circle", glm::vec4(1.0f));
    slider->SetFillRect(fillRect);
    slider->SetHandleRect(handleRect);
    slider->SetValueWithoutNotify(0.5f);
    Object* sliderLabel = Child(w, canvasObject, "VolumeLabel");
    Rect(sliderLabel, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f, -60.0f), glm::vec2(320.0f, 36.0f));
    auto* sliderText = sliderLabel->AddComponent<Text>();
    sliderText->SetFontSize(22);
    sliderText->SetAlignment(TextAnchor::MiddleCenter);

    // The generated shapes in a row along the bottom.
    Object* shapes = Child(w, canvasObject, "Shapes");
    // Stretched along the bottom with a width of -80: on a 1280-unit canvas the row is 1200 wide,
    // with 40 free on each side. Eight shapes of 64 and seven gaps of 16 take 624.
    Rect(shapes, glm::vec2(0.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 30.0f), glm::vec2(-80.0f, 72.0f),
         glm::vec2(0.5f, 0.0f));
    auto* row = shapes->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(16.0f);
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    // Each entry serves as sprite name and object name and pairs with the colour at the same
    // index; the loop's 8 and the 7 that picks the sliced shape depend on this length and order.
    const char* names[] = {"circle", "ring", "star", "arrow", "heart", "coin", "lock", "rounded_rect"};
    const glm::vec4 colors[] = {{1, 1, 1, 1}, {0.4f, 0.8f, 1, 1}, {1, 0.85f, 0.2f, 1}, {0.5f, 1, 0.5f, 1},
                                {1, 0.3f, 0.35f, 1}, {1, 0.8f, 0.1f, 1}, {0.8f, 0.8f, 0.85f, 1}, {0.6f, 0.4f, 1, 1}};
    for (int i = 0; i < 8; ++i) {
        Object* s = Child(w, shapes, names[i]);
        Rect(s, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(64.0f));
        AddImage(s, names[i], colors[i], i == 7 ? ImageType::Sliced : ImageType::Simple);
    }

    // Fills: a progress bar and a radial sweep, on the right.
    Object* bar = Child(w, canvasObject, "ProgressBar");
    Rect(bar, glm::vec2(1.0f, 0.5f), glm::vec2(1.0f, 0.5f), glm::vec2(-40.0f, 150.0f), glm::vec2(260.0f, 20.0f),
         glm::vec2(1.0f, 0.5f));
    auto* barImage = AddImage(bar, nullptr, glm::vec4(0.3f, 0.9f, 0.4f, 1.0f), ImageType::Filled);
    barImage->SetFillMethod(FillMethod::Horizontal);
    barImage->SetFillAmount(0.6f);
    Object* radial = Child(w, canvasObject, "RadialFill");
    Rect(radial, glm::vec2(1.0f, 0.5f), glm::vec2(1.0f, 0.5f), glm::vec2(-40.0f, 50.0f), glm::vec2(80.0f, 80.0f),
         glm::vec2(1.0f, 0.5f));
    auto* radialImage = AddImage(radial, "circle", glm::vec4(0.9f, 0.5f, 0.2f, 1.0f), ImageType::Filled);
    radialImage->SetFillMethod(FillMethod::Radial360);
    radialImage->SetFillOrigin(FillOrigin::RadialTop);
    // Three quarters of a turn, 270 degrees, measured from the top.
    radialImage->SetFillAmount(0.75f);

    // A grid of tiles, as the level select lays them out.
    Object* grid = Child(w, canvasObject, "Tiles");
    Rect(grid, glm::vec2(1.0f, 0.5f), glm::vec2(1.0f, 0.5f), glm::vec2(-40.0f, -110.0f), glm::vec2(260.0f, 200.0f),
         glm::vec2(1.0f, 0.5f));
    auto* gridLayout = grid->AddComponent<GridLayoutGroup>();
    // Four columns need 4 × 56 + 3 × 8 = 248 of the 260 units; twelve tiles make three rows, 184
    // of the 200.
    gridLayout->SetCellSize(glm::vec2(56.0f));
    gridLayout->SetSpacing(glm::vec2(8.0f));
    gridLayout->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 4);
    for (int i = 1; i <= 12; ++i) {
        Object* tile = Child(w, grid, "Tile");
        Rect(tile, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.0f), glm::vec2(56.0f));
        AddImage(tile, "rounded_rect", glm::vec4(0.25f, 0.3f, 0.45f, 1.0f), ImageType::Sliced);
        tile->AddComponent<Button>();
        AddLabel(w, tile, std::to_string(i), 22);
    }

    // Added once all the widgets exist. The refs are assigned after AddComponent, so OnCreate has
    // to run later than that call.
    auto* labels = canvasObject->AddComponent<DevUiLabels>();
    labels->clicks = clickText;
    labels->toggle = toggleText;
    labels->slider = sliderText;
    labels->button = play;
    labels->toggleWidget = toggle;
    labels->sliderWidget = slider;
}

}  // namespace

void RegisterDevUiScene(World& world) { world.Scenes().Register(kDevUiSceneName, &Build); }

}  // namespace engine::ui
