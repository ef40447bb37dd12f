// String tables: look-ups with fallback, language switches and their notification, refused files.
#include "engine/services/Services.h"
#include "engine/services/StringTables.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using engine::services::StringTables;

namespace {

// The files have gaps the tests depend on: ru lacks only_en and leaves back empty, FootNamingTable
// exists in ru alone, and de has neither tables nor a culture. Filling a gap changes what the
// tests prove.
class Strings : public ::testing::Test {
protected:
    // Also called by hand in the bad-file test to restore the files. It overwrites them but
    // deletes nothing, so a file added under another name would stay.
    void SetUp() override {
        Write("languages.json", R"({"fallback": "en", "languages": [
            {"code": "en", "name": "English", "culture": "en-US"},
            {"code": "ru", "name": "Русский", "culture": "ru-RU"},
            {"code": "de", "name": "Deutsch"}]})");
        Write("en/AppTable.json", R"({"play": "PLAY", "back": "BACK", "only_en": "ENGLISH ONLY"})");
        Write("ru/AppTable.json", R"({"play": "ИГРАТЬ", "back": ""})");
        Write("ru/FootNamingTable.json", R"({"boot_name": "Ботинок"})");
        // The folder must exist even without tables, because a listed language whose folder is
        // missing is refused.
        std::filesystem::create_directories(dir / "de");
    }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir / name).parent_path());
        test::WriteBytes(dir / name, text);
    }
    // Loading happens in the constructor, which throws when a file is refused. An empty result
    // means that everything loaded.
    std::string Error() {
        try {
            StringTables tables(dir.Path());
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    test::TempDir dir{"footfall-strings"};
};

struct Changes {
    std::vector<std::string> seen;
    void On(const std::string& code) { seen.push_back(code); }
};

TEST_F(Strings, LookUpsFallBackToTheFallbackLanguageWhenMissingOrEmpty) {
    StringTables t(dir.Path());
    EXPECT_EQ(t.SelectedLanguage(), "en");
    EXPECT_EQ(t.GetString("AppTable", "play"), "PLAY");
    ASSERT_TRUE(t.SelectLanguage("ru"));
    struct Case {
        const char *table, *entry, *text;
    };
    // The selected language is asked first, then the fallback. "back" is empty in ru and so reads
    // BACK from en. An entry or table that neither has gives an empty text and no exception.
    for (Case c : {Case{"AppTable", "play", "ИГРАТЬ"}, Case{"AppTable", "back", "BACK"} /* empty in ru */,
                   Case{"AppTable", "only_en", "ENGLISH ONLY"}, Case{"FootNamingTable", "boot_name", "Ботинок"},
                   Case{"AppTable", "nowhere", ""}, Case{"NoTable", "play", ""}})
        EXPECT_EQ(t.GetString(c.table, c.entry), c.text) << c.table << "/" << c.entry;
    ASSERT_TRUE(t.SelectLanguage("de"));  // a language with no tables at all reads the fallback
    EXPECT_EQ(t.GetString("AppTable", "play"), "PLAY");
}

TEST_F(Strings, SwitchingNotifiesOnceAndUnknownLanguagesAreRefused) {
    StringTables t(dir.Path());
    Changes changes;
    t.OnSelectedLocaleChanged().Add<&Changes::On>(&changes);
    EXPECT_TRUE(t.SelectLanguage("ru"));
    // Selecting the current language again succeeds but changes nothing, so nobody is told.
    // Refused codes leave ru selected and are silent too: five calls, two notifications.
    EXPECT_TRUE(t.SelectLanguage("ru"));
    EXPECT_FALSE(t.SelectLanguage("fr"));
    EXPECT_FALSE(t.SelectLanguage(""));
    EXPECT_EQ(t.SelectedLanguage(), "ru");
    EXPECT_TRUE(t.SelectLanguage("en"));
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"ru", "en"}));
}

TEST_F(Strings, CulturesMapToTheirLanguage) {
    StringTables t(dir.Path());
    // ru is listed with this very culture, while de lists none. French has no language here and
    // gives en, the fallback.
    EXPECT_EQ(t.LanguageOfCulture("ru-RU"), "ru");
    EXPECT_EQ(t.LanguageOfCulture("de-DE"), "de");  // by the code's prefix
    EXPECT_EQ(t.LanguageOfCulture("fr-FR"), "en");
}

TEST_F(Strings, BadFilesAreRefusedNamingFileAndPlace) {
    struct Case {
        const char *file, *text, *expected;
    };
    // Places are JSON Pointers, in which a slash inside a key is written ~1, so the key a/b
    // appears as /a~1b. A language code doubles as a folder name, so "../en" would lead out of the
    // folder and is refused.
    for (Case c : {Case{"ru/AppTable.json", R"({"play": 3})", "ru/AppTable.json: /play: expected a text"},
                   Case{"ru/AppTable.json", R"({"a/b": [1]})", "ru/AppTable.json: /a~1b: expected a text"},
                   Case{"en/AppTable.json", "{\"play\": ", "en/AppTable.json: malformed JSON"},
                   Case{"languages.json", R"({"languages": []})", "languages.json: /languages: expected a non-empty list"},
                   Case{"languages.json", R"({"fallback": "xx", "languages": [{"code": "en"}]})", "languages.json: /fallback"},
                   Case{"languages.json", R"({"languages": [{"code": "../en"}]})", "languages.json: /languages/0/code"},
                   Case{"languages.json", R"({"languages": [{"code": "en"}, {"code": "en"}]})", "duplicate language 'en'"}}) {
        // Undoes the previous case: SetUp rewrites each file that a case may replace, so one fault
        // is present at a time.
        SetUp();
        Write(c.file, c.text);
        const std::string error = Error();
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir / "de");
    // Puts back the good languages.json that the last case replaced, so the missing ru folder is
    // the only fault left to report.
    SetUp();
    std::filesystem::remove_all(dir / "ru");
    EXPECT_NE(Error().find("ru: missing"), std::string::npos) << Error();
}

TEST_F(Strings, WithoutAServiceLookUpsAreEmptyAndOnlyEnglishIsKnown) {
    // With a null service installed, Localization() still gives an object that can be called, so
    // callers need no check of their own. It accepts en and refuses other codes such as ru.
    engine::services::Services::LocalizationScope none(nullptr);
    auto& s = engine::services::Services::Localization();
    EXPECT_EQ(s.GetString("AppTable", "play"), "");
    EXPECT_TRUE(s.SelectLanguage("en"));
    EXPECT_FALSE(s.SelectLanguage("ru"));
}

}  // namespace
