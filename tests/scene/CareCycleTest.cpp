/*
 * Drives the main screen through a day of care at a clock time the test chooses: cleaning and
 * feeding bonuses, food dropped by a tap, automatic feeding, prompts, the status panel, the clock
 * face and the battery. A test prepares values in DataManager, starts a run with StartAt, advances
 * it with Frames or Seconds, and then reads popups, scene objects and DataManager. DataManager,
 * the trusted clock and the moss and food counts are static and shared between runs, so it matters
 * whether a value is set before or after a run starts.
 */
#include "engine/core/Application.h"
#include "engine/core/Device.h"
#include "game/screens/ClockText.h"
#include "game/screens/Shop.h"
#include "game/sim/BoidsManager.h"
#include "game/sim/Food.h"
#include "game/text/Format.h"
#include "game/text/LanguageHelper.h"
#include "scene/MainScreenFixture.h"

namespace scene {
namespace {

using game::DataManager;
using game::DateTime;
using game::DateTimeKind;
using game::LanguageHelper;
using game::TextType;
using game::UIManager;

// A point in screen pixels, well above the bottom strip, where a tap feeds the fish on the 540 x
// 960 screen used here.
constexpr glm::vec2 WATER{270.0f, 600.0f};

// Expected texts come from the same table as the screen's, so a change of wording does not break
// the tests.
std::string En(TextType type) {
    return LanguageHelper::GetText(type, "en");
}

DateTime Local(int year, int month, int day, int hour, int minute = 0) {
    return DateTime(year, month, day, hour, minute, 0, DateTimeKind::Local);
}

class CareCycleTest : public MainScreenTest {
protected:
    // A run past the instruction with the tutorial at `tutorial`; the clock has made its first attempt.
    void StartAt(int tutorial, std::chrono::system_clock::time_point now = At(2027, 1, 5, 8)) {
        // The save is opened before the values are set and the run is started, because the run
        // reads them as it begins.
        OpenSave();
        DataManager::set_tutorial_status(tutorial);
        DataManager::set_whatsNewVersion(engine::Application::version());
        StartRun(540, 960, now);
        Begin();
        WaitForClock();
    }
    // The clock's first attempt runs on a worker: it has no server to ask, but a busy machine may take a
    // while to let it report.
    void WaitForClock() {
        // Stops at the first success and gives up after 3000 frames, so a clock that never reports
        // fails the test rather than hanging it.
        for (int frame = 0; frame < 3000 && !game::TrustedClock::succeeded(); ++frame) {
            Frames(1);
        }
        ASSERT_TRUE(game::TrustedClock::succeeded());
    }
    std::string OkLabel() const {
        return Popup()
            .parts()
            .btnOK->gameObject()
            .transform()
            .Find("Text")
            ->gameObject()
            .GetComponent<engine::ui::Text>()
            ->text();
    }
    // Runs until the popup has fully appeared (its longest delay is 1.5 s, its fade 0.3 s).
    void WaitForPopup() { Seconds(1.9); }
    // Every drop of a tap spreads a ripple on the canvas for half a second; fish may eat a flake meanwhile.
    int Ripples() const {
        int count = 0;
        for (engine::Transform* child : _scene->Find("Canvas")->transform().children()) {
            count += child->gameObject().name() == "ripple" ? 1 : 0;
        }
        return count;
    }
    // Whether a tap held `held` seconds at `at` dropped food.
    bool TapDrops(glm::vec2 at, double held) {
        Seconds(0.6); // the last tap's ripple is gone
        // Flakes can be eaten during the tap, so the ripple decides whether food dropped and the
        // flake count only backs it up. With one ripple the count may change by 1 or 0, with none
        // by 0 or -1.
        const auto food = static_cast<int>(_scene->FindObjectsOfType<game::Food>().size());
        Tap(at, held);
        const auto after = static_cast<int>(_scene->FindObjectsOfType<game::Food>().size());
        // A fish may have eaten a flake during the tap, never more than one.
        EXPECT_LE(after - food, Ripples());
        EXPECT_GE(after - food, Ripples() - 1);
        return Ripples() == 1;
    }
};

TEST_F(CareCycleTest, AFirstDayOfCarePaysEachChoreOnceAndEndsTheTutorialInTheShop) {
    OpenSave();
    StartRun();
    Begin();
    WaitForClock();
    ASSERT_EQ(PopupText(), En(TextType::Instruction));
    ClosePopup();
    EXPECT_EQ(DataManager::tutorial_status(), 1);

    // The scrub painter reports the last moss gone.
    Ui().ShowCleanUpBonus();
    WaitForPopup();
    EXPECT_EQ(PopupText(),
              En(TextType::MessageCleanUp) + game::Format(En(TextType::MessageCleanUpBonus), 300));
    EXPECT_EQ(OkLabel(), En(TextType::BtnClaim));
    // The gold is checked after the popup closes, since closing it is what claims the bonus and
    // moves the tutorial on.
    ClosePopup();
    EXPECT_EQ(DataManager::UserGold(), 300);
    EXPECT_EQ(DataManager::tutorial_status(), 2);

    // Taps on the water until the fish are full.
    DataManager::set_satiety_rate(85);
    // Ends as soon as the feeding popup opens. The taps move through five places, x = 270 to 390
    // in steps of 30, and 40 of them without a popup fail the assertion below.
    for (int tap = 0; tap < 40 && !Popup().isActive(); ++tap) {
        Tap(WATER + glm::vec2(static_cast<float>(tap % 5) * 30.0f, 0.0f));
        Seconds(1.5);
    }
    ASSERT_TRUE(Popup().isActive()) << "the fish ate to 100";
    EXPECT_EQ(DataManager::satiety_rate(), 100);
    WaitForPopup();
    EXPECT_EQ(PopupText(),
              En(TextType::MessageFeedComplete) + game::Format(En(TextType::MessageFeedCompleteBonus), 300));
    ClosePopup();
    EXPECT_EQ(DataManager::tutorial_status(), 3);
    WaitForPopup();
    EXPECT_EQ(PopupText(), game::Format(En(TextType::SpecialBonus), 800));
    EXPECT_EQ(OkLabel(), En(TextType::BtnShop));
    ClosePopup();
    EXPECT_TRUE(game::Shop::isActive) << "the special bonus opens the shop";
    // 300 for cleaning, 300 for feeding and 800 for the special bonus make 1400.
    EXPECT_EQ(DataManager::UserGold(), 1400);
    // The main screen's counter waits while the shop is open; the shop's own gold line counts up
    // over 45 frames.
    Frames(46);
    EXPECT_DOUBLE_EQ(DataManager::UserGoldView, 1400.0) << "counted up over 45 frames";
    Ui().OnClickShopClose(true);

    // What the save file holds, as the next run reads it.
    DataManager::Reload();
    EXPECT_EQ(DataManager::UserGold(), 1400);
    EXPECT_EQ(DataManager::tutorial_status(), 3);
    EXPECT_EQ(DataManager::cleanup_date().Date(), Local(2027, 1, 5, 0));
    EXPECT_EQ(DataManager::feed_bonus_date().Date(), Local(2027, 1, 5, 0));

    // A second run the same day pays nothing; the next calendar day pays again.
    for (int day : {5, 6}) {
        SCOPED_TRACE(day);
        StartAt(3, At(2027, 1, day, day == 5 ? 22 : 7));
        const int gold = DataManager::UserGold();
        Ui().ShowCleanUpBonus();
        WaitForPopup();
        EXPECT_EQ(OkLabel(), En(day == 5 ? TextType::BtnClose : TextType::BtnClaim));
        ClosePopup();
        Ui().ShowFeedBonus();
        EXPECT_EQ(Popup().isActive(), day == 6);
        if (day == 6) {
            ClosePopup();
        }
        EXPECT_EQ(DataManager::UserGold(), gold + (day == 6 ? 600 : 0));
    }
}

TEST_F(CareCycleTest, ABonusIsDueOnANewCalendarDayOfTheTrustedClockOnly) {
    struct Case {
        const char* name;
        // Empty stands for a bonus never paid, which is stored as the smallest date.
        std::optional<DateTime> stored;
        int nowDay;
        int nowHour;
        int nowMinute;
        bool clockSucceeded;
        bool paid;
    };
    // "Paid earlier today" lies 23 hours 40 minutes back and pays nothing, while "a minute after
    // midnight" lies 2 minutes back and pays. A stored date after today does not pay either, so a
    // clock set back earns nothing.
    const Case cases[] = {
        {"never paid", std::nullopt, 5, 8, 0, true, true},
        {"paid earlier today", Local(2027, 1, 5, 0, 10), 5, 23, 50, true, false},
        {"a minute after midnight", Local(2027, 1, 4, 23, 59), 5, 0, 1, true, true},
        {"days ago", Local(2026, 12, 30, 12), 5, 12, 0, true, true},
        {"a date in the future", Local(2027, 1, 6, 8), 5, 12, 0, true, false},
        {"the clock has no success", Local(2027, 1, 3, 8), 5, 12, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt(3, At(2027, 1, c.nowDay, c.nowHour, c.nowMinute));
        // Must follow StartAt, which waits until the clock has succeeded and would otherwise never
        // return for the failing case.
        game::TimeServerTestAccess::SetSucceeded(c.clockSucceeded);
        const DateTime stored = c.stored.value_or(DateTime::MinValue());
        DataManager::set_cleanup_date(stored);
        DataManager::set_feed_bonus_date(stored);
        const int gold = DataManager::UserGold();

        Ui().ShowCleanUpBonus();
        EXPECT_TRUE(Popup().isActive()) << "the cleaning popup shows with or without a bonus";
        WaitForPopup();
        EXPECT_EQ(OkLabel(), En(c.paid ? TextType::BtnClaim : TextType::BtnClose));
        ClosePopup();
        EXPECT_EQ(DataManager::UserGold(), gold + (c.paid ? 300 : 0));
        // The stored date moves exactly when the bonus is paid; moving it without paying would
        // cost the user that day's bonus.
        EXPECT_EQ(DataManager::cleanup_date() != stored, c.paid);

        // The clock tries again every few seconds while no server answers, and reports success anew.
        game::TimeServerTestAccess::SetSucceeded(c.clockSucceeded);
        Ui().ShowFeedBonus();
        EXPECT_EQ(Popup().isActive(), c.paid) << "no feeding popup without its bonus";
        EXPECT_EQ(DataManager::feed_bonus_date() != stored, c.paid);
        if (Popup().isActive()) {
            ClosePopup();
        }
        EXPECT_EQ(DataManager::UserGold(), gold + (c.paid ? 600 : 0));
    }
}

TEST_F(CareCycleTest, ATapDropsFoodOnlyWhenItIsATapOnTheWater) {
    StartAt(2);
    struct Case {
        const char* name;
        glm::vec2 at;
        double held;
        bool drops;
    };
    // 540 x 960: half a pixel per canvas unit, so the bottom strip is 50 pixels high.
    const Case cases[] = {
        {"a tap", WATER, 0.2, true},
        {"held a second", WATER, 1.0, false},
        {"held a little less", WATER, 0.95, true},
        {"on the bottom strip", {270.0f, 45.0f}, 0.1, false},
        {"just above it", {270.0f, 55.0f}, 0.1, true},
    };
    // The rows stand close to both limits: a tap held 0.95 s still feeds and one of 1 s does not,
    // and a tap at a height of 45 pixels falls on the 50 pixel strip while one at 55 is above it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TapDrops(c.at, c.held), c.drops);
    }
    // The tap below is short and lies above the strip, so the open popup is the one reason left
    // for it to drop nothing.
    Ui().ShowMessage("hello", 0.0f, 676.0f, nullptr);
    EXPECT_FALSE(TapDrops({100.0f, 150.0f}, 0.1)) << "no feeding under a popup";
}

TEST_F(CareCycleTest, SinkingFoodIsChosenByHeightCountsAndSatiety) {
    struct Case {
        const char* name;
        int tutorial;
        int extraDwellers; // beside the one of a fresh tank
        bool noFish;
        int satiety;
        bool upper;
        int pieces;
        bool sinking;
    };
    // With 7 dwellers the limit lies between 6 and 7 pieces for a low tap and between 2 and 3 for
    // a high one. The last two rows show that sinking food is also chosen when no fish is there to
    // take floating food, or when the fish are full.
    const Case cases[] = {
        {"tutorial not done", 2, 6, false, 0, false, 0, false},
        {"7 dwellers, low tap, 6 pieces", 3, 6, false, 0, false, 6, true},
        {"7 dwellers, low tap, 7 pieces", 3, 6, false, 0, false, 7, false},
        {"7 dwellers, high tap, 2 pieces", 3, 6, false, 0, true, 2, true},
        {"7 dwellers, high tap, 3 pieces", 3, 6, false, 0, true, 3, false},
        {"fish nearly full", 3, 5, false, 70, true, 1, false},
        {"no fish, hungry", 3, 0, true, 40, true, 0, true},
        {"fish full", 3, 2, false, 100, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSave();
        if (c.noFish) {
            // Adding the negative of the present count brings this kind to zero, whatever the save
            // held.
            DataManager::AddFishNum(0, -DataManager::GetFishNum(0));
        }
        DataManager::AddFishNum(11, c.extraDwellers);
        StartAt(c.tutorial);
        // Satiety and the piece count are set after the start, so that nothing the start does can
        // replace them.
        DataManager::set_satiety_rate(c.satiety);
        game::FoodShrimp::ExistNum = c.pieces;
        // 520 canvas units are 260 pixels here.
        engine::Input::MovePointer({270.0f, c.upper ? 300.0f : 200.0f});
        EXPECT_EQ(Ui().CoryTabAvailable(false), c.sinking);
        // The counts are carried over to the next case, so what this case added is taken out and
        // the removed fish are put back.
        DataManager::AddFishNum(11, -c.extraDwellers);
        if (c.noFish) {
            DataManager::AddFishNum(0, 4);
        }
    }
}

TEST_F(CareCycleTest, AutomaticFeedingDropsInACycleOfFourAndWaitsForOverlays) {
    OpenSave();
    DataManager::set_AutoFeed(2);
    StartAt(3);
    // Today's feeding bonus is paid: the fish filling up shows no popup that would hold the feeding.
    DataManager::set_feed_bonus_date(game::TrustedClock::currentDate());
    std::vector<float> drops;
    int count = Ui().autoFeedCount;
    bool shopOpened = false;
    // Runs a little past the sixth drop, expected at 90 s.
    while (engine::Time::realtimeSinceStartup() < 95.0) {
        Frames(1);
        // A drop shows as a change of the counter. The fifth is also recognised by its new time,
        // in case the counter reads the same after the cycle of four starts again.
        if (Ui().autoFeedCount != count || (drops.size() == 4 && Ui().prevTime != drops.back())) {
            drops.push_back(Ui().prevTime);
            count = Ui().autoFeedCount;
        }
        // The fifth drop is due 10 s after the fourth; the shop holds it until it closes at 80 s.
        if (drops.size() == 4 && !shopOpened) {
            Ui().OnClickShop(false);
            shopOpened = true;
        }
        ASSERT_FALSE(Popup().isActive()) << PopupText();
        // Closes the shop in the first frame at or after 80 s, 20 s after the fifth drop was due.
        if (shopOpened && game::Shop::isActive && engine::Time::realtimeSinceStartup() >= 80.0) {
            Ui().OnClickShopClose(false);
        }
    }
    ASSERT_GE(drops.size(), 6u);
    EXPECT_NEAR(drops[0], 10.0f, 0.05f);
    // With the first drop at 10 s, these gaps put the next ones at 20, 30 and 50 s. The fifth
    // would come at 60 s but is held until 80 s, and the sixth follows 10 s after the fifth was
    // really made, not after it was due.
    const float gaps[] = {10.0f, 10.0f, 20.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(drops[i + 1] - drops[i], gaps[i], 0.05f) << i;
    }
    EXPECT_NEAR(drops[4], 80.0f, 0.05f) << "the first frame after the shop closed";
    EXPECT_NEAR(drops[5] - drops[4], 10.0f, 0.05f);
}

TEST_F(CareCycleTest, ThePromptLineFollowsCleannessAndSatiety) {
    StartAt(2);
    // The cleanup button clears the glass of the moss a fresh tank starts with.
    Ui().OnClickCleanup();
    WaitForPopup();
    ClosePopup();
    // Looks the line up anew on each call, because the object is taken down and made again and an
    // old pointer could not be used.
    auto prompt = [this] { return _scene->Find("Canvas/prompt"); };
    DataManager::set_satiety_rate(40);
    Seconds(1.0);
    ASSERT_NE(prompt(), nullptr);
    // Status 2 is the feeding prompt and 1 the cleaning prompt.
    EXPECT_EQ(Ui().promptStatus, 2);
    EXPECT_EQ(prompt()->GetComponent<engine::ui::Text>()->text(), En(TextType::PromptFeeding));
    EXPECT_TRUE(Active("handContainer/hand")) << "the tutorial hand shows how to feed";

    game::MossCollider::mossCount = 12; // cleanness 50: the cleaning prompt replaces the feeding one
    Seconds(1.0);
    EXPECT_EQ(Ui().promptStatus, 1);
    EXPECT_EQ(prompt()->GetComponent<engine::ui::Text>()->text(), En(TextType::PromptCleaning));
    game::MossCollider::mossCount = 9; // 62.5, rounds to 62: the prompt stays until the glass is clean
    Seconds(1.0);
    EXPECT_EQ(Ui().promptStatus, 1);
    // The last moss scrubbed away: the cleaning popup takes the prompt down, and the feeding one returns.
    game::MossCollider::mossCount = 0;
    Ui().ShowCleanUpBonus();
    WaitForPopup();
    ClosePopup();
    Seconds(1.0);
    EXPECT_EQ(Ui().promptStatus, 2);

    UIManager::avoidPrompt = true;
    DataManager::set_satiety_rate(100);
    Seconds(1.0);
    EXPECT_EQ(prompt(), nullptr) << "full fish: no prompt";
    // 30 is lower than the 40 that raised the feeding prompt earlier, so avoidPrompt is what keeps
    // the line away now.
    DataManager::set_satiety_rate(30);
    Seconds(1.0);
    EXPECT_EQ(prompt(), nullptr) << "held back while the user scrubs";
}

TEST_F(CareCycleTest, TheStatusPanelShowsGoldDaysCleannessAndSatiety) {
    OpenSave();
    DataManager::set_UserGold(1234);
    StartAt(3, At(2027, 1, 5, 23, 50));
    auto value = [this](int i) {
        return _scene->Find("Canvas/status/statusBack/StatsValue_" + std::to_string(i))
            ->GetComponent<engine::ui::Text>()
            ->text();
    };
    Seconds(2.0);
    EXPECT_EQ(value(1), "1234");
    EXPECT_EQ(value(2), "1") << "the day of the first synchronisation";
    // Each piece of moss costs 100 / 24 percent: 6 pieces leave 75, and 1 piece leaves 95.8, shown
    // as 96%.
    for (auto [moss, shown] : {std::pair{6, "75%"}, std::pair{1, "96%"}, std::pair{0, "100%"}}) {
        game::MossCollider::mossCount = moss;
        Frames(1);
        EXPECT_EQ(value(3), shown) << moss;
    }
    DataManager::set_satiety_rate(37);
    Frames(1);
    // Compared with the rate held now and not with 37, since the satiety may have changed during
    // the frame.
    EXPECT_EQ(value(4), std::to_string(DataManager::satiety_rate()) + "%");
    // Starts 15 minutes after the first run, on the other side of midnight.
    StartAt(3, At(2027, 1, 6, 0, 5));
    Frames(1);
    EXPECT_EQ(value(2), "2") << "the next calendar day, though less than a day has passed";
}

TEST_F(CareCycleTest, TheClockFaceWritesEveryFormat) {
    StartAt(3);
    game::ClockText& face = *_scene->Find("Canvas")
                                 ->transform()
                                 .Find("clock/ClockText")
                                 ->gameObject()
                                 .GetComponent<game::ClockText>();
    struct Case {
        int date;
        int time;
        int hour;
        int second;
        const char* text;
    };
    // A format of -1 leaves its part out. Time formats 0 and 1 use 24 hours, 2 and 3 use 12 hours
    // with AM or PM, and 1 and 3 show no seconds. In those two the colon blinks instead: it is
    // there at second 7 and a space at second 8. With the time left out, the date still ends in a
    // line break.
    const Case cases[] = {
        {-1, 0, 9, 7, "<size=192>09:05:07</size>"},
        {-1, 1, 9, 7, "<size=222>09:05</size>"},
        {-1, 1, 9, 8, "<size=222>09 05</size>"},
        {-1, 2, 21, 7, "<size=192>9:05:07<SIZE=96> PM</SIZE></size>"},
        {-1, 3, 21, 8, "<size=222>9 05<SIZE=96> PM</SIZE></size>"},
        {3, 0, 9, 7, "<indent=0.02em>TUE JAN 05 2027</indent>\n<size=192>09:05:07</size>"},
        {0, 3, 9, 7,
         "<line-height=205%><indent=0.02em>TUE 01 05 2027</indent>\n<size=222>9:05<SIZE=96> "
         "AM</SIZE></size>"},
        {5, -1, 9, 7, "<indent=0.02em>2027 JAN 05 TUE</indent>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        DataManager::set_date_format(c.date);
        DataManager::set_time_format(c.time);
        // The time is passed in directly, so the text does not depend on how far the run's clock
        // has moved.
        face.Write(DateTime(2027, 1, 5, c.hour, 5, c.second, DateTimeKind::Local));
        EXPECT_EQ(face.tm->text(), c.text);
    }
    // Formats 0 to 2 write the month as a number, and 3 to 5 repeat the same three orders with its
    // name. Day 16 cannot be a month, so a swap of day and month would show.
    const char* dates[] = {"SAT 03 16 2024",  "SAT 16 03 2024",  "2024 03 16 SAT",
                           "SAT MAR 16 2024", "SAT 16 MAR 2024", "2024 MAR 16 SAT"};
    for (int format = 0; format < 6; ++format) {
        DataManager::set_date_format(format);
        EXPECT_EQ(game::ClockText::DateText(DateTime(2024, 3, 16, 12, 0, 0, DateTimeKind::Local)),
                  dates[format]);
    }
    DataManager::set_date_format(-1);
    EXPECT_EQ(game::ClockText::DateText(DateTime(2024, 3, 16)), "");
}

TEST_F(CareCycleTest, TheBatteryBarAndLevelFollowTheDevice) {
    StartAt(3);
    Ui().OnClickMenuClock(false);
    struct Case {
        float level;
        engine::BatteryStatus status;
        float width;
        bool mark;
        const char* text;
    };
    // The full bar is 76 wide and follows the level: 0.5 x 76 = 38. At 0.05 that would be 3.8, but
    // the bar does not get narrower than 8. A full battery on power also shows the mark and reads
    // as charging, and without power the text ends in a space.
    const Case cases[] = {
        {0.05f, engine::BatteryStatus::Discharging, 8.0f, false, "5% "},
        {0.5f, engine::BatteryStatus::Charging, 38.0f, true, "50% Charging"},
        {1.0f, engine::BatteryStatus::Full, 76.0f, true, "100% Charging"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Device::SetBattery(c.level, c.status);
        Frames(2);
        EXPECT_FLOAT_EQ(Ui().sizeVec.x, c.width);
        EXPECT_FLOAT_EQ(_scene->Find("Canvas/clock/battery/batteryFrame/batteryBar")
                            ->GetComponent<engine::ui::RectTransform>()
                            ->sizeDelta.x,
                        c.width);
        EXPECT_EQ(Active("clock/battery/batteryFrame/chargingMark"), c.mark);
        EXPECT_EQ(_scene->Find("Canvas/clock/battery/BatteryLevel")->GetComponent<engine::ui::Text>()->text(),
                  c.text);
    }
    // The battery state belongs to the device and not to the scene, so the last case would
    // otherwise carry over into later tests.
    engine::Device::SetBattery(1.0f, engine::BatteryStatus::NotCharging);
}

} // namespace
} // namespace scene
