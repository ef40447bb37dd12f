// A new world is a new game: what one run leaves in the managers is gone in the next, with no
// reset between them.
#include "game/combat/Damager.h"
#include "game/core/RemoteConfigManager.h"
#include "game/feet/FootManager.h"
#include "game/flow/BalanceManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/options/NullPlatform.h"
#include "game/options/OptionsManager.h"
#include "game/options/PlatformManager.h"
#include "game/player/Player.h"
#include "game/services/AdInstaller.h"
#include "game/services/EventManager.h"
#include "game/ui/FinishView.h"
#include "game/ui/ShopView.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using game::flow::GameManager;
using game::flow::LevelManager;

namespace {

// Checks that static game state starts anew with each TestWorld. A table of probes pairs an action
// that leaves a mark with a test for its absence, and the one test at the end runs the whole table
// over two worlds in turn. Notifications are probed by subscribing a function that counts its
// calls and then raising them, so this counter is shared by all those probes.
int g_calls = 0;
void Called() { ++g_calls; }
// The same counter for OnDamage, whose listeners take an argument.
void CalledWith(const game::combat::DamageInfo&) { ++g_calls; }

// One piece of run state: how a run leaves its mark, and whether a run starts without it.
struct Probe {
    std::string name;
    std::function<void()> dirty;
    std::function<bool()> fresh;
};

// A notification keeps no subscriber of an earlier run: raising it calls nobody.
template <class Raise>
bool Unheard(Raise raise) {
    // Cleared first, since probes run one after another and an earlier one may have counted calls.
    // Only Called and CalledWith are noticed; other subscribers do not change the result.
    g_calls = 0;
    raise();
    return g_calls == 0;
}

// Lives outside the worlds, so the list given to LevelManager is still valid whichever run uses
// it.
std::vector<game::flow::LevelInfo> g_levels(3);

const std::vector<Probe>& Probes() {
    // Built on the first call and reused by both runs. A probe added here needs a dirty step that
    // makes its own fresh test fail, or the last loop of the test reports it.
    static const std::vector<Probe> probes = {
        {"game time", [] { GameManager::SetGameTime(42.0f); }, [] { return GameManager::GameTime() == 0.0f; }},
        {"current level",
         [] {
             LevelManager::Init(g_levels);
             // Position 2, because 0 is also the value of a new run and would leave no mark.
             LevelManager::SetCurrentLevel(g_levels[2]);
         },
         [] { return LevelManager::Levels().empty() && LevelManager::CurrentLevelIndex() == 0; }},
        {"OnRun", [] { GameManager::OnRun().Add(&Called); }, [] { return Unheard([] { GameManager::OnRun().Raise(); }); }},
        {"OnChangedCoins", [] { game::flow::BalanceManager::OnChangedCoins().Add(&Called); },
         [] { return Unheard([] { game::flow::BalanceManager::OnChangedCoins().Raise(); }); }},
        {"OnNextLevel", [] { LevelManager::OnNextLevel().Add(&Called); },
         [] { return Unheard([] { LevelManager::OnNextLevel().Raise(); }); }},
        {"OnPlayerDead", [] { game::player::Player::OnPlayerDead().Add(&Called); },
         [] { return Unheard([] { game::player::Player::OnPlayerDead().Raise(); }); }},
        {"OnDamage", [] { game::combat::Damager::OnDamage().Add(&CalledWith); },
         [] { return Unheard([] { game::combat::Damager::OnDamage().Raise({}); }); }},
        {"OnAdGetBonus", [] { game::ui::FinishView::OnAdGetBonus().Add(&Called); },
         [] { return Unheard([] { game::ui::FinishView::OnAdGetBonus().Raise(); }); }},
        {"OnShopViewOpen", [] { game::ui::ShopView::OnShopViewOpen().Add(&Called); },
         [] { return Unheard([] { game::ui::ShopView::OnShopViewOpen().Raise(); }); }},
        {"OnChangedSoundEnabled", [] { game::options::OptionsManager::OnChangedSoundEnabled().Add(&Called); },
         [] { return Unheard([] { game::options::OptionsManager::OnChangedSoundEnabled().Raise(); }); }},
        {"OnAdRandom", [] { game::feet::FootManager::OnAdRandom().Add(&Called); },
         [] { return Unheard([] { game::feet::FootManager::OnAdRandom().Raise(); }); }},
        {"remote values", [] { game::core::RemoteConfigManager::ad_mode_inter = 4; },
         [] { return game::core::RemoteConfigManager::ad_mode_inter == 0; }},
        {"interstitial count", [] { game::services::AdInstaller::adCallCount = 2; },
         [] { return game::services::AdInstaller::adCallCount == 0; }},
        // Connected once per run: a second run connects its own notifications again.
        {"analytics connected", [] { game::services::EventManager::Init(); },
         [] { return GameManager::OnFinish().Empty(); }},
        {"platform",
         [] { game::options::PlatformManager::SetCurrentPlaftorm(std::make_unique<game::options::NullPlatform>()); },
         [] { return !dynamic_cast<game::options::NullPlatform*>(&game::options::PlatformManager::CurrentPlaftorm()); }},
    };
    return probes;
}

}  // namespace

TEST(FreshRun, TwoWorldsOneAfterTheOtherStartFromTheSameFreshState) {
    for (int run = 0; run < 2; ++run) {
        // Made inside the loop, so the first world is destroyed at the end of its pass, before the
        // second is created.
        test::TestWorld w;
        // All probes are read before any is dirtied, since one probe's mark could show up in
        // another's. The game time set to 42 in run 0 has to read 0 here in run 1.
        for (const Probe& p : Probes()) EXPECT_TRUE(p.fresh()) << p.name << " at the start of run " << run;
        for (const Probe& p : Probes()) p.dirty();
        // Guards the table itself: a probe whose fresh test still succeeds after its dirty step
        // could not detect anything left over from an earlier run.
        for (const Probe& p : Probes()) EXPECT_FALSE(p.fresh()) << p.name << " was not changed by run " << run;
    }
}
