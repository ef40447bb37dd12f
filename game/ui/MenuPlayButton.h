#pragma once
// Stands in for the level selection until the menus exist: plays the current level (the first
// one on a fresh start) when a button calls Play.
#include "engine/data/Fields.h"
#include "engine/core/Component.h"

namespace game::ui {

class MenuPlayButton final : public engine::Component {
public:
    void Play();

    static void Describe(engine::data::Fields<MenuPlayButton>& f) { f.Method("Play", &MenuPlayButton::Play); }
};

}  // namespace game::ui
