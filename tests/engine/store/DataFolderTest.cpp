#include "engine/store/DataFolder.h"
#include "tests/engine/store/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine::store {
namespace {

namespace fs = std::filesystem;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

// The option beats the environment, which beats the per-user preference folder; empty counts as unset.
TEST(DataFolderTest, OptionThenEnvironmentThenPreferenceFolder) {
    struct Case {
        std::optional<std::string> option, env;
        std::optional<std::string> xdg;  // XDG_DATA_HOME, relative to the temp dir unless empty
        const char* expected;            // relative to the temp dir, whose "home" is HOME
    };
    const Case cases[] = {
        {"cli", "env", "xdg", "cli"},
        {std::nullopt, "env", "xdg", "env"},
        {"", "env", "xdg", "env"},
        {std::nullopt, std::nullopt, "xdg", "xdg/Footfall"},
        {std::nullopt, "", "xdg", "xdg/Footfall"},
        {"cli/nested/", std::nullopt, "xdg", "cli/nested"},
        // An empty XDG_DATA_HOME is unset, not the filesystem root.
        {std::nullopt, std::nullopt, "", "home/.local/share/Footfall"},
        {std::nullopt, std::nullopt, std::nullopt, "home/.local/share/Footfall"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        auto inDir = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->empty()) return v;
            return (dir.Path() / *v).string();
        };
        ScopedEnv home("HOME", (dir / "home").string());
        ScopedEnv xdg("XDG_DATA_HOME", inDir(c.xdg));
        ScopedEnv env("FOOTFALL_DATA_DIR", inDir(c.env));
        const fs::path got = DataFolder::Resolve(inDir(c.option));
        EXPECT_EQ(got, dir / c.expected) << "option " << c.option.value_or("-") << ", env " << c.env.value_or("-")
                                         << ", xdg " << c.xdg.value_or("-");
        EXPECT_TRUE(fs::is_directory(got));
    }
}

TEST(DataFolderTest, RelativeFoldersAreMadeAbsolute) {
    testing::TempDir dir;
    const fs::path previous = fs::current_path();
    fs::current_path(dir.Path());
    const fs::path got = DataFolder::Resolve("saves");
    fs::current_path(previous);
    EXPECT_EQ(got, dir / "saves");
    EXPECT_TRUE(fs::is_directory(dir / "saves"));
    EXPECT_EQ(DataFolder::StoreFile(got), dir / "saves/footfall.db");
}

// A folder the player named that cannot hold the files is an error saying why, not a silent run
// in memory.
TEST(DataFolderTest, ANamedFolderThatCannotBeUsedIsAnError) {
    testing::TempDir dir;
    test::WriteBytes(dir / "file", "not a folder");
    ScopedEnv env("FOOTFALL_DATA_DIR", std::nullopt);
    for (const fs::path& bad : {dir / "file", dir / "file/below"}) {
        try {
            DataFolder::Resolve(bad.string());
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("--data-dir"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(test::ReadBytes(dir / "file"), "not a folder");
}

}  // namespace
}  // namespace engine::store
