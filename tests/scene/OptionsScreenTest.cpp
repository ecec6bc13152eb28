/*
 * Works through the options screen and checks the stored settings together with the texts, sounds,
 * links and fish that follow from them. A test calls Begin, opens the screen with OpenOptions and
 * then reaches its rows by name, such as "bg" or "fish9". Clicks mostly run a button's listeners
 * directly; the fish list is also scrolled and tapped by touch. Settings are static state in
 * DataManager, so tests set the starting values they depend on. Fish counts are stored at the
 * click, while the tank changes when the screen closes.
 */
#include "ScreensFixture.h"
#include "engine/core/Application.h"
#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/RecordingApplication.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/screens/ClockText.h"
#include "game/screens/ContactMail.h"
#include "game/screens/FishListRow.h"
#include "game/sim/FishType.h"
#include "game/sound/SoundManager.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "platform/settings/BuildSettings.h"

#include <functional>
#include <vector>

namespace scene {
namespace {

using game::DataManager;
using game::LanguageHelper;
using game::TextType;

class OptionsScreenTest : public ScreensTest {
protected:
    void TearDown() override {
        // The backend and the device facts are process-wide, and the links test replaces them;
        // resetting them here keeps its values out of later tests.
        engine::Application::SetBackend(nullptr);
        engine::Device::set_deviceModel("Unknown");
        engine::Device::set_operatingSystem("Unknown");
        engine::Device::set_systemLanguage("Unknown");
        ScreensTest::TearDown();
    }
    std::string ButtonText(const std::string& row) { return TextAt(OptionsContent(), row + "/Button/Text"); }
    void Click(const std::string& row) {
        // Runs the listeners directly, without a touch, so the row need not be scrolled into view;
        // the button's interactable flag is not consulted either.
        for (const auto& listener : ButtonAt(OptionsContent(), row + "/Button").onClick) {
            listener();
        }
    }
    game::FishListRow& FishRow(int id) {
        return *OptionsContent()
                    .transform()
                    .Find("fish" + std::to_string(id))
                    ->gameObject()
                    .GetComponent<game::FishListRow>();
    }
    static int FishOfType(int id) {
        int count = 0;
        for (const auto& fish : game::BoidsManager::fishList) {
            // The condition groups as (fish && id matches) ? 1 : 0, so empty entries in the list
            // add 0 and are not dereferenced.
            count += fish && fish->GetComponent<game::FishType>()->id() == id ? 1 : 0;
        }
        return count;
    }
};

TEST_F(OptionsScreenTest, EachClickStepsItsSettingAndShowsTheNewValue) {
    Begin();
    OpenOptions();
    EXPECT_TRUE(game::Options::isActive);
    struct Case {
        const char* row;
        std::function<void()> before;
        std::function<int()> stored;
        int expected;
        const char* shown;
    };
    // Backgrounds step up and are shown one higher than stored: 9 wraps to 0, shown as "Type 1".
    // Dates step down: 1, 0, -1 (off), then 5. Orientation goes 0, 1, 2 and back to 0; autoFeed
    // swaps 1 (off) and 2 (on).
    const Case cases[] = {
        {"bg", [] { DataManager::set_bg_type(9); }, [] { return DataManager::bg_type(); }, 0, "Type 1"},
        {"bg", [] { DataManager::set_bg_type(3); }, [] { return DataManager::bg_type(); }, 4, "Type 5"},
        {"date", [] { DataManager::set_date_format(-1); }, [] { return DataManager::date_format(); }, 5,
         "2027 JAN 05 TUE"},
        {"date", [] { DataManager::set_date_format(1); }, [] { return DataManager::date_format(); }, 0,
         "TUE 01 05 2027"},
        {"date", [] { DataManager::set_date_format(0); }, [] { return DataManager::date_format(); }, -1,
         "OFF"},
        {"time", [] { DataManager::set_time_format(0); }, [] { return DataManager::time_format(); }, -1,
         "OFF"},
        {"orientation", [] { DataManager::set_Orientation(2); }, [] { return DataManager::Orientation(); }, 0,
         "Auto-Rotate"},
        {"orientation", [] { DataManager::set_Orientation(0); }, [] { return DataManager::Orientation(); }, 1,
         "Landscape"},
        {"orientation", [] { DataManager::set_Orientation(1); }, [] { return DataManager::Orientation(); }, 2,
         "Portrait"},
        {"autoFeed", [] { DataManager::set_AutoFeed(2); }, [] { return DataManager::AutoFeed(); }, 1, "OFF"},
        {"autoFeed", [] { DataManager::set_AutoFeed(1); }, [] { return DataManager::AutoFeed(); }, 2, "ON"},
        {"sleep", [] { DataManager::set_NeverSleep(false); }, [] { return int(DataManager::NeverSleep()); },
         1, "Never sleep"},
        {"sleep", [] { DataManager::set_NeverSleep(true); }, [] { return int(DataManager::NeverSleep()); }, 0,
         "Follow OS setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " -> " + c.shown);
        // Sets the starting value directly in the store, so a case does not depend on where the
        // one before it ended.
        c.before();
        Click(c.row);
        EXPECT_EQ(c.stored(), c.expected);
        EXPECT_EQ(ButtonText(c.row), c.shown);
    }
    // The last case left NeverSleep false, so the screen follows the system; one more click flips
    // the setting and the timeout has to follow.
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
    Click("sleep");
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    // A time format shows on the next frame, as the clock runs.
    DataManager::set_time_format(-1);
    // One step down from -1 (off) wraps to 3, the highest time format.
    Click("time");
    EXPECT_EQ(DataManager::time_format(), 3);
    Frames(1);
    EXPECT_EQ(ButtonText("time"), game::Options::TimeText(3, game::DateTime::Now()));
}

TEST_F(OptionsScreenTest, MusicStepsThroughSevenTracksAndOffKeepingTheWater) {
    Begin();
    OpenOptions();
    using game::SoundManager;
    using game::SoundType;
    DataManager::set_waterSound(true);
    DataManager::set_BGM(6);
    // Track 6 steps to 7, and the next click goes past the last track to 0, which is off. Water
    // plays on through both clicks, as it is a setting of its own.
    Click("bgm");
    EXPECT_EQ(DataManager::BGM(), 7);
    EXPECT_EQ(ButtonText("bgm"), "Type 7");
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::BGM7));
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::WATER));
    Click("bgm");
    EXPECT_EQ(DataManager::BGM(), 0);
    EXPECT_EQ(ButtonText("bgm"), "OFF");
    for (int track = 1; track <= 7; ++track) {
        // The cast relies on the tracks' SoundType values being 1 to 7, the same numbers that BGM
        // stores.
        EXPECT_FALSE(SoundManager::isPlaying(static_cast<SoundType>(track))) << track;
    }
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::WATER));
    Click("water");
    EXPECT_FALSE(DataManager::waterSound());
    EXPECT_EQ(ButtonText("water"), "OFF");
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::WATER));
    // Water is off by now; starting track 1 from silence must not bring it back.
    Click("bgm");
    EXPECT_TRUE(SoundManager::isPlaying(SoundType::BGM1));
    EXPECT_FALSE(SoundManager::isPlaying(SoundType::WATER));
}

