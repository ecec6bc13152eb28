/*
 * Checks the mappings from raw device facts to engine values: locale to language name, power state
 * to battery reading, and window shape with an orientation request to a size, a reported
 * orientation and turned cutout margins. Every check passes plain values in and compares what
 * comes back, so no window is opened and no state passes from one test to the next. The larger
 * mappings are laid out as tables, and each row's failure message carries the inputs that name the
 * row.
 */
#include "platform/device/DeviceFacts.h"
#include "platform/device/Language.h"
#include "platform/device/Orientation.h"

#include <gtest/gtest.h>

namespace {

using engine::BatteryStatus;
using engine::ScreenOrientation;
using platform::PowerState;

TEST(Language, LocalesMapToLanguageNames) {
    struct Case {
        const char* language;
        const char* country;
        const char* name;
    };
    // The country decides the name only for Chinese here: French in CA is still plain French. The
    // second column may also hold a script such as Hant, matching ignores case (ZH with tw), and
    // an unlisted or empty language gives Unknown.
    const Case cases[] = {
        {"ja", "JP", "Japanese"},
        {"en", "US", "English"},
        {"en", "", "English"},
        {"ko", "KR", "Korean"},
        {"fr", "CA", "French"},
        {"de", "DE", "German"},
        {"zh", "TW", "ChineseTraditional"},
        {"zh", "HK", "ChineseTraditional"},
        {"zh", "Hant", "ChineseTraditional"},
        {"zh", "CN", "ChineseSimplified"},
        {"zh", "", "Chinese"},
        {"ZH", "tw", "ChineseTraditional"},
        {"nb", "NO", "Norwegian"},
        {"sr", "RS", "SerboCroatian"},
        {"vi", "VN", "Vietnamese"},
        {"xx", "", "Unknown"},
        {"", "", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::LanguageName(c.language, c.country), c.name) << c.language << "_" << c.country;
    }
}

TEST(Battery, UnknownReadsAsFullAndNotCharging) {
    struct Case {
        PowerState state;
        int percent;
        float level;
        BatteryStatus status;
    };
    // A known percentage becomes a fraction, so 42 gives 0.42, and -1 stands for no reading and
    // gives 1.0. In the Unknown state even a reading of 30 is ignored and the level stays 1.0.
    const Case cases[] = {
        {PowerState::OnBattery, 42, 0.42f, BatteryStatus::Discharging},
        {PowerState::Charging, 80, 0.8f, BatteryStatus::Charging},
        {PowerState::Charging, -1, 1.0f, BatteryStatus::Charging},
        {PowerState::Charged, 100, 1.0f, BatteryStatus::Full},
        {PowerState::NoBattery, -1, 1.0f, BatteryStatus::NotCharging},
        {PowerState::Unknown, -1, 1.0f, BatteryStatus::NotCharging},
        {PowerState::Unknown, 30, 1.0f, BatteryStatus::NotCharging},
    };
    for (const Case& c : cases) {
        platform::BatteryReading reading = platform::ToBatteryReading(c.state, c.percent);
        EXPECT_FLOAT_EQ(reading.level, c.level) << static_cast<int>(c.state) << " " << c.percent;
        EXPECT_EQ(reading.status, c.status) << static_cast<int>(c.state) << " " << c.percent;
    }
}

TEST(Orientation, FixedRequestsThatContradictTheShapeTurnTheWindow) {
    struct Case {
        int width, height;
        ScreenOrientation request;
        std::optional<glm::ivec2> turned;
    };
    // An empty result means the window keeps its size. Only a fixed request against the shape
    // swaps the sides, 540x960 becoming 960x540; AutoRotation accepts either shape, and a square
    // contradicts nothing.
    const Case cases[] = {
        {540, 960, ScreenOrientation::LandscapeLeft, glm::ivec2(960, 540)},
        {540, 960, ScreenOrientation::LandscapeRight, glm::ivec2(960, 540)},
        {540, 960, ScreenOrientation::Portrait, std::nullopt},
        {540, 960, ScreenOrientation::AutoRotation, std::nullopt},
        {960, 540, ScreenOrientation::Portrait, glm::ivec2(540, 960)},
        {960, 540, ScreenOrientation::LandscapeRight, std::nullopt},
        {960, 540, ScreenOrientation::AutoRotation, std::nullopt},
        {800, 800, ScreenOrientation::Portrait, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::TurnedSize(c.width, c.height, c.request), c.turned)
            << c.width << "x" << c.height << " " << engine::ToString(c.request);
    }
}

TEST(Orientation, ReportedFromTheShapeAndTheLastLandscapeSide) {
    // The third argument is the landscape side used last. It settles the answer only for a wide
    // window; a tall one is Portrait whatever it says.
    EXPECT_EQ(platform::ReportedOrientation(540, 960, ScreenOrientation::LandscapeRight),
              ScreenOrientation::Portrait);
    EXPECT_EQ(platform::ReportedOrientation(960, 540, ScreenOrientation::LandscapeLeft),
              ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(platform::ReportedOrientation(960, 540, ScreenOrientation::LandscapeRight),
              ScreenOrientation::LandscapeRight);
}

TEST(Orientation, CutoutMarginsTurnWithTheDevice) {
    // LandscapeLeft carries the device's top edge to the left, so 80 moves from top to left and 40
    // from bottom to right. LandscapeRight mirrors that.
    platform::CutoutMargins portrait{.top = 80, .bottom = 40, .left = 0, .right = 0};
    platform::CutoutMargins left = platform::TurnedMargins(portrait, ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(left.left, 80);
    EXPECT_EQ(left.right, 40);
    EXPECT_EQ(left.top, 0);
    platform::CutoutMargins right = platform::TurnedMargins(portrait, ScreenOrientation::LandscapeRight);
    EXPECT_EQ(right.right, 80);
    EXPECT_EQ(right.left, 40);
    EXPECT_EQ(platform::TurnedMargins(portrait, ScreenOrientation::Portrait).top, 80);
}

} // namespace
