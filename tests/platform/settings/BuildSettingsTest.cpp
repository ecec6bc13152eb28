/*
 * Feeds JSON text to the settings loader and checks both the object it fills and the optional
 * error it returns. An empty optional means success; otherwise the text says what was wrong and
 * contains the source label passed in. A second, default-constructed object serves as the
 * reference for values that must not have moved. Log lines are watched through a hook that writes
 * into a local vector.
 */
#include "platform/settings/BuildSettings.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::BuildSettings;

TEST(BuildSettings, AFileReplacesOnlyTheKeysItNames) {
    BuildSettings settings;
    auto error = BuildSettings::LoadText(R"({"backupServerUrl": "https://backup.example/",
                                             "backupApiKey": "0123456789ab",
                                             "ntpServers": ["a.example", "b.example"],
                                             "faqPages": {"en": "https://faq.example/"}})",
                                         "test.json", settings);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(settings.backupServerUrl, "https://backup.example/");
    EXPECT_EQ(settings.backupApiKey.Reveal(), "0123456789ab");
    EXPECT_EQ(settings.ntpServers, (std::vector<std::string>{"a.example", "b.example"}));
    EXPECT_EQ(settings.faqPages.size(), 1u);
    EXPECT_EQ(settings.daytimeServer, BuildSettings{}.daytimeServer) << "keys not named keep their defaults";
}

TEST(BuildSettings, BadFilesChangeNothingAndSayWhy) {
    // The second string is a fragment the error must contain: a general phrase when the top level
    // is no object, the quoted key when a value has the wrong type. In the fourth text a valid
    // supportMail precedes the bad ntpServers, so a loader that assigned values as it met them
    // would leave "ok@example" behind.
    const std::pair<const char*, const char*> cases[] = {
        {"{ not json", "is not a JSON object"},
        {"[1, 2]", "is not a JSON object"},
        {R"({"supportMail": 5})", "\"supportMail\""},
        {R"({"supportMail": "ok@example", "ntpServers": ["a", 3]})", "\"ntpServers\""},
        {R"({"faqPages": {"en": 1}})", "\"faqPages\""},
    };
    for (const auto& [text, message] : cases) {
        BuildSettings settings;
        auto error = BuildSettings::LoadText(text, "bad.json", settings);
        ASSERT_TRUE(error) << text;
        EXPECT_NE(error->find(message), std::string::npos) << *error;
        EXPECT_NE(error->find("bad.json"), std::string::npos) << *error;
        EXPECT_EQ(settings.supportMail, BuildSettings{}.supportMail) << "nothing half-applied: " << text;
    }
    BuildSettings settings;
    EXPECT_TRUE(BuildSettings::LoadFile("/no/such/settings.json", settings));
}

TEST(BuildSettings, UnknownKeysAreWarnedAboutAndTheSecretIsNeverInTheLog) {
    std::vector<std::string> lines;
    auto hook = engine::Log::AddHook([&](const engine::LogMessage& m) { lines.emplace_back(m.text); });
    BuildSettings settings;
    auto error =
        BuildSettings::LoadText(R"({"backupApiKey": "feedfacecafe", "colour": "blue"})", "x.json", settings);
    engine::Log::RemoveHook(hook);
    EXPECT_FALSE(error);
    // Two keys went in and one line came out: the known key adds none. ASSERT, because lines[0] is
    // read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"colour\""), std::string::npos);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("feedfacecafe"), std::string::npos);
    }
}

} // namespace
