// Localised labels and the language option over the shipped string tables, and the rules the
// shipped screens keep: every label's entry exists in every language, every foot has its name,
// every bonus scale covers its whole swing.
#include "engine/core/Culture.h"
#include "engine/data/Assets.h"
#include "engine/data/ContentValidator.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/services/Services.h"
#include "engine/services/StringTables.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"
#include "engine/types/EngineTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/ContentTypes.h"
#include "game/ui/LanguageButton.h"
#include "game/ui/LanguageOption.h"
#include "game/ui/LocalizedText.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::services::StringTables;
using game::ui::LanguageOption;

namespace {

// Checks labels, the language option and its buttons against the real string tables, then scans
// the shipped JSON for labels whose entry is missing. The content folder is looked for under
// FOOTFALL_SOURCE_DIR, or under the working directory when that is not set. The fixture installs
// the tables as the localization service, and labels subscribe to the tables'
// OnSelectedLocaleChanged event to follow a change of language. The last test runs the content
// validator over templates made in memory instead of the shipped ones.
fs::path Content() {
    const char* root = std::getenv("FOOTFALL_SOURCE_DIR");
    return fs::path(root ? root : ".") / "content";
}

// Members are destroyed in reverse order, so the world and its labels go first, while the tables
// they subscribe to still exist. Each scope likewise ends before the object it points to.
class Localization : public ::testing::Test {
protected:
    void TearDown() override { engine::Culture::SetCurrent(engine::Culture::EnUS()); }

    engine::ui::Text* Label(engine::Object* parent, const std::string& entry, const std::string& authored) {
        engine::Object* o = w.CreateObject(entry, parent ? &parent->GetTransform() : nullptr);
        // The creation hook runs on activation, so the object stays inactive until the entry is
        // set. The authored text goes in before that too, since a label without a known entry
        // keeps it.
        o->SetActive(false);
        auto* t = o->AddComponent<engine::ui::Text>();
        t->SetText(authored);
        auto* l = o->AddComponent<game::ui::LocalizedText>();
        l->entry = entry;
        l->OnReset();
        o->SetActive(true);
        return t;
    }

