// The shop and gift screens over the real foot catalogue rules: price labels from the remote
// factor (hostile ones included), tier tabs rebuilding the tiles, buying, the counted-video caption
// and the gift screen on every given foot, in both languages.
#include "engine/data/Assets.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicePump.h"
#include "engine/services/Services.h"
#include "engine/services/StringTables.h"
#include "engine/services/testing/ScriptedAds.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/RemoteConfigManager.h"
#include "game/feet/FootManager.h"
#include "game/flow/BalanceManager.h"
#include "game/ui/GiftView.h"
#include "game/ui/ShopItem.h"
#include "game/ui/ShopView.h"
#include "tests/support/GameRandom.h"
#include "tests/support/SourceDir.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using game::feet::FootData;
using game::feet::FootManager;
using game::feet::FootRef;
using game::feet::FootTierType;
using game::ui::GiftView;
using game::ui::ShopItem;
using game::ui::ShopView;
using game::flow::BalanceManager;
using game::core::RemoteConfigManager;

namespace {

// A leg model: one skinned renderer, bound to the stand's rig when worn.
constexpr const char* kModel = R"({"name": "Model", "children": [{"name": "Mesh", "components": [
  {"$type": "SkinnedMeshRenderer", "sharedMesh": {"leg": {}}}]}]})";
// Both the tile and the gift screen name this template by its path, so the one entry in the file
// source serves the two.
constexpr const char* kStand = R"({"name": "Stand", "components": [{"$type": "FootAnimator"}]})";
// Object paths are read from the tile itself: "." is the tile's own object, which carries the
// Image behind iconImage, and Foot, Closed and Current are its children. blackMaterial is the
// material that Black() later looks for on a closed foot's model.
constexpr const char* kTile = R"({"name": "Tile", "components": [{"$type": "RectTransform"}, {"$type": "Image"},
  {"$type": "ShopItem", "iconImage": {"object": ".", "component": "Image"}, "footParent": {"object": "Foot"},
   "closed": {"object": "Closed"}, "current": {"object": "Current"}, "standTemplate": "templates/stand.json",
   "blackMaterial": {"name": "Black", "baseColor": [0, 0, 0, 1]}}],
  "children": [{"name": "Foot"}, {"name": "Closed"}, {"name": "Current"}]})";
// The base prices 100, 150 and 600 and the three tier colours are the numbers the tests calculate
// with, so changing one here changes the expected labels and colours. The Common button states no
// footTierType and relies on the field's default. Outlined() finds a tab by its object name and
// takes its first child as the outline, so Outline has to stay the first child of each button.
constexpr const char* kShop = R"({"name": "Shop", "components": [{"$type": "RectTransform"},
  {"$type": "ShopView", "content": {"object": "Content"}, "shopItemTemplate": "templates/tile.json",
   "parent": {"object": "Content/Grid", "component": "RectTransform"},
   "priceText": {"object": "Content/Price", "component": "Text"}, "getAdRandomText": {"object": "Content/Video", "component": "Text"},
   "commonColor": [0.5, 0.5, 0.5, 1], "rareColor": [0, 0, 1, 1], "legendaryColor": [1, 0.7, 0, 1],
   "commonPrice": 100, "rarePrice": 150, "legendaryPrice": 600,
   "typeShopButtons": [{"object": "Content/Common", "component": "TypeShopButton"},
                       {"object": "Content/Rare", "component": "TypeShopButton"},
                       {"object": "Content/Legendary", "component": "TypeShopButton"}]}],
  "children": [{"name": "Content", "components": [{"$type": "RectTransform"}], "children": [
    {"name": "Grid", "components": [{"$type": "RectTransform"}]},
    {"name": "Price", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]},
    {"name": "Video", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]},
    {"name": "Common", "components": [{"$type": "TypeShopButton", "outline": {"object": "Content/Common/Outline"}}],
     "children": [{"name": "Outline"}]},
    {"name": "Rare", "components": [{"$type": "TypeShopButton", "footTierType": "Rare", "outline": {"object": "Content/Rare/Outline"}}],
     "children": [{"name": "Outline"}]},
    {"name": "Legendary", "components": [{"$type": "TypeShopButton", "footTierType": "Legendary",
     "outline": {"object": "Content/Legendary/Outline"}}], "children": [{"name": "Outline"}]}]}]})";
