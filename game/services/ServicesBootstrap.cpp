#include "game/services/ServicesBootstrap.h"

#include "engine/core/Culture.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/core/RemoteConfigManager.h"

namespace game::services {
using engine::services::ConfigOrigin;
using engine::services::ServiceCall;

engine::services::AttributeRecord ServicesBootstrap::userAttributes::ToRecord() const {
    return {{"expansionFlag", expansionFlag}};
}

engine::services::AttributeRecord ServicesBootstrap::appAttributes::ToRecord() const {
    // The appVersion key is sent even when there is no version; it then carries a default-built
    // ServiceValue.
    return {{"level", level},
            {"score", score},
            {"appVersion", appVersion ? engine::services::ServiceValue(*appVersion) : engine::services::ServiceValue()}};
}

void ServicesBootstrap::Init() { StartRoutine(StartServices()); }

engine::Routine ServicesBootstrap::StartServices() {
    // Counted down however the routine ends: finished, stopped early, or destroyed with its object.
    struct Under {
        Under() { ++s_running; }
        ~Under() { --s_running; }
        // A copy would count down without having counted up, so copying is barred.
        Under(const Under&) = delete;
        Under& operator=(const Under&) = delete;
    } under;
    auto& config = engine::services::Services::RemoteConfig();
    ServiceCall connection = config.CheckConnection();
    co_await connection.Wait();
    // Without a connection, core and sign-in are skipped and control goes straight to the
    // subscription and fetch. With one, a failure in either step ends the routine before anything
    // is subscribed or fetched.
    if (connection.Succeeded()) {
        ServiceCall core = config.InitializeCore();
        co_await core.Wait();
        if (!core.Succeeded()) {
            engine::Log().error("Services start-up stopped: {}", core.Error());
            co_return;
        }
        // A session that is already signed in is kept; only a missing one leads to an anonymous
        // sign-in.
        if (!config.IsSignedIn()) {
            ServiceCall signIn = config.SignInAnonymously();
            co_await signIn.Wait();
            if (!signIn.Succeeded()) {
                engine::Log().error("Services start-up stopped: {}", signIn.Error());
                co_return;
            }
        }
    }
    // Subscribing has to come before Fetch, so that the answer cannot arrive with no one
    // listening. The subscription is kept in a member because it must last beyond this routine.
    _fetchCompleted =
        engine::Subscription::Make<&ServicesBootstrap::ApplyRemoteSettings>(config.OnFetchCompleted(), this);
    ServiceCall fetch = config.Fetch(userAttributes{}.ToRecord(), appAttributes{}.ToRecord());
    co_await fetch.Wait();
    // Only the error is handled here.
    if (!fetch.Succeeded()) engine::Log().error("Services start-up stopped: {}", fetch.Error());
}

void ServicesBootstrap::ApplyRemoteSettings(const engine::services::ConfigResponse& response) {
    auto& log = engine::Log();
    switch (response.origin) {
        case ConfigOrigin::Default:
            log.info("No settings loaded this session; using default values.");
            return;
        case ConfigOrigin::Cached:
            log.info("No settings loaded this session; using cached values from a previous session.");
            // The line above is the platform's wording; what the game does with a cached answer is this.
            log.info("Remote configuration: the cached values are not applied; only settings loaded this session change "
                     "the six values.");
            return;
        case ConfigOrigin::Remote:
            break;
        default:
            return;
    }
    log.info("New settings loaded this session; update values accordingly.");
    const auto& config = engine::services::Services::RemoteConfig();
    core::RemoteConfigManager::ad_mode_inter = config.GetInt("ad_mode_inter", 0);
    core::RemoteConfigManager::ad_mode_game_finish = config.GetBool("ad_mode_game_finish", false);
    core::RemoteConfigManager::ad_mode_player_dead = config.GetBool("ad_mode_player_dead", false);
    core::RemoteConfigManager::ad_mode_foot_random_counting = config.GetBool("ad_mode_foot_random_counting", false);
    core::RemoteConfigManager::shop_foot_price_factor =
        core::RemoteConfigManager::CapFactor("shop_foot_price_factor", config.GetFloat("shop_foot_price_factor", 0.0f));
    core::RemoteConfigManager::game_complete_level_prize_factor = core::RemoteConfigManager::CapFactor(
        "game_complete_level_prize_factor", config.GetFloat("game_complete_level_prize_factor", 0.0f));

    const auto flag = [](bool v) { return v ? "True" : "False"; };
    log.info("ad_mode_inter - {}", std::int32_t{core::RemoteConfigManager::ad_mode_inter});
    log.info("ad_mode_game_finish - {}", flag(core::RemoteConfigManager::ad_mode_game_finish));
    log.info("ad_mode_player_dead - {}", flag(core::RemoteConfigManager::ad_mode_player_dead));
    log.info("ad_mode_foot_random_counting - {}", flag(core::RemoteConfigManager::ad_mode_foot_random_counting));
    log.info("shop_foot_price_factor - {}", engine::FormatFloat(core::RemoteConfigManager::shop_foot_price_factor));
    log.info("game_complete_level_prize_factor - {}",
             engine::FormatFloat(core::RemoteConfigManager::game_complete_level_prize_factor));
}

}  // namespace game::services
