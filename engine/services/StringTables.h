#pragma once
// The localisation service over the string tables of a content folder:
//   strings/languages.json            {"fallback": "en", "languages": [
//                                        {"code": "en", "name": "English", "culture": "en-US"}, ...]}
//   strings/<code>/<Table>.json       {"<entry>": "<text>", ...}, one file per table
// Every language has a folder; a table a language lacks reads as empty in it (so the fallback
// answers). The fallback language starts selected. Loading is all or nothing: a missing or
// malformed file throws std::runtime_error naming the file and the offending entry.
// Desktop and tests use the same files.
#include "engine/services/LocalizationService.h"

#include <filesystem>
#include <map>

namespace engine::services {

class StringTables final : public LocalizationService {
public:
    explicit StringTables(const std::filesystem::path& stringsFolder);

    const std::vector<LanguageInfo>& Languages() const override { return _languages; }
    const std::string& FallbackLanguage() const override { return _fallback; }
    const std::string& SelectedLanguage() const override { return _selected; }
    bool SelectLanguage(std::string_view code) override;
    std::string_view GetString(std::string_view table, std::string_view entry) const override;

    // The entry in one language only (no fallback); empty when it has none.
    std::string_view GetString(std::string_view language, std::string_view table, std::string_view entry) const;
    // Table names of a language, and entry names of one of its tables, sorted.
    std::vector<std::string> Tables(std::string_view language) const;
    std::vector<std::string> Entries(std::string_view language, std::string_view table) const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    using Language = std::map<std::string, Table, std::less<>>;

    std::vector<LanguageInfo> _languages;
    std::map<std::string, Language, std::less<>> _tables;
    std::string _fallback;
    std::string _selected;
};

}  // namespace engine::services
