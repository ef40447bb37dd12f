#include "engine/services/ServiceSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {
using engine::services::ServiceSettings;

std::string RefusalOf(const std::string& text) {
    try {
        ServiceSettings::Parse(text, "settings/services.json");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(accepted)";
}

class ServiceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { unsetenv(ServiceSettings::kUrlEnvironmentVariable.data()); }
    void TearDown() override { unsetenv(ServiceSettings::kUrlEnvironmentVariable.data()); }
};

// The game ships with remote configuration off; FOOTFALL_REMOTE_CONFIG_URL switches it on.
TEST_F(ServiceSettingsTest, TheShippedSettingsFileLoadsWithNoAddress) {
    const char* source = std::getenv("FOOTFALL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const ServiceSettings s = ServiceSettings::Load(ServiceSettings::FileIn(std::string(source) + "/content"));
    EXPECT_EQ(s.remoteConfigUrl, "");
    EXPECT_GT(s.remoteConfigTimeout.count(), 0);
}

TEST_F(ServiceSettingsTest, ReadsEveryMemberAndLeavesTheOthersAtTheirDefaults) {
    const ServiceSettings s = ServiceSettings::Parse(
        R"({"remote_config_url": "https://config.example.org/footfall.json", "remote_config_timeout_seconds": 2.5,
            "ads_show_seconds": 0.25, "ads_close_seconds": 1.5})",
        "services.json");
    EXPECT_EQ(s.remoteConfigUrl, "https://config.example.org/footfall.json");
    EXPECT_EQ(s.remoteConfigTimeout, std::chrono::milliseconds(2500));
    EXPECT_EQ(s.adShowDuration, std::chrono::milliseconds(250));
    EXPECT_EQ(s.adCloseDelay, std::chrono::milliseconds(1500));
    EXPECT_EQ(s.connectionCheckTimeout, ServiceSettings{}.connectionCheckTimeout);
    EXPECT_EQ(ServiceSettings::Parse(R"({"remote_config_url": ""})", "x").remoteConfigUrl, "");
}

TEST_F(ServiceSettingsTest, RefusesBadSettingsNamingTheFileAndTheMember) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"remote_config_url": 3})", "settings/services.json: /remote_config_url: expected a string"},
        {R"({"remote_config_urll": ""})", "settings/services.json: /remote_config_urll: unknown setting"},
        {R"({"remote_config_url": "ftp://host/x"})", "/remote_config_url: 'ftp://host/x' is not an http:// or https://"},
        {R"({"remote_config_url": "https://me:secret@host/x"})", "carries user credentials"},
        {R"({"remote_config_url": "http://host:70000/x"})", "port that is not 1 to 65535"},
        {R"({"remote_config_url": "http:///x"})", "has no host"},
        {R"({"remote_config_timeout_seconds": 0})", "/remote_config_timeout_seconds: expected more than 0"},
        {R"({"ads_load_seconds": "1"})", "/ads_load_seconds: expected a number of seconds"},
        {R"([])", "settings/services.json: /: expected an object"},
        {R"({"remote_config_url": )", "settings/services.json: /: invalid JSON: syntax error"},
        {"{\n  \"ads_show_seconds\": -1}", "/ads_show_seconds: expected more than 0 and at most 600 seconds (line 2, column"},
    };
    for (const Case& c : cases) EXPECT_NE(RefusalOf(c.text).find(c.message), std::string::npos) << RefusalOf(c.text);
    EXPECT_EQ(RefusalOf(R"({"remote_config_url": "https://me:secret@host/x"})").find("secret"), std::string::npos)
        << "the refusal must not repeat the credentials";
}

TEST_F(ServiceSettingsTest, TheEnvironmentReplacesTheAddressAndIsCheckedToo) {
    setenv(ServiceSettings::kUrlEnvironmentVariable.data(), "http://127.0.0.1:9999/c.json", 1);
    EXPECT_EQ(ServiceSettings::Parse(R"({"remote_config_url": "http://a/b"})", "x").remoteConfigUrl,
              "http://127.0.0.1:9999/c.json");
    setenv(ServiceSettings::kUrlEnvironmentVariable.data(), "", 1);
    EXPECT_EQ(ServiceSettings::Parse(R"({"remote_config_url": "http://a/b"})", "x").remoteConfigUrl, "http://a/b");
    setenv(ServiceSettings::kUrlEnvironmentVariable.data(), "not a url", 1);
    EXPECT_NE(RefusalOf("{}").find("FOOTFALL_REMOTE_CONFIG_URL: value:"), std::string::npos) << RefusalOf("{}");
}

TEST_F(ServiceSettingsTest, AMissingFileIsAnErrorNamingIt) {
    try {
        ServiceSettings::Load("/nonexistent/settings/services.json");
        FAIL() << "accepted a missing file";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/settings/services.json"), std::string::npos);
    }
}

}  // namespace