TEST_F(OptionsScreenTest, FishRowsStopAtTheirLimitsAndTheTankFollowsOnClosing) {
    DataManager::AddFishMax(9, 2); // two rams owned, none shown
    Begin();
    OpenOptions();
    // A usable button is both interactable and labelled in white; a locked one takes
    // lockedTextColor. Testing both keeps behaviour and look in step.
    auto pressable = [](const engine::Handle<engine::ui::Button>& button) {
        return button->interactable &&
               button->transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>()->color() ==
                   glm::vec4(1.0f);
    };
    EXPECT_FALSE(OptionsContent().transform().Find("fish5")->gameObject().activeSelf()); // none owned
    // The two rows start at opposite limits. Rams show 0 of 2 owned, so minus is locked and plus
    // is open; neons show 4, their maximum, so it is the other way round.
    game::FishListRow& rams = FishRow(9);
    game::FishListRow& neons = FishRow(0);
    EXPECT_TRUE(OptionsContent().transform().Find("fish9")->gameObject().activeSelf());
    EXPECT_EQ(TextAt(OptionsContent(), "fish9/Label"), "German Blue Ram");
    EXPECT_EQ(TextAt(OptionsContent(), "fish9/Text"), "0");
    EXPECT_FALSE(pressable(rams.btn_minus));
    EXPECT_EQ(
        rams.btn_minus->transform().Find("Text")->gameObject().GetComponent<engine::ui::Text>()->color(),
        game::FishListRow::lockedTextColor);
    EXPECT_TRUE(pressable(rams.btn_plus));
    EXPECT_EQ(TextAt(OptionsContent(), "fish0/Text"), "4");
    EXPECT_TRUE(pressable(neons.btn_minus));
    EXPECT_FALSE(pressable(neons.btn_plus));

    // Scroll the rams' row to the top of the list and tap its plus twice, as a finger would.
    auto& list = *OptionsContent().GetComponent<engine::ui::RectTransform>();
    // A touch needs the row in view, unlike a direct click. The sum of list and row position comes
    // to -100 wherever the row is: a row at -1500 moves the list to 1400.
    list.anchoredPosition.y = -rams.GetComponent<engine::ui::RectTransform>()->anchoredPosition.y - 100.0f;
    Frames(1);
    Tap(OptionsContent(), "fish9/plus");
    Tap(OptionsContent(), "fish9/plus");
    EXPECT_EQ(DataManager::GetFishNum(9), 2);
    EXPECT_FALSE(pressable(rams.btn_plus));
    EXPECT_TRUE(pressable(rams.btn_minus));
    neons.OnClickFishDown();
    EXPECT_EQ(TextAt(OptionsContent(), "fish0/Text"), "3");
    EXPECT_TRUE(pressable(neons.btn_plus));
    // Stored at once; the tank waits for the screen to close.
    EXPECT_EQ(FishOfType(9), 0);
    EXPECT_EQ(FishOfType(0), 4);
    ui->OnClickOptionsClose(true);
    EXPECT_FALSE(game::Options::isActive);
    // The added rams are in the list as soon as the screen closes; the removed neon is checked one
    // frame later.
    EXPECT_EQ(FishOfType(9), 2);
    Frames(1);
    EXPECT_EQ(FishOfType(0), 3);
}

