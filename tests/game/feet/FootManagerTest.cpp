// The catalogue against an in-memory store: start ownership, the current foot across runs, random
// unlocks per tier for coins and for rewarded videos with the shared counter, and the refusals.
#include "engine/data/Assets.h"
#include "engine/data/ContentError.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/Services.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "game/feet/ContentTypes.h"
#include "game/feet/FootManager.h"
#include "game/flow/BalanceManager.h"
#include "game/core/RemoteConfigManager.h"
#include "tests/support/KilledAtEachWrite.h"
#include "tests/support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using game::feet::FootData;
using game::feet::FootManager;
using game::feet::FootRef;
using game::feet::FootTierType;
using game::flow::BalanceManager;
using game::core::RemoteConfigManager;
using testing::HasSubstr;

namespace {

// Builds a record in code instead of loading it. The ID also forms the store key: "boot" is saved
// under "boot_IsOpened".
FootRef MakeFoot(const char* id, FootTierType tier, bool startOpened = false) {
    auto f = std::make_shared<FootData>();
    f->ID = id;
    f->Type = tier;
    f->IsStartOpened = startOpened;
    return f;
}

// Every notification of the manager, in the order raised.
struct Journal {
    std::vector<std::string> lines;
    void Given(const FootRef& f) { lines.push_back("given " + f->ID); }
    void Current() { lines.push_back("current"); }
    // Records the counter at the moment of the event, so a count followed by a reset shows as two
    // separate lines.
    void Count() { lines.push_back("count " + std::to_string(FootManager::AdShowCount())); }
    void AdRandom() { lines.push_back("ad"); }
};

// Six feet in three tiers: Common has three with the sneaker owned from the start, Rare has two
// and Legendary one. The tests rely on these indices: foots[1] and [2] are the closed Common ones,
// [3] and [4] Rare, [5] Legendary.
class Feet : public ::testing::Test {
protected:
    void SetUp() override {
        foots = {MakeFoot("sneaker", FootTierType::Common, true), MakeFoot("boot", FootTierType::Common),
                 MakeFoot("sock", FootTierType::Common), MakeFoot("cleat", FootTierType::Rare),
                 MakeFoot("skate", FootTierType::Rare), MakeFoot("rocket", FootTierType::Legendary)};
        FootManager::Init(foots);
        FootManager::OnGiven().Add<&Journal::Given>(&journal);
        FootManager::OnChangedCurrent().Add<&Journal::Current>(&journal);
        FootManager::OnChangedAdShowCount().Add<&Journal::Count>(&journal);
        FootManager::OnAdRandom().Add<&Journal::AdRandom>(&journal);
    }
    // A rewarded video for the tier, watched or not, delivered as the service would.
    void Ad(FootTierType tier, bool watched) {
        // The script has to be set before the request, because it decides how this video ends.
        ads.ScriptRewarded({watched});
        FootManager::OpenRandomByAd(tier);
        w.Step();  // the answer comes on a later frame
        // The ad service posts its answer to the queue, so nothing reaches FootManager until this
        // call.
        queue.Pump();
    }
    std::vector<std::string> Owned() const {
        std::vector<std::string> ids;
        for (const FootRef& f : foots)
            if (f->IsOpened()) ids.push_back(f->ID);
        return ids;
    }