    StringTables strings{Content() / "strings"};
    engine::services::Services::LocalizationScope scope{&strings};
    engine::store::MemoryStore store;
    engine::store::Store::Scope storeScope{store};
    test::TestWorld w;
};

TEST_F(Localization, LabelsFollowTheLanguageEvenOnAClosedScreenAndKeepTheirTextWithoutAnEntry) {
    engine::Object* screen = w.CreateObject("Screen");
    engine::ui::Text* play = Label(screen, "menu_play", "?");
    engine::ui::Text* unknown = Label(screen, "no_such_entry", "AUTHORED");
    EXPECT_EQ(play->GetText(), "PLAY");
    strings.SelectLanguage("ru");
    EXPECT_EQ(play->GetText(), "ИГРАТЬ");
    EXPECT_EQ(unknown->GetText(), "AUTHORED");
    screen->SetActive(false);
    strings.SelectLanguage("en");
    EXPECT_EQ(play->GetText(), "PLAY") << "a closed screen is relabelled too, so it opens right";
    // Destroyed at once and not at the end of a frame, so the next line can check that both labels
    // have unsubscribed.
    w.DestroyImmediate(screen);
    EXPECT_EQ(strings.OnSelectedLocaleChanged().Count(), 0u);
}

TEST_F(Localization, TheLanguageOptionDefaultsFromTheCultureAndIsKept) {
    struct Case {
        const char* culture;
        const char* stored;  // nullptr: nothing stored
        const char* language;
    };
    // A stored code wins over the culture, but only if it is a language on offer: "xx" under ru-RU
    // falls back to ru. With nothing stored the culture decides, and de-DE, which has no match,
    // ends at en.
    for (Case c : {Case{"en-US", nullptr, "en"}, Case{"ru-RU", nullptr, "ru"}, Case{"de-DE", nullptr, "en"},
                   Case{"en-US", "ru", "ru"}, Case{"ru-RU", "en", "en"}, Case{"ru-RU", "xx", "ru"}}) {
        engine::Culture::SetCurrent(c.culture);
        store.DeleteAll();
        if (c.stored) store.SetString(LanguageOption::kKey, c.stored);
        EXPECT_EQ(LanguageOption::Language(), c.language) << c.culture << " " << (c.stored ? c.stored : "-");
    }
    engine::Culture::SetCurrent("en-US");
    store.DeleteAll();
    LanguageOption::Apply();
    EXPECT_EQ(strings.SelectedLanguage(), "en");
    EXPECT_FALSE(LanguageOption::SetLanguage("fr"));
    // The key is missing after both calls above: a refused language is not stored, and neither is
    // the default that Apply selects.
    EXPECT_FALSE(store.HasKey(LanguageOption::kKey));
    EXPECT_TRUE(LanguageOption::SetLanguage("ru"));
    EXPECT_EQ(strings.SelectedLanguage(), "ru");
    EXPECT_EQ(store.GetString(LanguageOption::kKey), "ru");
}

TEST_F(Localization, LanguageButtonsSwitchAndOutlineTheSelectedLanguage) {
    auto make = [&](const char* code) {
        engine::Object* o = w.CreateObject(code);
        o->SetActive(false);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Button>();
        auto* b = o->AddComponent<game::ui::LanguageButton>();
        b->OnReset();
        // Code and outline are set while the object is inactive, so en can show its outline from
        // activation on, before any press.
        b->language = code;
        b->outline = w.CreateObject("Outline", &o->GetTransform());
        o->SetActive(true);
        return b;
    };
    auto* en = make("en");
    auto* ru = make("ru");
    engine::ui::Text* label = Label(nullptr, "menu_options", "?");
    EXPECT_TRUE(en->outline->ActiveSelf());
    EXPECT_FALSE(ru->outline->ActiveSelf());
    // One press has to reach the label, the store and both outlines, including that of the button
    // that loses the choice.
    ru->GetButton()->Press();
    EXPECT_EQ(label->GetText(), "НАСТРОЙКИ");
    EXPECT_FALSE(en->outline->ActiveSelf());
    EXPECT_TRUE(ru->outline->ActiveSelf());
    EXPECT_EQ(store.GetString(LanguageOption::kKey), "ru");
}

// Every entry named by a LocalizedText anywhere in the content folder.
void CollectEntries(const nlohmann::json& n, std::set<std::pair<std::string, std::string>>& out) {
    if (n.is_object()) {
        // A label without a table counts as AppTable, and one without an entry is collected under
        // an empty name, not skipped. The set keeps a single pair for an entry used on several
        // screens.
        if (n.value("$type", "") == "LocalizedText") out.insert({n.value("table", "AppTable"), n.value("entry", "")});
        for (const auto& [key, value] : n.items()) CollectEntries(value, out);
    } else if (n.is_array()) {
        for (const auto& value : n) CollectEntries(value, out);
    }
}

TEST_F(Localization, ShippedTablesHaveTheSameEntriesInEveryLanguageAndEveryLabelIsInThem) {
    std::set<std::pair<std::string, std::string>> used;
    for (const char* folder : {"templates", "scenes"})
        for (const auto& e : fs::recursive_directory_iterator(Content() / folder))
            if (e.path().extension() == ".json") CollectEntries(nlohmann::json::parse(std::ifstream(e.path())), used);
    // Keeps the checks below from passing on an empty or tiny set, as they would if the scan
    // stopped finding labels.
    ASSERT_GT(used.size(), 25u) << "the screens label through LocalizedText";
    for (const auto& language : strings.Languages()) {
        for (const auto& [table, entry] : used)
            EXPECT_FALSE(strings.GetString(language.code, table, entry).empty()) << language.code << ": " << table << "/" << entry;
        EXPECT_EQ(strings.Tables(language.code), (std::vector<std::string>{"AppTable", "FootNamingTable"})) << language.code;
        for (const char* table : {"AppTable", "FootNamingTable"}) {
            // Whole lists are compared, so an entry that only another language has fails just like
            // one that it lacks.
            EXPECT_EQ(strings.Entries(language.code, table), strings.Entries("en", table)) << language.code << " " << table;
            for (const std::string& entry : strings.Entries(language.code, table))
                EXPECT_FALSE(strings.GetString(language.code, table, entry).empty()) << language.code << " " << entry;
        }
    }
}

// The ids are written out by hand, so a new foot is covered only once it is added here. The entry
// is the id plus _name: sneaker becomes sneaker_name.
TEST_F(Localization, EveryFootHasANameInBothTables) {
    // The catalogue of the content design; the shop and gift screens show these names.
    for (const char* id : {"sneaker", "boot", "flipflop", "sock", "cleat", "steeltoe", "skiboot", "skate", "rocket", "golden",
                           "hoof", "robot"})
        for (const char* language : {"en", "ru"})
            EXPECT_FALSE(strings.GetString(language, "FootNamingTable", std::string(id) + "_name").empty()) << language << " " << id;
}

TEST_F(Localization, TheValidatorRefusesABonusScaleWithAGapAndPassesTheShippedOnes) {
    engine::data::TypeRegistry types;
    engine::RegisterEngineTypes(types);
    game::ui::RegisterContentTypes(types);
    auto files = std::make_shared<engine::data::MemoryFileSource>();
    files->Set("build.json", R"({"scenes": ["S"]})");
    files->Set("scenes/S.json", R"({"roots": []})");
    // 0..36 and 36.1..180: the arrow's tenths are all covered; then 0..36 and 36.2..180 leave 36.1.
    auto scale = [](float secondStart) {
        // A sector starts at 90 minus its rotation: A, turned by 90, covers 0 to 36, and B, turned
        // by 90 - 36.1 = 53.9, starts at 36.1. B's 150 degrees reach 186.1, past the end of the
        // swing at 180, so a gap can open only between A and B.
        return std::string(R"({"name": "Scale", "components": [{"$type": "RectTransform"},
          {"$type": "BonusScale", "arrow": {"object": "Arrow", "component": "RectTransform"},
           "bonusItems": [{"object": "A", "component": "BonusScaleItem"}, {"object": "B", "component": "BonusScaleItem"}]}],
         "children": [{"name": "Arrow", "components": [{"$type": "RectTransform"}]},
          {"name": "A", "rotation": [0, 0, 90], "components": [{"$type": "RectTransform"}, {"$type": "BonusScaleItem", "degree": 36}]},
          {"name": "B", "rotation": [0, 0, )") +
               std::to_string(90.0f - secondStart) + R"(], "components": [{"$type": "RectTransform"}, {"$type": "BonusScaleItem", "degree": 150}]}]})";
    };
    files->Set("templates/good.json", scale(36.1f));
    files->Set("templates/gap.json", scale(36.2f));
    engine::data::Assets assets(files, types);
    const engine::data::ValidationReport r = engine::data::ContentValidator::Run(assets);
    // Exactly one problem means that good.json, the build list and the empty scene add none. It
    // also has to hold before problems[0] is read.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].ToString(),
              "content/templates/gap.json: the sectors of the bonus scale 'Scale(Clone)' leave from 36.1 to 36.1 degrees uncovered; "
              "an arrow stopped there gives factor 0")
        << r.problems[0].ToString();
}

}  // namespace