// Frame and Ribbon are separate images, one reached through frameImage and one through the
// graphics list, so the colour test can show that both routes are tinted.
constexpr const char* kGift = R"({"name": "Gift", "components": [{"$type": "RectTransform"},
  {"$type": "GiftView", "content": {"object": "Content"}, "iconParent": {"object": "Content/Icon"},
   "frameImage": {"object": "Content/Frame", "component": "Image"}, "nameText": {"object": "Content/Name", "component": "Text"},
   "graphics": [{"object": "Content/Ribbon", "component": "Image"}], "standTemplate": "templates/stand.json"}],
  "children": [{"name": "Content", "components": [{"$type": "RectTransform"}], "children": [
    {"name": "Icon"}, {"name": "Frame", "components": [{"$type": "RectTransform"}, {"$type": "Image"}]},
    {"name": "Ribbon", "components": [{"$type": "RectTransform"}, {"$type": "Image"}]},
    {"name": "Name", "components": [{"$type": "RectTransform"}, {"$type": "Text"}]}]}]})";

// Counts openings; the event holds the address of this object, so it has to stay in place while
// subscribed.
struct Opens {
    int n = 0;
    void On() { ++n; }
};

// Fixture with both screens standing in one world over a six-foot catalogue. Members are built in
// the order they are declared, whatever the constructor's list says, and that order matters: the
// store comes before its scope, the queue before the pump and the ads that take it, the ads before
// the services scope that points at them, and the string tables before their scope. Destruction
// runs the other way, so the world goes before the services and the store.
class Shop : public ::testing::Test {
protected:
    Shop() : storeScope(store), services(nullptr, nullptr, &ads) {
        // The templates mix engine types such as RectTransform with game types such as ShopItem,
        // so both registrations come before anything is loaded from them.
        engine::RegisterEngineTypes(types);
        game::RegisterGameTypes(types);
        files->Set("templates/model.json", kModel);
        files->Set("templates/stand.json", kStand);
        files->Set("templates/tile.json", kTile);
        files->Set("templates/shop.json", kShop);
        files->Set("templates/gift.json", kGift);
        assets = std::make_shared<engine::data::Assets>(files, types);
        // The pump works on the same queue the scripted ads were given. Being a system of the
        // world, it runs when the world steps, which is why a video's result is looked for after a
        // step and not straight after the request.
        w.AddSystem(&pump);
    }
    // The catalogue is handed to FootManager before the screens are instantiated, so the shop has
    // feet to build its first tiles from. Tests rely on this: they find three Common tiles without
    // having called Open().
    void SetUp() override {
        test::SeedGameRandom();
        strings.SelectLanguage("en");
        const auto model = assets->LoadTemplate("templates/model.json");
        // Order and tiers are both used below: foots[3] is the cleat and foots[5] the rocket,
        // tiles appear in this order within their tier, and the tiers hold 3, 2 and 1 feet.
        const std::pair<const char*, FootTierType> ids[] = {
            {"sneaker", FootTierType::Common}, {"boot", FootTierType::Common}, {"sock", FootTierType::Common},
            {"cleat", FootTierType::Rare},      {"skate", FootTierType::Rare},  {"rocket", FootTierType::Legendary}};
        for (const auto& [id, tier] : ids) {
            auto f = std::make_shared<FootData>();
            f->ID = id;
            f->Type = tier;
            // The conversion to std::string makes this compare characters; two plain char pointers
            // would compare addresses. The sneaker alone starts opened, and it is also the foot
            // shown as current at the start.
            f->IsStartOpened = std::string(id) == "sneaker";
            f->Template = model;
            foots.push_back(f);
        }
        FootManager::Init(foots);
        shop = assets->LoadTemplate("templates/shop.json")->InstantiateAs<ShopView>(w);
        gift = assets->LoadTemplate("templates/gift.json")->InstantiateAs<GiftView>(w);
        // The gift template names no shop, so the link between the two screens is made here.
        gift->shopView = shop;
        ShopView::OnShopViewOpen().Add<&Opens::On>(&opens);
        w.Step();
    }
    void TearDown() override {
        // The event is reached through the class and not through this shop, so it can outlive the
        // fixture. Leaving the subscription in place would let a later test's opening call into a
        // destroyed counter.
        ShopView::OnShopViewOpen().Remove<&Opens::On>(&opens);
        w.RemoveSystem(&pump);
        // Seeding again returns the shared generator to its starting point, however many draws the
        // test made.
        test::SeedGameRandom();
    }
    // Lists the live tiles in child order. A tile marked for destruction can remain among the
    // children until the world steps, so without the DestroyRequested check a change from Common
    // to Rare could be counted as 3 + 2 = 5 tiles instead of 2.
    std::vector<ShopItem*> Tiles() {
        std::vector<ShopItem*> out;
        for (engine::Transform* t : shop->parent->GetTransform().Children())
            if (!t->GetObject().DestroyRequested())
                if (auto* item = t->GetObject().GetComponent<ShopItem>()) out.push_back(item);
        return out;
    }
    std::string Price() const { return shop->priceText->GetText(); }
    std::string Caption() const { return shop->getAdRandomText->GetText(); }
    // Reads the outline's own active flag, not whether its parents are active. A name that matches
    // no tab also gives false.
    bool Outlined(const char* tab) {
        for (engine::Transform* t : shop->Content()->GetTransform().Children())
            if (t->GetObject().Name() == tab) return t->GetChild(0)->GetObject().ActiveSelf();
        return false;
    }
    // Tells whether the model wears the tile's silhouette material. Child 0 is the Mesh object of
    // kModel, and the materials are compared by identity, not by colour. A tile without a model,
    // renderer or material counts as not black.
    static bool Black(ShopItem& item) {
        engine::Object* model = item.Model();
        if (!model) return false;
        auto* r = model->GetTransform().GetChild(0)->GetObject().GetComponent<engine::render::SkinnedMeshRenderer>();
        return r && r->material && r->material == item.blackMaterial;
    }

    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope;
    engine::services::MainThreadQueue queue;
    engine::services::ServicePump pump{queue};
    engine::services::testing::ScriptedAds ads{queue};
    engine::services::Services::Scope services;
    // These tables are read from the project's content directory, so expected texts such as "WATCH
    // AD" and "Rocket Boot" depend on its entries and not on anything in this fixture.
    engine::services::StringTables strings{test::ContentDir() / "strings"};
    engine::services::Services::LocalizationScope stringsScope{&strings};
    engine::data::TypeRegistry types;
    std::shared_ptr<engine::data::MemoryFileSource> files = std::make_shared<engine::data::MemoryFileSource>();
    std::shared_ptr<engine::data::Assets> assets;
    test::TestWorld w;
    std::vector<FootRef> foots;
    // Both point to components that live in the world, so the fixture does not delete them.
    ShopView* shop = nullptr;
    GiftView* gift = nullptr;
    Opens opens;
};

