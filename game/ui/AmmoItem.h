#pragma once
// One cartridge picture of the ammunition row; remembers where its picture sat when created,
// since the row's bobbing is added to that height.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "engine/ui/RectTransform.h"

namespace game::ui {

class AmmoItem final : public engine::Component {
public:
    float animationTime = 1.0f;  // authored, not read
    float y = 5.0f;              // authored, not read
    engine::Ref<engine::ui::RectTransform> target;
    float startY = 0.0f;

    void OnCreate() override;

    static void Describe(engine::data::Fields<AmmoItem>& f) {
        f("animationTime", &AmmoItem::animationTime, 1.0f)("y", &AmmoItem::y, 5.0f)("target", &AmmoItem::target)("startY", &AmmoItem::startY);
    }
};

}  // namespace game::ui
