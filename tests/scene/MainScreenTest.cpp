/*
 * Plays the main screen through its fixture, with touches on the water or on named elements, and
 * checks which panels and popups show. A test opens a save, sets stored values, then calls
 * StartRun and Begin, so the run starts from those values; Seconds and Frames move the time on.
 * The tests cover the hiding of the menu, the order in which the back key closes things, clock
 * mode and the language of the labels. Stored values and the screens' isActive flags are static,
 * so they are read without a screen object.
 */
#include "engine/core/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/backup/DataTransferPopup.h"
#include "game/screens/Options.h"
#include "game/screens/Shop.h"
#include "game/sim/Food.h"
#include "game/text/LanguageHelper.h"
#include "scene/MainScreenFixture.h"

namespace scene {
namespace {

using game::DataManager;
using game::LanguageHelper;
using game::TextType;
using game::UIManager;

constexpr glm::vec2 WATER{200.0f, 600.0f};

// Past the start messages, at a tutorial step.
void AtStep(int tutorial) {
    // Call this after OpenSave and before StartRun, so the run begins at that step. Step 3 counts
    // as a finished tutorial here, step 1 as an unfinished one.
    DataManager::set_tutorial_status(tutorial);
    DataManager::set_whatsNewVersion(engine::Application::version());
}

TEST_F(MainScreenTest, TheMenuHidesEightSecondsAfterTheLastReleaseOnlyOnceTheTutorialIsDone) {
    for (int tutorial : {1, 3}) {
        SCOPED_TRACE(tutorial);
        OpenSave();
        AtStep(tutorial);
        StartRun();
        Begin();
        ASSERT_TRUE(Active("menu"));
        Tap(WATER);
        // 7.5 s after the release is still inside the eight seconds; one second more makes 8.5 and
        // hides both panels at step 3. At step 1 they stay.
        Seconds(7.5);
        EXPECT_TRUE(Active("menu"));
        EXPECT_TRUE(Active("status"));
        Seconds(1.0);
        EXPECT_EQ(Active("menu"), tutorial < 3);
        EXPECT_EQ(Active("status"), tutorial < 3);
        if (tutorial == 3) {
            Press(WATER);
            EXPECT_TRUE(Active("menu")) << "a press brings them back";
            // The count starts at the release, not at the press: 20 s of holding hides nothing,
            // and 8.5 s after letting go the menu is gone.
            Seconds(20.0);
            EXPECT_TRUE(Active("menu")) << "while the finger stays down they stay";
            Release(WATER);
            Seconds(8.5);
            EXPECT_FALSE(Active("menu"));
        }
    }
}

TEST_F(MainScreenTest, TheShopHoldsTheMainScreenAndClosingItIsNoTapOnTheWater) {
    OpenSave();
    AtStep(3);
    DataManager::set_satiety_rate(DataManager::satiety_rate() - 40);
    StartRun();
    Begin();
    TapElement("menu/shop");
    EXPECT_TRUE(game::Shop::isActive);
    EXPECT_FALSE(Active("menu"));
    EXPECT_FALSE(Active("status"));
    Press(WATER);
    EXPECT_FALSE(Active("menu")) << "no menu over the shop";
    // The shop closes while the finger from the press above is still down, so the release below
    // reaches the main screen, where it could be taken for a tap on the water.
    Ui().OnClickShopClose(true);
    EXPECT_FALSE(game::Shop::isActive);
    // This count is static, so it is compared with its value before the release rather than with
    // zero.
    const int eaten = game::FoodShrimp::ExistNum;
    Release(WATER);
    EXPECT_TRUE(Active("menu"));
    EXPECT_TRUE(Active("status"));
    EXPECT_EQ(_scene->FindObjectsOfType<game::Food>().size(), 0u)
        << "the release that closed it drops no food";
    EXPECT_EQ(game::FoodShrimp::ExistNum, eaten);
}

TEST_F(MainScreenTest, TheBackKeyClosesWhatIsOpenFirstAndInClockModeNeverQuits) {
    OpenSave();
    AtStep(3);
    StartRun();
    Begin();
    struct Step {
        const char* name;
        std::function<void()> open;
        std::function<bool()> stillOpen;
    };
    const Step steps[] = {
        {"shop", [] { Ui().OnClickShop(false); }, [] { return game::Shop::isActive; }},
        {"options", [] { Ui().OnClickOptions(false); }, [] { return game::Options::isActive; }},
        {"a message", [] { Ui().ShowMessage("hello", 0.0f, 676.0f, nullptr); },
         [] { return Popup().isActive(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.open();
        Frames(1);
        Back();
        EXPECT_FALSE(step.stillOpen());
        EXPECT_FALSE(Popup().isActive()) << "closing is all the back key did";
    }
    // Nothing is open any more, so the back key raises the quit question; a second one answers it
    // without requesting a quit.
    Back();
    ASSERT_TRUE(Popup().isActive());
    EXPECT_EQ(PopupText(), LanguageHelper::GetText(TextType::MessageConfirmQuit, "en"));
    Back();
    EXPECT_FALSE(Popup().isActive()) << "the back key answers the question with Cancel";
    EXPECT_FALSE(engine::Application::quitRequested());

    Ui().OnClickMenuClock(true);
    Frames(15);
    Back();
    EXPECT_FALSE(DataManager::isClockMode()) << "in clock mode the back key leaves the clock";
    EXPECT_FALSE(Popup().isActive());
}

TEST_F(MainScreenTest, TheBackKeyClosesTheTransferDialogBeforeTheOptionsScreenUnderIt) {
    OpenSave();
    AtStep(3);
    StartRun();
    Begin();
    game::DataTransferPopup* dialog = game::DataTransferPopup::instance();
    ASSERT_NE(dialog, nullptr);
    auto* options = _scene->FindObjectOfType<game::Options>(true);
    ASSERT_NE(options, nullptr);
    struct Case {
        const char* name;
        bool codeEntry;
    };
    for (const Case c : {Case{"the dialog", false}, Case{"its code entry window", true}}) {
        SCOPED_TRACE(c.name);
        TapElement("menu/options");
        Frames(10);
        options->OnClickDataTransfer();
        if (c.codeEntry) {
            // Goes one window deeper into the dialog. A single back key has to close the whole
            // dialog from there too, not just step back to its first window.
            dialog->OnCLickRestore();
        }
        Frames(10);
        ASSERT_TRUE(dialog->isOpen());

        Back();
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_TRUE(game::Options::isActive) << "the options screen stays under the closed dialog";
        EXPECT_FALSE(Popup().isActive());
        Back();
        EXPECT_FALSE(game::Options::isActive);
        EXPECT_FALSE(Popup().isActive());
        Frames(10);
    }
    Back();
    ASSERT_TRUE(Popup().isActive());
    EXPECT_EQ(PopupText(), LanguageHelper::GetText(TextType::MessageConfirmQuit, "en"));
    EXPECT_FALSE(dialog->isOpen());
}

TEST_F(MainScreenTest, ClockModeShowsTheClockAndATapLeavesItOnlyAfterAThirdOfASecond) {
    OpenSave();
    AtStep(3);
    StartRun();
    Begin();
    TapElement("menu/clock");
    EXPECT_TRUE(DataManager::isClockMode());
    Seconds(0.3);
    EXPECT_TRUE(Active("clock"));
    EXPECT_FALSE(Active("menu"));
    EXPECT_FALSE(Active("status"));

    // The first call leaves clock mode and the second enters it again, so the time since entering
    // starts afresh.
    Ui().OnClickMenuClock(false);
    Ui().OnClickMenuClock(false);
    ASSERT_TRUE(DataManager::isClockMode());
    Tap(WATER, 0.2);
    EXPECT_TRUE(DataManager::isClockMode()) << "released 0.2 s after entering";
    Press(WATER);
    EXPECT_TRUE(Active("menu")) << "a press shows the menu in clock mode too";
    // The 0.2 s of the tap and 0.3 s here make 0.5 s since entering, past the third of a second,
    // so this release leaves the mode.
    Seconds(0.3);
    Release(WATER);
    EXPECT_FALSE(DataManager::isClockMode());
    Seconds(0.3);
    EXPECT_FALSE(Active("clock"));
    EXPECT_TRUE(Active("menu"));

    // The stored mode outlives the run.
    Ui().OnClickMenuClock(false);
    // Started without another OpenSave, so this run takes up the mode stored a moment ago.
    StartRun();
    Begin();
    EXPECT_TRUE(DataManager::isClockMode());
    Seconds(0.3);
    EXPECT_TRUE(Active("clock"));
    EXPECT_FALSE(Active("menu"));
}

TEST_F(MainScreenTest, ClockModeWithoutDateOrTimeShowsTheTankAlone) {
    OpenSave();
    AtStep(3);
    // -1 means off for either format; with both off, clock mode has nothing to show and the clock
    // panel stays hidden.
    DataManager::set_date_format(-1);
    DataManager::set_time_format(-1);
    StartRun();
    Begin();
    Ui().OnClickMenuClock(true);
    Seconds(0.5);
    EXPECT_FALSE(Active("clock"));
    EXPECT_FALSE(Active("menu"));
    EXPECT_FALSE(Active("status"));
}

TEST_F(MainScreenTest, TheLanguageReachesEveryLabelOfTheMainScreen) {
    OpenSave();
    AtStep(3);
    DataManager::set_language("ja");
    StartRun();
    Begin();
    auto text = [this](const std::string& path) {
        engine::Transform* label = _scene->Find("Canvas")->transform().Find(path);
        // A path that finds nothing gives "(missing)", so the comparison fails with a readable
        // value instead of following a null pointer.
        return label != nullptr ? label->gameObject().GetComponent<engine::ui::Text>()->text() : "(missing)";
    };
    EXPECT_EQ(text("menu/shop/Text"), LanguageHelper::GetText(TextType::BtnShop, "ja"));
    EXPECT_EQ(text("menu/clock/Text"), LanguageHelper::GetText(TextType::BtnClock, "ja"));
    EXPECT_EQ(text("status/statusBack/StatsText_3"), LanguageHelper::GetText(TextType::StatusText3, "ja"));
    // The stored language is changed first, then OnLanguageChanged relabels the running screen
    // from it, without a new run.
    DataManager::set_language("fr");
    Ui().OnLanguageChanged();
    EXPECT_EQ(text("menu/options/Text"), LanguageHelper::GetText(TextType::BtnOptions, "fr"));
    EXPECT_EQ(text("menu/cleanup/Text"), LanguageHelper::GetText(TextType::BtnCleanup, "fr"));
    EXPECT_EQ(text("status/statusBack/StatsText_1"), LanguageHelper::GetText(TextType::StatusText1, "fr"));
}

} // namespace
} // namespace scene
