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
        const char* expected;  // relative to the temp dir
    };
    const Case cases[] = {
        {"cli", "env", "cli"},
        {std::nullopt, "env", "env"},
        {"", "env", "env"},
        {std::nullopt, std::nullopt, "xdg/Footfall/Footfall"},
        {std::nullopt, "", "xdg/Footfall/Footfall"},
        {"cli/nested/", std::nullopt, "cli/nested"},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        auto inDir = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->empty()) return v;
            return (dir.Path() / *v).string();
        };
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
        ScopedEnv env("FOOTFALL_DATA_DIR", inDir(c.env));
        const fs::path got = DataFolder::Resolve(inDir(c.option));
        EXPECT_EQ(got, dir / c.expected) << "option " << c.option.value_or("-") << ", env " << c.env.value_or("-");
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

}  // namespace
}  // namespace engine::store