    test::TestWorld w;
    // Scope makes this the current store, so tests can plant a key and read back what the game
    // code saved.
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    engine::services::MainThreadQueue queue;
    engine::services::testing::ScriptedAds ads{queue};
    engine::services::Services::Scope services{nullptr, nullptr, &ads};
    // FootManager keeps referring to this very list after Init, so it must stay alive while the
    // manager is used.
    std::vector<FootRef> foots;
    Journal journal;
};

TEST_F(Feet, FreshInstallOwnsTheStartFootAndWritesNothingUntilAChange) {
    EXPECT_EQ(&FootManager::Foots(), &foots) << "the storage's own list";
    EXPECT_EQ(FootManager::CurrentFoot(), foots[0]);
    EXPECT_EQ(Owned(), std::vector<std::string>{"sneaker"});
    EXPECT_EQ(FootManager::GetOpenedFoots(FootTierType::Common).size(), 1u);
    EXPECT_EQ(FootManager::GetClosedFoots(FootTierType::Common).size(), 2u);
    EXPECT_EQ(FootManager::GetFoots(FootTierType::Rare), (std::vector<FootRef>{foots[3], foots[4]}));
    EXPECT_EQ(store.Size(), 0u) << "reading ownership and the current foot writes nothing";
    EXPECT_TRUE(journal.lines.empty());

    // The first foot is current on a fresh install even when it is not owned.
    std::vector<FootRef> closedFirst = {MakeFoot("hoof", FootTierType::Legendary), foots[0]};
    // A second Init replaces the catalogue; the Legendary foot in front is closed, yet with no
    // stored choice the first entry wins.
    FootManager::Init(closedFirst);
    EXPECT_EQ(FootManager::CurrentFoot(), closedFirst[0]);

    int changed = 0;
    struct Count {
        int* n;
        void On() { ++*n; }
    } count{&changed};
    foots[1]->OnChanged().Add<&Count::On>(&count);
    foots[1]->SetIsOpened(true);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store.GetInt("boot_IsOpened", -1), 1);
    EXPECT_EQ(changed, 1);
    store.SetInt("boot_IsOpened", 2);  // any value above 0 reads as owned
    EXPECT_TRUE(foots[1]->IsOpened());
    // The sneaker has IsStartOpened set, but that default counts only while no flag is stored.
    store.SetInt("sneaker_IsOpened", 0);
    EXPECT_FALSE(foots[0]->IsOpened()) << "the stored flag wins over the start default";
    // count is a local and foots[1] outlives it, so the handler is removed before the test
    // returns.
    foots[1]->OnChanged().Remove<&Count::On>(&count);
}

TEST_F(Feet, SelectionPersistsAcrossRunsAndOnlyOwnedFeetAreSelected) {
    FootManager::Select(foots[1]);  // closed
    EXPECT_EQ(FootManager::CurrentFoot(), foots[0]);
    EXPECT_FALSE(store.HasKey("CURRENT_FOOT"));
    EXPECT_TRUE(journal.lines.empty());

    FootManager::Select(foots[0]);  // the current one again: rewritten and raised
    EXPECT_EQ(store.GetString("CURRENT_FOOT"), "sneaker");
    EXPECT_EQ(journal.lines, std::vector<std::string>{"current"});

    foots[4]->SetIsOpened(true);
    FootManager::Select(foots[4]);
    EXPECT_EQ(FootManager::CurrentFoot(), foots[4]);
    EXPECT_EQ(store.GetString("CURRENT_FOOT"), "skate");

    // The next run: a new catalogue of the same records picks the stored foot.
    test::TestWorld next;
    std::vector<FootRef> again = foots;
    FootManager::Init(again);
    EXPECT_EQ(FootManager::CurrentFoot(), foots[4]);
    FootRef found;
    EXPECT_TRUE(FootManager::TryGetFoot("skate", found));
    EXPECT_EQ(found, foots[4]);
    EXPECT_FALSE(FootManager::TryGetFoot("Skate", found)) << "ordinal comparison";
    // A failed lookup also clears the output, so the earlier skate does not linger in found.
    EXPECT_EQ(found, nullptr);

    // A stored foot that left the catalogue: the first foot, and the stale value stays.
    store.SetString("CURRENT_FOOT", "retired");
    FootManager::Init(again);
    EXPECT_EQ(FootManager::CurrentFoot(), foots[0]);
    EXPECT_EQ(store.GetString("CURRENT_FOOT"), "retired");
}

TEST_F(Feet, RandomOpenAndBuyStayInTheTierAndRefuseWhenCompleteOrShort) {
    // Two closed feet are in the tier, so the draw order is random but the result after two calls
    // is fixed and the third has nothing left.
    EXPECT_TRUE(FootManager::TryOpenRandom(FootTierType::Rare));
    EXPECT_TRUE(FootManager::TryOpenRandom(FootTierType::Rare));
    EXPECT_FALSE(FootManager::TryOpenRandom(FootTierType::Rare)) << "the tier is complete";
    EXPECT_FALSE(FootManager::CanOpenRandom(FootTierType::Rare));
    EXPECT_EQ(Owned(), (std::vector<std::string>{"sneaker", "cleat", "skate"}));
    EXPECT_EQ(journal.lines.size(), 2u);
    EXPECT_EQ(FootManager::CurrentFoot(), foots[0]) << "opening does not select";

    BalanceManager::SetCoins(150);
    EXPECT_FALSE(FootManager::TryBuyRandom(600, FootTierType::Legendary)) << "short of coins";
    EXPECT_EQ(BalanceManager::Coins(), 150);
    EXPECT_FALSE(foots[5]->IsOpened());
    EXPECT_FALSE(FootManager::TryBuyRandom(100, FootTierType::Rare)) << "nothing left to buy";
    EXPECT_EQ(BalanceManager::Coins(), 150);

    EXPECT_TRUE(FootManager::TryBuyRandom(100, FootTierType::Common));
    EXPECT_EQ(BalanceManager::Coins(), 50);
    // A price below zero costs nothing and credits nothing; the lowest int cannot be negated.
    EXPECT_TRUE(FootManager::TryBuyRandom(std::numeric_limits<std::int32_t>::min(), FootTierType::Common));
    EXPECT_EQ(BalanceManager::Coins(), 50);
    // The paid draw took boot or sock and the second draw the other one, so the list is the same
    // either way.
    EXPECT_EQ(Owned(), (std::vector<std::string>{"sneaker", "boot", "sock", "cleat", "skate"}));
}

