/*
 * The message window is opened on the real canvas, and its layout, its ways of closing and its
 * opening animation are checked. Texts and button labels are set first, then Show opens the window
 * with its delay, callbacks, buttons and height. Closing goes through the click handlers or the
 * back key, called directly, and hands the kind of close to the end callback. Only the animation
 * depends on stepping the frame loop.
 */
#include "game/screens/PopupWindow.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/screens/UIManager.h"
#include "game/services/GDPRManager.h"
#include "scene/MainCanvas.h"

#include <gtest/gtest.h>
#include <memory>

namespace game {
namespace {

using CLOSE_TYPE = PopupWindow::CLOSE_TYPE;

// The real screen canvas in virtual time, without the tank or a window. The main screen is held at its
// consent gate, so that only the test opens the window.
class PopupWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        // Cleared before the canvas is built, so that the gate is closed from the main screen's
        // first moment. The flag is static and outlives the fixture, which is why TearDown sets it
        // again.
        GDPRManager::Initialized = false;
        _scene = std::make_unique<engine::Scene>();
        scene::BuildMainCanvas(*_scene);
        _loop = std::make_unique<engine::FrameLoop>(*_scene, true);
        popup = PopupWindow::instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(popup, nullptr);
    }
    void TearDown() override {
        // The loop was built on a reference to the scene and has to go first. The gate opens again
        // only when no screen is left to react to it.
        _loop.reset();
        _scene.reset();
        GDPRManager::Initialized = true;
        engine::Log::SetEchoToStderr(true);
    }

    // Opens without delay and without a start callback. A button that is not wanted gets an empty
    // label as well as a false flag, and `end` may be null.
    void Open(const std::string& ok, bool cancel, bool reward, PopupWindow::EndCallback end = nullptr) {
        popup->SetText("message");
        popup->SetButtonText(ok, cancel ? "Cancel" : "", reward ? "Watch" : "");
        popup->Show(0.0f, nullptr, std::move(end), cancel, reward, 676.0f);
    }
    engine::ui::RectTransform& Ok() const { return *popup->parts().btnOK; }
    bool Shown(engine::GameObject* object) const { return object->activeSelf(); }
    std::string Message() const { return popup->parts().txt->text(); }

    // Part of the scene's canvas, so it is valid only between SetUp and TearDown.
    PopupWindow* popup = nullptr;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::FrameLoop> _loop;
};

TEST_F(PopupWindowTest, TheOkButtonIsPlacedAndSizedByTheButtonsShownAndItsLabel) {
    struct Case {
        const char* ok;
        bool cancel;
        bool reward;
        glm::vec2 position;
        float width;
        bool cancelShown;
        bool rewardShown;
    };
    // Alone, the OK button is 296 wide up to five characters and 560 from six on: "Claim" is
    // narrow, "Claim!" wide. Next to Cancel it moves left and stays narrow even for the seven
    // characters of "Quitter". With the reward button it moves up and is wide even for "OK". If
    // both are asked for, Cancel wins and the reward button stays hidden.
    const Case cases[] = {
        {"OK", false, false, {0, 151}, 296, false, false},
        {"Close", false, false, {0, 151}, 296, false, false},
        {"Claim", false, false, {0, 151}, 296, false, false},
        {"Claim!", false, false, {0, 151}, 560, false, false},
        {"Quitter", false, false, {0, 151}, 560, false, false},
        {"閉じる", false, false, {0, 151}, 296, false, false}, // 3 characters in 9 bytes
        {"受け取りする", false, false, {0, 151}, 560, false, false},
        {"Quitter", true, false, {-137, 151}, 296, true, false},
        {"OK", false, true, {0, 332}, 560, false, true},
        {"OK", true, true, {-137, 151}, 296, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok + std::string(c.cancel ? " +cancel" : "") + (c.reward ? " +reward" : ""));
        Open(c.ok, c.cancel, c.reward);
        EXPECT_EQ(Ok().anchoredPosition, c.position);
        EXPECT_EQ(Ok().sizeDelta, glm::vec2(c.width, 157.0f));
        EXPECT_EQ(Shown(&popup->parts().btnCancel->gameObject()), c.cancelShown);
        EXPECT_EQ(Shown(popup->parts().btnReward.get()), c.rewardShown);
        EXPECT_EQ(popup->parts().window->sizeDelta, glm::vec2(822.0f, 676.0f));
        // Closes the window, so that the next case opens it from the closed state.
        popup->OnClickOK();
    }
}