TEST_F(OptionsScreenTest, TheLanguageButtonRelabelsEveryScreenAtOnce) {
    Begin();
    DataManager::set_language("en");
    // NeverSleep has to be false here, since the loop expects the sleep button to show the
    // OptionsFollowOS text in each language.
    DataManager::set_NeverSleep(false);
    OpenOptions();
    // The button cycles through five languages; starting from "en", the fifth click comes back to
    // it.
    for (const char* expected : {"ko", "ja", "fr", "zh-Hant", "en"}) {
        SCOPED_TRACE(expected);
        Click("language");
        EXPECT_EQ(DataManager::language(), expected);
        EXPECT_EQ(ButtonText("language"), LanguageHelper::GetLanguageName(expected));
        EXPECT_EQ(TextAt(OptionsContent(), "bg/Label"),
                  LanguageHelper::GetText(TextType::OptionsBackground, expected));
        EXPECT_EQ(TextAt(OptionsContent(), "sleep/Button/Text"),
                  LanguageHelper::GetText(TextType::OptionsFollowOS, expected));
        EXPECT_EQ(TextAt(OptionsContent(), "fish0/Label"), LanguageHelper::GetFishName(0, expected));
        EXPECT_EQ(TextAt(OptionsContent(), "faq/Button/Text"),
                  LanguageHelper::GetText(TextType::OptionsFAQ, expected));
        EXPECT_EQ(TextAt(OptionsPanel(), "container/BtnBack/Text"),
                  LanguageHelper::GetText(TextType::BtnClose, expected));
        EXPECT_EQ(options->fishHeaderText->text(),
                  LanguageHelper::GetText(TextType::OptionsFishList, expected));
        // The header's background is half the text's preferred width plus 40, so a text 300 wide
        // gives 190.
        EXPECT_FLOAT_EQ(options->fishHeaderBG->sizeDelta.x,
                        options->fishHeaderText2->preferredWidth() * 0.5f + 40.0f);
    }
    // Written straight to the store, without the language button, so the shop has to show French
    // when it opens.
    DataManager::set_language("fr");
    ui->OnClickOptionsClose(true);
    OpenShop();
    EXPECT_EQ(TextAt(ShopContent(), "Button0/Text"), "Tétra néon");
    EXPECT_EQ(TextAt(ShopContent(), "Button0/PriceText"),
              game::Format(LanguageHelper::GetText(TextType::ShopPrice, "fr"), 600));
}

