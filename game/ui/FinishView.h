#pragma once
// The finish screen. It opens on GameManager.OnFinish, plays the win music and shows the finish
// record: kills "{0}/{1}", time "{0}s/{1}s" (whole seconds, truncated), coins "{0}$" and the
// first `stars` star objects. Labels are rewritten on every Open, even when already open.
//
// The bonus, once per screen: the bonus button stops the arrow of `bonusScale` and locks
// `buttons`; a second of scaled time later a rewarded video is asked for and the buttons unlock
// at once. A completed video credits (factor − 1) × the record's coins, truncated, and appends
// " x <factor>" (the culture's general number format) to the coins label; OnAdGetBonus follows
// every completion, watched or not. A completion arriving after the screen is gone still credits
// and notifies, but writes no label.
#include "engine/audio/ClipCodec.h"
#include "engine/core/Notification.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/data/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/GameFinishData.h"
#include "game/ui/BonusScale.h"
#include "game/ui/View.h"

#include <vector>

namespace game::ui {

class FinishView final : public View {
public:
    static engine::Notification<>& OnAdGetBonus();

    engine::audio::ClipRef winMusic;
    engine::Ref<engine::ui::Text> entityStatText;
    engine::Ref<engine::ui::Text> gameTimeStatText;
    engine::Ref<engine::ui::Text> coinsStatText;
    std::vector<engine::Ref<engine::Object>> stars;
    engine::Ref<BonusScale> bonusScale;
    engine::Ref<engine::ui::Button> bonusButton;
    std::vector<engine::Ref<engine::ui::Button>> buttons;

    static flow::GameFinishData FinishData();

    void OnStart() override;
    void Open() override;
    void OnClick_BonusAd();
    void OnDestroy() override;

    static void Describe(engine::data::Fields<FinishView>& f);

private:
    engine::Routine BonusRoutine();
    static void OnBonusAdComplete(engine::Ref<FinishView> view, float factor, std::int32_t coins, bool complete);
    void OpenOnFinish() { Open(); }
    bool _subscribed = false;
};

}  // namespace game::ui