TEST_F(Feet, RewardedVideosCountTowardsTheTierOnOneSharedCounter) {
    struct Step {
        FootTierType tier;
        bool watched;
        int countAfter;
        std::size_t ownedAfter;
    };
    // Each watched video adds one to the counter, which is then compared with the tier's own
    // count: 3 for Legendary, 2 for Rare, 1 for Common. Reaching it opens a foot and sets the
    // counter to 0. In the fourth row the counter goes from 2 to 3, past Rare's 2, so a test for
    // equality would miss it. ownedAfter includes the sneaker.
    const Step steps[] = {
        {FootTierType::Legendary, true, 1, 1},  // 1 of 3
        {FootTierType::Legendary, false, 1, 1},  // closed early: nothing at all
        {FootTierType::Legendary, true, 2, 1},  // 2 of 3
        {FootTierType::Rare, true, 0, 2},  // 2 left by Legendary reach Rare's 2 at once
        {FootTierType::Rare, true, 1, 2},
        {FootTierType::Common, true, 0, 3},  // Common's count is 1: opens and resets the shared counter
        {FootTierType::Legendary, true, 1, 3},
        {FootTierType::Legendary, true, 2, 3},
        {FootTierType::Legendary, true, 0, 4},
    };
    int i = 0;
    for (const Step& s : steps) {
        Ad(s.tier, s.watched);
        EXPECT_EQ(FootManager::AdShowCount(), s.countAfter) << "step " << i;
        EXPECT_EQ(Owned().size(), s.ownedAfter) << "step " << i;
        ++i;
    }
    EXPECT_TRUE(foots[5]->IsOpened());
    EXPECT_EQ(store.GetInt("AD_SHOW_RANDOM_COUNT", -1), 0);
    EXPECT_EQ(ads.RewardedRequests(), 9);

    // The reset is raised too, and the gift comes before the advertisement's notification.
    journal.lines.clear();
    // One below Rare's count, so the next video reaches 2, resets to 0 and gives the last Rare
    // foot.
    store.SetInt("AD_SHOW_RANDOM_COUNT", 1);
    const auto lastRare = FootManager::GetClosedFoots(FootTierType::Rare);
    ASSERT_EQ(lastRare.size(), 1u);
    Ad(FootTierType::Rare, true);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"count 2", "count 0", "given " + lastRare[0]->ID, "ad"}));

    // Nothing closed in the tier: no video is shown at all.
    Ad(FootTierType::Legendary, true);
    // Nine from the table and one for Rare; the Legendary request added none.
    EXPECT_EQ(ads.RewardedRequests(), 10);
}

TEST_F(Feet, WithCountingOffEveryWatchedVideoOpensAndTheCounterStays) {
    RemoteConfigManager::ad_mode_foot_random_counting = false;
    // A value that must survive: with counting off the counter is neither raised nor reset, even
    // by the videos that open a foot.
    store.SetInt("AD_SHOW_RANDOM_COUNT", 2);
    Ad(FootTierType::Legendary, true);
    Ad(FootTierType::Rare, true);
    Ad(FootTierType::Rare, false);
    EXPECT_EQ(Owned().size(), 3u);
    EXPECT_TRUE(foots[5]->IsOpened());
    EXPECT_EQ(FootManager::GetOpenedFoots(FootTierType::Rare).size(), 1u);
    EXPECT_EQ(FootManager::AdShowCount(), 2);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "ad"), 2);
}