TEST_F(OptionsScreenTest, LinksOpenOnlyTheirSettingsAddressesAndTheMailCarriesTheDeviceFacts) {
    std::vector<std::string> links;
    // This backend records the addresses in links, where the test can compare them.
    engine::Application::SetBackend(std::make_unique<engine::RecordingApplication>(links));
    engine::Device::set_deviceModel("Pixel 7");
    engine::Device::set_operatingSystem("Android 14");
    engine::Device::set_systemLanguage("Japanese");
    // Today is 5 January 2027 in these tests, as the date row shows. Counted from 1 January with
    // the first day included, that gives the 5 days expected in the mail.
    DataManager::set_start_time(game::DateTime(2027, 1, 1));
    DataManager::set_UserGold(1234);
    Begin();
    OpenOptions();
    const platform::BuildSettings& settings = platform::BuildSettings::Current();
    DataManager::set_language("ja");
    Click("faq");
    // The settings' "en" page is expected for "de", so this click checks the fallback for a
    // language without an FAQ page of its own.
    DataManager::set_language("de");
    Click("faq");
    Click("moreApps");
    Click("helpToTranslate");
    Click("contact");
    game::ContactFacts facts{.appVersion = engine::Application::version(),
                             .deviceModel = "Pixel 7",
                             .screenWidth = engine::Screen::width(),
                             .screenHeight = engine::Screen::height(),
                             .operatingSystem = "Android 14",
                             .systemLanguage = "Japanese",
                             .days = 5,
                             .gold = 1234,
                             .rewardWatchCount = 0,
                             .rewardMaxCount = DataManager::RewardMaxCount,
                             .clockSucceeded = game::TrustedClock::succeeded(),
                             .analyticsId = ""};
    EXPECT_EQ(links, (std::vector<std::string>{settings.faqPages.at("ja"), settings.faqPages.at("en"),
                                               settings.makerAppsUrl, settings.translationUrl,
                                               game::ContactMailLink(settings.supportMail, "About Nerilo",
                                                                     game::ContactMailBody(facts))}));
    // rfind at position 0 tests for a prefix. The body starts with two encoded line breaks, which
    // leave room for the user's own words above the dashed line.
    EXPECT_EQ(
        links.back().rfind("mailto:" + settings.supportMail + "?subject=About%20Nerilo&body=%0A%0A-----", 0),
        0u);
    // The data transfer dialog is not in this build: the button opens nothing.
    Click("dataTransfer");
    // Still the five addresses from before: two FAQ pages, the apps page, the translation page and
    // the mail.
    EXPECT_EQ(links.size(), 5u);
    EXPECT_FALSE(PopupOpen());
}

} // namespace
} // namespace scene
