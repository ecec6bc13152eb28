/*
 * Drives the shop screen in a running tank scene and compares what the player reads with what is
 * stored. A test starts the scene with Begin, opens the screen, calls the shop and popup handlers
 * or sends pointer input, and then checks texts, gold, owned counts and the fish in the tank. Gold
 * lives in two values, the stored amount and the one the gold line shows, and SetGold moves both.
 * Prices grow with the fish owned, so the order of purchases decides the expected numbers.
 */
#include "ScreensFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/DataManager.h"
#include "game/core/TrustedClock.h"
#include "game/sim/FishType.h"

#include <functional>

namespace scene {
namespace {

using game::DataManager;
using game::Shop;

class ShopTest : public ScreensTest {
protected:
    // Counts the fish objects in the simulation's own list and not a stored number, so a test can
    // tell a purchase that was only recorded from one that put a fish in the tank.
    static int FishOfType(int id) {
        int count = 0;
        for (const auto& fish : game::BoidsManager::fishList) {
            if (fish && fish->GetComponent<game::FishType>()->id() == id) {
                ++count;
            }
        }
        return count;
    }
    // Moves the displayed gold along with the stored gold; otherwise the gold line would start at
    // the old amount and count towards the new one.
    static void SetGold(int gold) {
        DataManager::set_UserGold(gold);
        DataManager::UserGoldView = gold;
    }
    // Rows are looked up by object name, so Row(29, "PriceText") reads the text at
    // Button29/PriceText in the shop's list.
    std::string Row(int id, const char* child) {
        return TextAt(ShopContent(), "Button" + std::to_string(id) + "/" + child);
    }
};

TEST_F(ShopTest, OpeningFillsEveryRowAndGrowsTheContainerIntoView) {
    Begin();
    SetGold(1234567);
    ui->OnClickShop(true);
    EXPECT_TRUE(Shop::isActive);
    engine::GameObject& container = ShopPanel().transform().Find("container")->gameObject();
    engine::GameObject& list = container.transform().Find("Scroll View")->gameObject();
    // No frame has run since the click, so these are the starting values of the opening animation:
    // container at 0.3 of its size, list hidden, panel transparent.
    EXPECT_FLOAT_EQ(container.transform().localScale().x, 0.3f);
    EXPECT_FALSE(list.activeSelf());
    EXPECT_FLOAT_EQ(ShopPanel().GetComponent<engine::ui::CanvasGroup>()->alpha, 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(container.transform().localScale().x, 1.0f);
    EXPECT_TRUE(list.activeSelf());
    EXPECT_EQ(list.GetComponent<engine::ui::RectTransform>()->anchoredPosition, Shop::LIST_POSITION);
    EXPECT_FLOAT_EQ(ShopPanel().GetComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);

    EXPECT_EQ(TextAt(container, "header/UserGoldText"), "You have 1,234,567G");
    EXPECT_EQ(TextAt(container, "BtnBack/Text"), "Close");
    EXPECT_EQ(Row(0, "Text"), "Neon Tetra");
    // 372 * 1.1^4 is 544.6, which rounds up to the next whole hundred, 600.
    EXPECT_EQ(Row(0, "PriceText"), "Price : 600G"); // four owned: 372 grows by 10 % four times
    EXPECT_EQ(Row(0, "OwnedText"), "Owned : 4");
    EXPECT_EQ(Row(29, "Text"), "Apisto Agassizii Double Red");
    EXPECT_EQ(Row(29, "PriceText"), "Price : 9,800G");
    EXPECT_EQ(Row(34, "OwnedText"), "Owned : 0");
    EXPECT_TRUE(ShopContent().transform().Find("ButtonCleaner")->gameObject().activeSelf());
    EXPECT_EQ(TextAt(ShopContent(), "ButtonCleaner/PriceText"), "Price : 3,000G");
    EXPECT_EQ(TextAt(ShopContent(), "ButtonCleaner/Text"),
              "Easy Cleaner\n<size=49>A cleanup button will be added.</size>");

    // No ad service: the reward button says an ad is being prepared, at half opacity, and does nothing.
    engine::ui::Button& reward = ButtonAt(ShopContent(), "RewardButton");
    EXPECT_EQ(TextAt(ShopContent(), "RewardButton/Text"), "Preparing an ad. Take a look later.");
    EXPECT_FALSE(reward.interactable);
    EXPECT_FLOAT_EQ(reward.GetComponent<engine::ui::CanvasGroup>()->alpha, 0.5f);
    Tap(ShopContent(), "RewardButton");
    EXPECT_FALSE(PopupOpen());

    ui->OnClickShopClose(true);
    EXPECT_FALSE(Shop::isActive);
}

TEST_F(ShopTest, ThePromptLineAndTheHandDoNotShowThroughAnOpenScreen) {
    Begin();
    // Their own fades and states are the prompt's; their fade groups say whether a screen covers them.
    auto opacity = [this](const char* name) {
        engine::Transform* hint = _scene->Find("Canvas")->transform().Find(name);
        return hint->gameObject().GetComponent<engine::ui::CanvasGroup>()->alpha;
    };
    ui->ShowPrompt(1);
    EXPECT_FLOAT_EQ(opacity("prompt"), 1.0f);
    for (bool theShop : {true, false}) {
        SCOPED_TRACE(theShop ? "shop" : "options");
        theShop ? ui->OnClickShop(true) : ui->OnClickOptions(true);
        Frames(10);
        EXPECT_FLOAT_EQ(opacity("prompt"), 0.0f);
        EXPECT_FLOAT_EQ(opacity("handContainer"), 0.0f);
        theShop ? ui->OnClickShopClose(true) : ui->OnClickOptionsClose(true);
        // No frame runs between closing and this check, so the close call itself has to restore
        // both groups.
        EXPECT_FLOAT_EQ(opacity("prompt"), 1.0f) << "the prompt comes back as it was";
        EXPECT_FLOAT_EQ(opacity("handContainer"), 1.0f);
    }
}

// Each case starts from the gold the case names, relative to the price of a German Blue Ram, and closes
// the question as a user would.
TEST_F(ShopTest, AFishIsBoughtOnlyWithYesAndEnoughGold) {
    Begin();
    OpenShop();
    // goldOverPrice is added to the price read when the case starts, so a case keeps its meaning
    // after an earlier purchase raised the price. answer takes one of the popup's ways out, and
    // bought selects the checks that follow.
    struct Case {
        const char* name;
        int goldOverPrice;
        std::function<void(game::PopupWindow&)> answer;
        bool bought;
    };
    const Case cases[] = {
        {"exactly the price, Yes", 0, [](game::PopupWindow& p) { p.OnClickOK(); }, true},
        {"more than the price, No", 500, [](game::PopupWindow& p) { p.OnClickCancel(); }, false},
        {"exactly the price, back key", 0, [](game::PopupWindow& p) { p.OnBackKey(); }, false},
        {"a little more, Yes", 1, [](game::PopupWindow& p) { p.OnClickOK(); }, true},
    };
    const int id = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for every case: the first pays 3,200, the other three are asked 3,600, and
        // the last buyer holds 3,601 and keeps 1.
        const int price = DataManager::GetFishPrice(id);
        SetGold(price + c.goldOverPrice);
        const int num = DataManager::GetFishNum(id);
        const int max = DataManager::GetFishMax(id);
        const int swimming = FishOfType(id);

        shop->OnClickFish(id);
        ASSERT_TRUE(PopupOpen());
        // The question's price is plain digits; the buttons group thousands.
        EXPECT_EQ(Popup().text,
                  "\n\n\nDo you purchase a German Blue Ram for " + std::to_string(price) + "G?");
        EXPECT_EQ(Popup().ok, "Yes");
        EXPECT_EQ(Popup().cancel, "No");
        EXPECT_TRUE(Popup().cancelShown);
        EXPECT_FLOAT_EQ(Popup().height, 676.0f);
        EXPECT_FLOAT_EQ(Popup().maskHeight, 180.0f);
        // After a purchase the same popup goes on to show the result, so it is expected open again
        // below; a refusal just closes it.
        c.answer(*popup);

        if (c.bought) {
            EXPECT_EQ(DataManager::UserGold(), c.goldOverPrice);
            EXPECT_EQ(DataManager::GetFishNum(id), num + 1);
            EXPECT_EQ(DataManager::GetFishMax(id), max + 1);
            EXPECT_EQ(FishOfType(id), swimming + 1);
            ASSERT_TRUE(PopupOpen());
            EXPECT_EQ(Popup().text, "You got a German Blue Ram.");
            // The result message is closed before the row is read. The row's owned number follows
            // the stored maximum, not the current count.
            popup->OnClickOK();
            EXPECT_GT(DataManager::GetFishPrice(id), price);
            EXPECT_EQ(Row(id, "OwnedText"), "Owned : " + std::to_string(max + 1));
        } else {
            EXPECT_FALSE(PopupOpen());
            EXPECT_EQ(DataManager::UserGold(), price + c.goldOverPrice);
            EXPECT_EQ(DataManager::GetFishNum(id), num);
            EXPECT_EQ(DataManager::GetFishMax(id), max);
            EXPECT_EQ(FishOfType(id), swimming);
        }
    }
    // 3,200, then 3,600 after one, 3,900 after two (each step rounded up to whole hundreds).
    EXPECT_EQ(Row(id, "PriceText"), "Price : 3,900G");
}

TEST_F(ShopTest, NotEnoughGoldSaysSoAndOffersNoAdWhileNoneIsReady) {
    Begin();
    // Today's limit used up (the count is today's: it would start over on a new day).
    DataManager::set_reward_watch_date(game::TrustedClock::currentDate());
    DataManager::set_reward_watch_count(DataManager::RewardMaxCount);
    OpenShop();
    EXPECT_EQ(TextAt(ShopContent(), "RewardButton/Text"), "Daily limit reached. Come back tomorrow.");
    for (auto buy : {std::function<void()>([this] { shop->OnClickFish(0); }),
                     std::function<void()>([this] { shop->OnClickAddCleanerButton(); })}) {
        // 599 is one short of the 600 asked for fish 0 and far below the cleaner's 3,000, so one
        // amount serves both purchases.
        SetGold(599);
        buy();
        ASSERT_TRUE(PopupOpen());
        EXPECT_EQ(Popup().text, "You have not enough Gold.");
        EXPECT_EQ(Popup().ok, "Close");
        EXPECT_FALSE(Popup().cancelShown);
        EXPECT_FALSE(Popup().rewardShown);
        popup->OnClickOK();
        EXPECT_EQ(DataManager::UserGold(), 599);
        EXPECT_EQ(DataManager::GetFishMax(0), 4);
        EXPECT_EQ(DataManager::CleanupButton(), 0);
    }
}

TEST_F(ShopTest, TheCleanerIsBoughtOnceAndItsRowNeverShowsAgain) {
    Begin();
    SetGold(3000);
    OpenShop();
    shop->OnClickAddCleanerButton();
    ASSERT_TRUE(PopupOpen());
    EXPECT_EQ(Popup().text, "\n\n\nDo you purchase an Easy Cleaner for 3000G?");
    EXPECT_FLOAT_EQ(Popup().maskHeight, 180.0f);
    popup->OnClickOK();
    EXPECT_EQ(DataManager::UserGold(), 0);
    EXPECT_EQ(DataManager::CleanupButton(), 2);
    EXPECT_EQ(Popup().text, "You got an Easy Cleaner.\nA cleanup button has been added.");
    popup->OnClickOK();
    // The reference holds while the shop closes and opens again, but the row dies with the scene
    // in EndRun, so the last check has to look it up anew.
    engine::GameObject& row = ShopContent().transform().Find("ButtonCleaner")->gameObject();
    EXPECT_FALSE(row.activeSelf());
    ui->OnClickShopClose(true);
    OpenShop();
    EXPECT_FALSE(row.activeSelf());
    // Another run over the same save file.
    EndRun();
    // StartRun reloads the stored data and creates a new scene, so the canvas has to be built
    // again before the first frames run.
    StartRun(7);
    BuildCanvas();
    Begin();
    OpenShop();
    EXPECT_FALSE(ShopContent().transform().Find("ButtonCleaner")->gameObject().activeSelf());
}

TEST_F(ShopTest, TheGoldLineCountsToTheNewGoldAndHoldsWhileAPopupIsOpen) {
    Begin();
    SetGold(5000);
    OpenShop();
    // Bound to the label's own string, so each check below reads the text as the latest frame left
    // it.
    const std::string& line = ShopPanel()
                                  .transform()
                                  .Find("container/header/UserGoldText")
                                  ->gameObject()
                                  .GetComponent<engine::ui::Text>()
                                  ->text();
    shop->OnClickFish(0); // 600
    popup->OnClickOK();
    EXPECT_EQ(DataManager::UserGold(), 4400);
    Frames(5); // the result message is open
    EXPECT_EQ(line, "You have 5,000G");
    popup->OnClickOK();
    // Counting starts once the popup is gone: 5,000 - 13.33 = 4,986.67, shown rounded as 4,987.
    Frames(1);
    EXPECT_EQ(line, "You have 4,987G"); // 600 / 45 = 13.33 a frame
    // After 44 steps the value is 4,413.33, still short of the goal; the 45th step completes the
    // 600.
    Frames(43);
    EXPECT_NE(line, "You have 4,400G");
    Frames(1);
    EXPECT_EQ(line, "You have 4,400G");
    Frames(1); // within 1 of the gold: exactly the gold from now on
    // Adding up 45 fractions can leave a tiny rounding error, so this exact comparison holds only
    // once the value has been set to the gold itself.
    EXPECT_EQ(DataManager::UserGoldView, 4400.0);
    EXPECT_EQ(line, "You have 4,400G");
}

TEST_F(ShopTest, AFingerTapBuysButADragOverTheListOnlyScrollsIt) {
    Begin();
    SetGold(10000);
    OpenShop();
    engine::GameObject& content = ShopContent();
    auto& contentRT = *content.GetComponent<engine::ui::RectTransform>();
    glm::vec2 onRow = content.transform()
                          .Find("Button0")
                          ->gameObject()
                          .GetComponent<engine::ui::RectTransform>()
                          ->screenRect()
                          .center();
    // Press on the first fish and drag the list up by 400 pixels.
    engine::Input::BeginFrame();
    engine::Input::PressPointer(onRow);
    _loop->RunFrame();
    // Eight moves of 50 pixels make up the 400, each in a frame of its own, so the list sees a
    // finger travelling and not a jump.
    for (int step = 1; step <= 8; ++step) {
        engine::Input::BeginFrame();
        engine::Input::MovePointer(onRow + glm::vec2(0.0f, 50.0f * step));
        _loop->RunFrame();
    }
    engine::Input::BeginFrame();
    engine::Input::ReleasePointer(onRow + glm::vec2(0.0f, 400.0f));
    _loop->RunFrame();
    EXPECT_FALSE(PopupOpen());
    EXPECT_GE(contentRT.anchoredPosition.y, 400.0f); // with the finger, then gliding on
    // Sixty frames let the glide run out before the list is put back to the top; a list still
    // moving could carry the row away from the tap.
    Frames(60);
    contentRT.anchoredPosition.y = 0.0f;
    Frames(1);
    Tap(content, "Button0");
    ASSERT_TRUE(PopupOpen());
    EXPECT_EQ(Popup().text, "\n\n\nDo you purchase a Neon Tetra for 600G?");
}

} // namespace
} // namespace scene