TEST_F(Feet, AVideoThatCompletesAfterTheTierFilledStillCountsAndNotifies) {
    ads.ScriptRewarded({true});
    FootManager::OpenRandomByAd(FootTierType::Common);
    // Both closed Common feet are opened while the video is still pending. The request was
    // accepted earlier, so the answer now finds nothing to give.
    foots[1]->SetIsOpened(true);
    foots[2]->SetIsOpened(true);
    journal.lines.clear();
    w.Step();
    queue.Pump();
    // Common needs one video, so the counter goes to 1 and back to 0. No "given" line appears, but
    // the watched video is still announced.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"count 1", "count 0", "ad"}));

    // A counter left at the top of the int range saturates instead of wrapping negative.
    store.SetInt("AD_SHOW_RANDOM_COUNT", std::numeric_limits<std::int32_t>::max());
    Ad(FootTierType::Legendary, true);
    // A wrapped counter would be far below Legendary's 3 and open nothing; held at the maximum it
    // passes, opens the rocket and resets.
    EXPECT_EQ(FootManager::AdShowCount(), 0);
    EXPECT_TRUE(foots[5]->IsOpened());
}

TEST_F(Feet, AnEmptyCatalogueHasNoCurrentFootAndRefusesEveryUnlock) {
    std::vector<FootRef> none;
    store.SetString("CURRENT_FOOT", "sneaker");
    // The stored ID names a foot that is not in this list, and there is no first entry to fall
    // back on, so the current foot is null.
    FootManager::Init(none);
    EXPECT_EQ(FootManager::CurrentFoot(), nullptr);
    EXPECT_FALSE(FootManager::TryOpenRandom(FootTierType::Common));
    BalanceManager::SetCoins(500);
    EXPECT_FALSE(FootManager::TryBuyRandom(100, FootTierType::Common));
    EXPECT_EQ(BalanceManager::Coins(), 500);
    FootManager::OpenRandomByAd(FootTierType::Common);
    EXPECT_EQ(ads.RewardedRequests(), 0);
}

// A purchase's coins and foot, and a video's counter and the foot it earns, land in the save
// together wherever the process is killed.
TEST_F(Feet, AnUnlockKilledAtAnyOfItsWritesIsSavedWholeOrNotAtAll) {
#ifndef FOOTFALL_FAULT_INJECTION
    // GTEST_SKIP returns from the test, so nothing below runs in such a build.
    GTEST_SKIP() << "needs a build with FOOTFALL_FAULT_INJECTION (the dev preset)";
#endif
    // The sum counts the Rare feet in the save: 1 means exactly one was unlocked, whichever the
    // draw chose.
    const auto rareOwned = [](engine::store::KeyValueStore& s) { return s.GetInt("cleat_IsOpened") + s.GetInt("skate_IsOpened"); };
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* key;  // the value paid: coins or the video counter
        int before, after;
    };
    // Coins go from 100 to 100 - 30 = 70. The video lifts the counter from 1 to 2, which is Rare's
    // count, so it ends at 0.
    const Case cases[] = {
        {"bought for coins", [] { FootManager::TryBuyRandom(30, FootTierType::Rare); }, "Coins", 100, 70},
        {"earned by a video", [this] { Ad(FootTierType::Rare, true); }, "AD_SHOW_RANDOM_COUNT", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int whole = 0;
        const auto runs = test::KilledAtEachWrite(
            [&] {
                engine::store::Store::Current().SetInt(c.key, c.before);
            },
            c.act,
            [&](engine::store::SqliteStore& saved, bool) {
                // The default of -1 keeps a lost key from passing as the counter's valid 0.
                const int paid = saved.GetInt(c.key, -1);
                if (paid == c.after && rareOwned(saved) == 1) {
                    ++whole;
                } else {
                    // Anything short of the whole result must look untouched: coins gone without a
                    // foot, or a foot without payment, fails here.
                    EXPECT_EQ(paid, c.before);
                    EXPECT_EQ(rareOwned(saved), 0);
                }
            });
        EXPECT_TRUE(runs.finished);
        // An unlock writes at least the payment and the ownership flag, so fewer than two kills
        // would mean that the gap between them was not tried.
        EXPECT_GE(runs.killed, 2);
        EXPECT_EQ(whole, 1);
    }
}

