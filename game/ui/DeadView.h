#pragma once
// The death screen: opens at every death of the scene's player (with the death music) and closes
// at every resurrection; its resurrect button asks for a rewarded video that brings the player
// back. Without a player in the scene it never opens.
#include "engine/audio/ClipCodec.h"
#include "engine/core/Ref.h"
#include "engine/data/Fields.h"
#include "game/player/Player.h"
#include "game/ui/View.h"

namespace game::ui {

class DeadView final : public View {
public:
    engine::audio::ClipRef deadMusic;

    void OnStart() override;
    void Open() override;
    void OnClick_ResurrectAd();
    void OnDestroy() override;

    static void Describe(engine::data::Fields<DeadView>& f);

private:
    engine::Ref<player::Player> _player;
};

}  // namespace game::ui
