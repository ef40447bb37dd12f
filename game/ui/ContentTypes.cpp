/*
 * Enters the component types of the game's screens in a content type registry, each under a text
 * name, and adds one content check beside them. The single function works on the registry it is
 * handed and keeps no state of its own. A further component needs its header included above and a
 * Register call below.
 */
#include "game/ui/ContentTypes.h"

#include "game/ui/AddCoinsButton.h"
#include "game/ui/AmmoBar.h"
#include "game/ui/AmmoItem.h"
#include "game/ui/BalanceText.h"
#include "game/ui/BonusScale.h"
#include "game/ui/BonusScaleCheck.h"
#include "game/ui/BonusScaleItem.h"
#include "game/ui/DeadView.h"
#include "game/ui/DisableUIInChildrens.h"
#include "game/ui/DynamicResolution.h"
#include "game/ui/FPSFrame.h"
#include "game/ui/FinishView.h"
#include "game/ui/GameView.h"
#include "game/ui/GiftView.h"
#include "game/ui/HealthBar.h"
#include "game/ui/HitBar.h"
#include "game/ui/LanguageButton.h"
#include "game/ui/LevelItem.h"
#include "game/ui/LevelLocationButton.h"
#include "game/ui/LevelView.h"
#include "game/ui/LoadNextLevelButton.h"
#include "game/ui/LocalizationBootstrap.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/MenuView.h"
#include "game/ui/OpenAllLevelsButton.h"
#include "game/ui/PauseButton.h"
#include "game/ui/PauseView.h"
#include "game/ui/RateStarItem.h"
#include "game/ui/RateView.h"
#include "game/ui/RenderScaleButton.h"
#include "game/ui/RestartButton.h"
#include "game/ui/ReviewChecker.h"
#include "game/ui/RewardIsRewardAvailableObserver.h"
#include "game/ui/RewardingGetRandomWeaponButton.h"
#include "game/ui/ScreenModelAnchor.h"
#include "game/ui/ScreenScaleHelper.h"
#include "game/ui/ShopItem.h"
#include "game/ui/ShopView.h"
#include "game/ui/StarFrame.h"
#include "game/ui/StartView.h"
#include "game/ui/ToMenuButton.h"
#include "game/ui/TypeShopButton.h"
#include "game/ui/View.h"

namespace game::ui {

// The C++ type is the template argument and the name is a separate literal. Renaming a class
// therefore leaves its registered name as it was, and content that uses the old name has to be
// considered before the literal is changed too.
void RegisterContentTypes(engine::data::TypeRegistry& r) {
    r.Register<DisableUIInChildrens>("DisableUIInChildrens");
    // The base screen is entered under its own name as well as the screens derived from it, which
    // have entries of their own.
    r.Register<View>("View");
    r.Register<MenuView>("MenuView");
    r.Register<LevelView>("LevelView");
    r.Register<LevelItem>("LevelItem");
    r.Register<StartView>("StartView");
    r.Register<FinishView>("FinishView");
    // The scale and its sectors are separate components: the scale holds references to its items,
    // and each item sits on an object whose rotation marks the sector's start. Hence two entries.
    r.Register<BonusScale>("BonusScale");
    r.Register<BonusScaleItem>("BonusScaleItem");
    r.Register<DeadView>("DeadView");
    r.Register<RateView>("RateView");
    r.Register<RateStarItem>("RateStarItem");
    r.Register<RenderScaleButton>("RenderScaleButton");
    r.Register<ScreenScaleHelper>("ScreenScaleHelper");
    r.Register<DynamicResolution>("DynamicResolution");
    r.Register<FPSFrame>("FPSFrame");
    r.Register<AddCoinsButton>("AddCoinsButton");
    r.Register<OpenAllLevelsButton>("OpenAllLevelsButton");
    r.Register<RewardingGetRandomWeaponButton>("RewardingGetRandomWeaponButton");
    r.Register<LoadNextLevelButton>("LoadNextLevelButton");
    r.Register<PauseButton>("PauseButton");
    r.Register<RestartButton>("RestartButton");
    r.Register<ToMenuButton>("ToMenuButton");
    r.Register<LevelLocationButton>("LevelLocationButton");
    r.Register<LanguageButton>("LanguageButton");
    r.Register<LocalizedText>("LocalizedText");
    r.Register<LocalizationBootstrap>("LocalizationBootstrap");
    // The row likewise refers to its cartridge items as components on other objects, so both types
    // are entered.
    r.Register<AmmoBar>("AmmoBar");
    r.Register<AmmoItem>("AmmoItem");
    r.Register<BalanceText>("BalanceText");
    r.Register<GameView>("GameView");
    r.Register<HealthBar>("HealthBar");
    r.Register<HitBar>("HitBar");
    r.Register<PauseView>("PauseView");
    r.Register<RewardIsRewardAvailableObserver>("RewardIsRewardAvailableObserver");
    r.Register<StarFrame>("StarFrame");
    r.Register<ScreenModelAnchor>("ScreenModelAnchor");
    // Passes the function's address without calling it, so no assets are examined during
    // registration. It belongs with the BonusScale entry: dropping it would leave gaps between
    // sectors unreported by this check.
    r.AddContentCheck(&BonusScaleCheck::Run);
    r.Register<ReviewChecker>("ReviewChecker");
    r.Register<ShopView>("ShopView");
    r.Register<GiftView>("GiftView");
    r.Register<ShopItem>("ShopItem");
    r.Register<TypeShopButton>("TypeShopButton");
}

}  // namespace game::ui