TEST_F(Shop, PriceLabelsAreTheBasePriceTimesTheRemoteFactorAndNeverACredit) {
    struct Case {
        float factor;
        FootTierType tier;
        const char* label;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The label is a whole number of coins: 150 * 1.5 gives 225, and 100 * 0.333 gives 33.
    // Negative and NaN factors end at 0, while 600 * 1e30 is held at the largest 32-bit value
    // instead of wrapping round to a negative price.
    for (const Case c : {Case{1.0f, FootTierType::Common, "100$"}, Case{1.5f, FootTierType::Rare, "225$"},
                         Case{0.333f, FootTierType::Common, "33$"}, Case{0.0f, FootTierType::Legendary, "0$"},
                         Case{-2.0f, FootTierType::Rare, "0$"}, Case{nan, FootTierType::Rare, "0$"},
                         Case{1e30f, FootTierType::Legendary, "2147483647$"}}) {
        // The factor is set before the tier is chosen because ChangeType is what refreshes the
        // price label here.
        RemoteConfigManager::shop_foot_price_factor = c.factor;
        shop->ChangeType(c.tier);
        EXPECT_EQ(Price(), c.label) << "factor " << c.factor;
    }
    // A hostile factor makes a purchase free at worst, never a credit.
    RemoteConfigManager::shop_foot_price_factor = -5.0f;
    // Unclamped, 100 * -5 would be a price of -500, and paying it would raise the balance from 10
    // to 510. With the price held at 0 the balance stays at 10 and the purchase still goes
    // through, so the gift screen opens.
    BalanceManager::SetCoins(10);
    shop->ChangeType(FootTierType::Common);
    shop->OnClick_BuyRandom();
    EXPECT_EQ(BalanceManager::Coins(), 10);
    EXPECT_TRUE(gift->IsOpened());
}

TEST_F(Shop, TabsAndOpeningRebuildTheTilesOfTheShownTier) {
    EXPECT_EQ(shop->CurrentTier(), FootTierType::Common);
    EXPECT_EQ(Tiles().size(), 3u);
    EXPECT_TRUE(Outlined("Common"));
    EXPECT_FALSE(Outlined("Rare"));
    const std::vector<ShopItem*> before = Tiles();
    shop->ChangeType(FootTierType::Rare);
    ASSERT_EQ(Tiles().size(), 2u);
    EXPECT_EQ(Tiles()[0]->Foot()->ID, "cleat");
    EXPECT_EQ(Tiles()[1]->Foot()->ID, "skate");
    EXPECT_TRUE(Outlined("Rare"));
    EXPECT_FALSE(Outlined("Common"));
    EXPECT_EQ(Tiles()[0]->iconImage->Color(), glm::vec4(0, 0, 1, 1)) << "tiles take the tier colour";
    // The tiles marked for destruction go during this step. The old pointers are compared by
    // address from here on and must not be dereferenced.
    w.Step();
    for (engine::Transform* t : shop->parent->GetTransform().Children())
        for (ShopItem* old : before) EXPECT_NE(t->GetObject().GetComponent<ShopItem>(), old) << "old tiles are gone";

    shop->Open();
    shop->Open();
    EXPECT_EQ(opens.n, 2) << "every opening counts, also of an open shop";
    // The shop kept the Rare tier through both openings, and two rebuilds in a row still leave two
    // tiles, not four.
    EXPECT_EQ(Tiles().size(), 2u);
    // A tier outside the enum is treated in two ways: its colour falls back to opaque red, while
    // asking for its price throws.
    EXPECT_EQ(shop->GetColor(static_cast<FootTierType>(7)), glm::vec4(1, 0, 0, 1));
    EXPECT_THROW(shop->GetPrice(static_cast<FootTierType>(7)), std::invalid_argument);
}

TEST_F(Shop, BuyingNeedsTheCoinsAndGivesAFootWhoseTileOpensAtOnce) {
    // One coin short of the Common price of 100, the nearest balance that has to be refused.
    BalanceManager::SetCoins(99);
    shop->OnClick_BuyRandom();
    EXPECT_EQ(BalanceManager::Coins(), 99) << "too few coins: nothing taken";
    EXPECT_FALSE(gift->IsOpened()) << "and nothing shown";
    // These pointers are kept across the purchase below on purpose: the tiles on screen have to
    // update in place, without the shop being rebuilt.
    std::vector<ShopItem*> tiles = Tiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_TRUE(tiles[0]->current->ActiveSelf());
    EXPECT_FALSE(tiles[0]->closed->ActiveSelf());
    EXPECT_FALSE(Black(*tiles[0]));
    EXPECT_TRUE(tiles[1]->closed->ActiveSelf());
    EXPECT_TRUE(Black(*tiles[1])) << "a closed foot is a silhouette";

    BalanceManager::SetCoins(250);
    shop->OnClick_BuyRandom();
    // 250 less the Common price of 100.
    EXPECT_EQ(BalanceManager::Coins(), 150);
    ASSERT_TRUE(gift->IsOpened());
    const FootRef given = gift->Foot();
    ASSERT_TRUE(given);
    EXPECT_TRUE(given->IsOpened());
    // The foot is drawn at random, so its tile is found by comparing the foot records; the check
    // holds whichever foot comes out.
    for (ShopItem* t : tiles)
        if (t->Foot() == given) {
            EXPECT_FALSE(t->closed->ActiveSelf()) << "its tile opens at once";
            EXPECT_FALSE(Black(*t));
        }
    gift->OnClick_Select();
    EXPECT_FALSE(gift->IsOpened());
    EXPECT_EQ(FootManager::CurrentFoot(), given);
    // Both sides are booleans, so this demands the mark on the given foot's tile and its absence
    // on the others, including the sneaker that had it before.
    for (ShopItem* t : tiles) EXPECT_EQ(t->current->ActiveSelf(), t->Foot() == given);

    // Only the current foot's model turns, on the open shop.
    shop->Open();
    // Opening rebuilds the tiles, so the earlier pointers are stale and the list has to be taken
    // again.
    tiles = Tiles();
    w.Step(30);
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation at all. Comparing the two booleans
    // checks both directions: the current foot has turned, and the others have not moved.
    for (ShopItem* t : tiles)
        EXPECT_EQ(t->footParent->GetTransform().LocalRotation() != glm::quat(1, 0, 0, 0), t->Foot() == given) << t->Foot()->ID;
    // A closed tile selects nothing.
    for (ShopItem* t : Tiles())
        if (!t->Foot()->IsOpened()) t->OnClick();
    // Of the three Common feet at most two are opened by now, the sneaker and the given one, so
    // the loop above had at least one closed tile to click.
    EXPECT_EQ(FootManager::CurrentFoot(), given);
}

TEST_F(Shop, TheVideoCaptionCountsTowardsRareAndLegendaryFeetWhenCountingIsOn) {
    FootManager::SetAdShowCount(2);
    struct Case {
        bool counting;
        FootTierType tier;
        const char* caption;
    };
    // The second number belongs to the tier and is not the number of its feet: Legendary has one
    // foot here but shows 3, and Rare shows 2. Common shows no count even with counting on, and
    // with counting off Legendary loses its count too.
    for (const Case c : {Case{true, FootTierType::Legendary, "WATCH AD (2/3)"}, Case{true, FootTierType::Rare, "WATCH AD (2/2)"},
                         Case{true, FootTierType::Common, "WATCH AD"}, Case{false, FootTierType::Legendary, "WATCH AD"}}) {
        RemoteConfigManager::ad_mode_foot_random_counting = c.counting;
        shop->ChangeType(c.tier);
        EXPECT_EQ(Caption(), c.caption);
    }
    // The last case of the table left counting off, so it is switched on again.
    RemoteConfigManager::ad_mode_foot_random_counting = true;
    shop->ChangeType(FootTierType::Legendary);
    // Nothing is refreshed by hand here or after the language change below, so the shop has to
    // react to the counter and to the language by itself.
    FootManager::SetAdShowCount(1);
    EXPECT_EQ(Caption(), "WATCH AD (1/3)") << "the count follows the counter";
    strings.SelectLanguage("ru");
    EXPECT_EQ(Caption(), std::string(strings.GetString("AppTable", "ad_random")) + " (1/3)");
    // Guards the check before it: had the Russian entry been the same as the English one, a
    // caption that ignored the switch would have passed.
    EXPECT_NE(Caption(), "WATCH AD (1/3)");
    // No string tables at all: the entry is missing and the caption falls back.
    engine::services::Services::LocalizationScope none{nullptr};
    // The built-in "Ad Random" replaces the missing text alone; the count does not come from the
    // tables and is kept.
    shop->RefreshAdRandomText();
    EXPECT_EQ(Caption(), "Ad Random (1/3)");
}

TEST_F(Shop, TheGiftScreenShowsEveryGivenFootInItsTierColourWithItsLocalisedName) {
    // The foot is opened through the manager without touching the shop, which shows that the gift
    // screen reacts to the opening itself and not to a purchase.
    FootManager::Open(foots[5]);  // rocket, Legendary
    ASSERT_TRUE(gift->IsOpened());
    EXPECT_EQ(gift->nameText->GetText(), "Rocket Boot");
    EXPECT_EQ(gift->frameImage->Color(), glm::vec4(1, 0.7f, 0, 1));
    EXPECT_EQ(gift->graphics[0]->Color(), glm::vec4(1, 0.7f, 0, 1));
    strings.SelectLanguage("ru");
    // The name's key is the foot's ID followed by "_name", looked up again when the language
    // changes while the screen is open.
    EXPECT_EQ(gift->nameText->GetText(), strings.GetString("FootNamingTable", "rocket_name"));
    strings.SelectLanguage("en");

    FootManager::Open(foots[3]);  // a second gift while open replaces the first
    EXPECT_EQ(gift->Foot(), foots[3]);
    EXPECT_EQ(gift->frameImage->Color(), glm::vec4(0, 0, 1, 1));
    // ChildCount includes children still waiting to be destroyed, so the rocket's model needs this
    // step to leave before the cleat's can be the single one.
    w.Step();
    ASSERT_EQ(gift->iconParent->GetTransform().ChildCount(), 1u) << "one model shown";
    gift->OnClick_Select();
    EXPECT_EQ(FootManager::CurrentFoot(), foots[3]);

    // A rewarded video for a random foot gives one through the same screen.
    ads.ScriptRewarded({true});
    FootManager::OpenRandomByAd(FootTierType::Common);
    // The video's result comes back through the queue, so the world has to run before the gift can
    // appear.
    w.Step(2);
    ASSERT_TRUE(gift->IsOpened());
    EXPECT_EQ(gift->Foot()->Type, FootTierType::Common);
}

}  // namespace