TEST(FootPrice, TruncatedWideAndHeldInRange) {
    struct Case {
        std::int32_t base;
        float factor;
        std::int32_t price;
    };
    // Fractions are cut, not rounded: 100 x 0.999 = 99.9 gives 99. A negative product and NaN give
    // 0, and 600 x 1e9 is held at the largest int. Converting a float outside the int range is
    // undefined in C++, so the limits have to be applied before the cast.
    const Case cases[] = {
        {100, 1.0f, 100}, {250, 1.5f, 375}, {100, 0.999f, 99}, {600, 0.0f, 0},
        {100, -1.0f, 0}, {100, std::nanf(""), 0}, {600, 1e9f, std::numeric_limits<std::int32_t>::max()},
        {std::numeric_limits<std::int32_t>::max(), 2.0f, std::numeric_limits<std::int32_t>::max()},
        {100, std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case& c : cases) EXPECT_EQ(FootManager::GetPrice(c.base, c.factor), c.price) << c.base << " x " << c.factor;
}

TEST(FootContent, RecordsLoadAndUnplayableCataloguesAreRefusedWhereTheyAreWritten) {
    engine::data::TypeRegistry types;
    engine::RegisterEngineTypes(types);
    game::feet::RegisterContentTypes(types);
    auto files = std::make_shared<engine::data::MemoryFileSource>();
    files->Set("templates/leg.json", R"({"name": "Leg", "components": [{"$type": "SkinnedMeshRenderer", "sharedMesh": {"leg": {}}}]})");
    files->Set("templates/box.json", R"({"name": "Box", "components": [{"$type": "MeshFilter", "mesh": {"primitive": "box"}}]})");
    files->Set("feet/boot.json", R"({"$type": "FootData", "ID": "boot", "Type": "Rare", "Template": "templates/leg.json",
        "DamageInfo": {"Damage": 2, "Force": 8, "ForceMode": "Impulse"}})");
    files->Set("feet/boot2.json", R"({"$type": "FootData", "ID": "boot", "Template": "templates/leg.json"})");
    files->Set("feet/nameless.json", R"({"$type": "FootData", "Template": "templates/leg.json"})");
    files->Set("feet/bare.json", R"({"$type": "FootData", "ID": "bare"})");
    files->Set("feet/box.json", R"({"$type": "FootData", "ID": "box", "Template": "templates/box.json"})");
    // Puts a JSON array of record paths into a storage template, so the cases differ in that array
    // alone.
    const auto storage = [](const char* foots) {
        return std::string(R"({"name": "S", "components": [{"$type": "FootStorage", "Foots": )") + foots + "}]}";
    };
    engine::data::Assets assets(files, types);
    const auto boot = assets.Load<FootData>("feet/boot.json");
    EXPECT_EQ(boot->Type, FootTierType::Rare);
    EXPECT_FLOAT_EQ(boot->DamageInfo.Force, 8.0f);
    EXPECT_EQ(boot->DamageInfo.ForceMode, engine::physics::ForceMode::Impulse);
    EXPECT_FLOAT_EQ(boot->Distance, 2.0f) << "the declared default reach";
    files->Set("templates/storage.json", storage(R"(["feet/boot.json"])"));
    EXPECT_NO_THROW(assets.LoadTemplate("templates/storage.json"));

    struct Case {
        const char* foots;
        const char* pointer;
        const char* message;
    };
    // The pointer names the place in the storage template, not in the record: an empty list is
    // reported on Foots itself, a bad entry by its index. For the duplicate that is the second
    // one, /1.
    const Case cases[] = {
        {"[]", "/components/0/Foots", "at least one foot"},
        {R"(["feet/boot.json", "feet/boot2.json"])", "/components/0/Foots/1", "'boot' appears twice"},
        {R"(["feet/nameless.json"])", "/components/0/Foots/0", "needs an ID"},
        {R"(["feet/bare.json"])", "/components/0/Foots/0", "no Template"},
        {R"(["feet/box.json"])", "/components/0/Foots/0", "no SkinnedMeshRenderer"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A new path for each case, bad0 to bad4, keeps one case's text from being replaced by the
        // next.
        const std::string path = "templates/bad" + std::to_string(i++) + ".json";
        files->Set(path, storage(c.foots));
        try {
            assets.LoadTemplate(path);
            ADD_FAILURE() << c.foots << " loaded";
        } catch (const engine::data::ContentError& e) {
            // One mistake must give one problem. ASSERT stops here otherwise, since the next lines
            // read Problems()[0].
            ASSERT_EQ(e.Problems().size(), 1u) << e.what();
            EXPECT_EQ(e.Problems()[0].pointer, c.pointer) << c.foots;
            EXPECT_THAT(e.Problems()[0].message, HasSubstr(c.message)) << c.foots;
        }
    }
}

}  // namespace