TEST_F(PopupWindowTest, TheBackKeyCancelsWhenItCanAndOtherwiseAnswersOk) {
    struct Case {
        bool cancel;
        bool reward;
        CLOSE_TYPE expected;
    };
    // Only the cancel flag decides. A reward on offer does not change the answer: the back key
    // never reports REWARD here.
    for (const Case& c : {Case{true, false, CLOSE_TYPE::CANCEL}, Case{false, false, CLOSE_TYPE::OK},
                          Case{false, true, CLOSE_TYPE::OK}, Case{true, true, CLOSE_TYPE::CANCEL}}) {
        std::vector<CLOSE_TYPE> closed;
        Open("OK", c.cancel, c.reward, [&closed](CLOSE_TYPE type) { closed.push_back(type); });
        popup->OnBackKey();
        // Comparing the whole list also catches a callback that runs twice.
        EXPECT_EQ(closed, std::vector<CLOSE_TYPE>{c.expected});
        EXPECT_FALSE(popup->isActive());
    }
}

TEST_F(PopupWindowTest, ClosingIsImmediateOnceAndMayOpenTheNextMessage) {
    _loop->RunFrames(10);
    int closes = 0;
    Open("OK", false, false, [&closes](CLOSE_TYPE) { ++closes; });
    popup->OnClickOK();
    popup->OnClickOK();
    popup->OnClickCancel();
    EXPECT_EQ(closes, 1) << "presses on a closed window are ignored";

    // The callback opens the window again while the click that closed it is still being handled.
    // This holds only if nothing of the close is left to do after the callback; a later step would
    // shut the new message at once.
    Open("OK", false, false, [this, &closes](CLOSE_TYPE type) {
        ++closes;
        EXPECT_EQ(type, CLOSE_TYPE::REWARD);
        EXPECT_FALSE(popup->isActive()) << "the window is closed when its callback runs";
        popup->SetText("next");
        popup->SetButtonText("OK", "", "");
        popup->Show(0.5f, nullptr, nullptr, false, false, 800.0f);
    });
    EXPECT_TRUE(popup->isActive());
    // The handler is called directly and reports REWARD although this message shows no reward
    // button.
    popup->OnClickReward();
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(popup->isActive());
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(Message(), "next");
    EXPECT_EQ(popup->parts().window->sizeDelta.y, 800.0f);
    // No frame runs between the click and this check, so both times come from the same clock
    // reading: at 10 s the field would hold 8.
    EXPECT_FLOAT_EQ(UIManager::instance()->mouseDownTime,
                    static_cast<float>(engine::Time::realtimeSinceStartup()) - 2.0f)
        << "the releasing press is no tap on the water";
    popup->OnClickOK();
    EXPECT_FALSE(popup->isActive());
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(PopupWindowTest, ItFadesInAfterItsDelayGrowsFromSmallAndThenCallsStart) {
    int started = 0;
    popup->SetText("hello");
    popup->SetButtonText("OK", "", "");
    popup->Show(
        1.0f, [&started] { ++started; }, nullptr, false, false, 676.0f);
    EXPECT_TRUE(popup->isActive()) << "open from the call on, also while it waits";
    const engine::ui::CanvasGroup& group = *popup->parts().cg;
    engine::Transform& frame = popup->parts().window->transform();
    // Still 0.1 s short of the delay, so the alpha must be exactly zero although the window
    // already counts as active.
    _loop->RunSeconds(0.9);
    EXPECT_EQ(group.alpha, 0.0f);
    _loop->RunSeconds(0.2); // 1.1 s: the fade and the growth have begun
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 1.0f);
    EXPECT_GT(frame.localScale().x, 0.3f);
    EXPECT_LT(frame.localScale().x, 1.0f);
    EXPECT_EQ(started, 0);
    _loop->RunSeconds(0.1); // 1.2 s: the growth (0.2 s) is done, the fade (0.3 s) not yet
    EXPECT_FLOAT_EQ(frame.localScale().x, 1.0f);
    EXPECT_EQ(started, 0);
    // 1.3 s: the delay of 1.0 s plus the fade of 0.3 s. The start callback waits for the fade, not
    // for the growth that ended 0.1 s earlier.
    _loop->RunSeconds(0.1);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(started, 1) << "when the fade has ended";
}

} // namespace
} // namespace game
