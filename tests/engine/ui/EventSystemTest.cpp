/*
 * Feeds pointer, wheel and keyboard input through UI frames and checks which element reacts and
 * how. Callbacks write into counters and lists, which the tests compare after each gesture.
 * ScrollTest and InputFieldTest build their element trees in their constructors on top of
 * EventSystemTest, so a test starts with fresh widgets. Points are in screen pixels with y
 * upwards, so an element's offset from the middle can be added straight to Centre().
 */
#include "UiFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace engine::ui;

namespace {

// Screen 1080 x 1920 at one pixel per unit, so positions read the same in both.
class EventSystemTest : public UiFixture {
protected:
    struct Pressable {
        Button* button;
        int clicks = 0;
    };

    // The button keeps a reference to `clicks`, so the caller's counter must live as long as
    // clicks can arrive. Nothing here sets targetGraphic, yet the tests read its tint: the button
    // finds the Image beside it by itself.
    Button& MakeButton(const std::string& name, RectTransform* parent, glm::vec2 position, glm::vec2 size,
                       int& clicks) {
        RectTransform& rt = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
        rt.gameObject().AddComponent<Image>();
        auto& button = rt.gameObject().AddComponent<Button>();
        button.onClick.push_back([&clicks] { ++clicks; });
        return button;
    }
    static glm::vec2 Centre() { return {540, 960}; }
};

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    int clicks = 0;
    Button& ok = MakeButton("ok", nullptr, {0, 0}, {296, 157}, clicks);
    int otherClicks = 0;
    MakeButton("cancel", nullptr, {0, -400}, {296, 157}, otherClicks);
    // The button reaches 148 units sideways and 78.5 up and down from its middle, so (100, 50) is
    // on it and (200, 0) is off it.
    glm::vec2 inside = Centre() + glm::vec2(100, 50);
    glm::vec2 outside = Centre() + glm::vec2(200, 0);
    glm::vec2 onCancel = Centre() + glm::vec2(0, -400);

    Press(inside);
    EXPECT_TRUE(ok.isPressed());
    EXPECT_EQ(ok.targetGraphic->tint, ok.pressedColor);
    Release(inside);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ok.isPressed());
    EXPECT_EQ(ok.targetGraphic->tint, ok.normalColor);

    struct Gesture {
        glm::vec2 down;
        glm::vec2 up;
    };
    // The first two gestures have one end on empty canvas, the last two go from one button to the
    // other. None may count, so `clicks` stays at the 1 from the proper click above.
    for (Gesture g : {Gesture{inside, outside}, Gesture{outside, inside}, Gesture{inside, onCancel},
                      Gesture{onCancel, inside}}) {
        Press(g.down);
        Release(g.up);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(ok.isPressed());
}

TEST_F(EventSystemTest, TheTopmostElementTakesThePointer) {
    int below = 0;
    int above = 0;
    MakeButton("below", nullptr, {0, 0}, {400, 400}, below);
    // Of two siblings, the one made later lies on top.
    MakeButton("above", nullptr, {0, 0}, {200, 200}, above);
    Click(Centre());
    // 150 to the right is past the upper button's half width of 100 but within the lower one's
    // 200.
    Click(Centre() + glm::vec2(150, 0)); // only the lower button is there
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 1);
    // A plain picture on top blocks what is under it; one that is not a raycast target does not.
    Image& cover = Element("cover", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920})
                       .gameObject()
                       .AddComponent<Image>();
    Click(Centre());
    EXPECT_EQ(above, 1);
    // The click was taken by the cover and not lost: the raycast still finds something at this
    // point.
    EXPECT_NE(events.RaycastAll(Centre()), nullptr);
    cover.raycastTarget = false;
    Click(Centre());
    EXPECT_EQ(above, 2);
}

TEST_F(EventSystemTest, TheHigherCanvasIsAskedFirst) {
    int low = 0;
    MakeButton("low", nullptr, {0, 0}, {400, 400}, low);
    auto& overlay = scene.CreateObject("Overlay").AddComponent<Canvas>();
    overlay.sortingOrder = 10;
    auto& rt = scene.CreateObject("cover", &overlay.transform()).AddComponent<RectTransform>();
    // Half of 200 is 100, so the cover takes the click at the centre, while the one 150 to the
    // right passes it and reaches the button.
    rt.sizeDelta = {200, 200};
    rt.gameObject().AddComponent<Image>();
    Click(Centre());
    EXPECT_EQ(low, 0);
    Click(Centre() + glm::vec2(150, 0));
    EXPECT_EQ(low, 1);
    overlay.sortingOrder = -1; // now below: the button is on top
    Click(Centre());
    EXPECT_EQ(low, 2);
    // The list runs from the lowest canvas to the highest, so the overlay, now at -1, comes first.
    EXPECT_EQ(Canvas::All().front(), &overlay);
}

TEST_F(EventSystemTest, FadedOutOrInactivePanelsTakeNoInput) {
    int behind = 0;
    MakeButton("behind", nullptr, {0, 0}, {400, 400}, behind);
    // The popup covers the whole 400 x 400 button behind it, so `behind` counts a click just when
    // the popup lets it through.
    RectTransform& popup = Element("popup", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {822, 676});
    popup.gameObject().AddComponent<Image>();
    auto& group = popup.gameObject().AddComponent<CanvasGroup>();
    int ok = 0;
    Button& okButton = MakeButton("ok", &popup, {0, 0}, {296, 157}, ok);

    Click(Centre());
    EXPECT_EQ(ok, 1);
    group.alpha = 0.0f; // faded out: as if not there
    Click(Centre());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(behind, 1);
    group.alpha = 0.4f;
    // Neither counter moves: the popup still stops the click from reaching the button behind. The
    // group's lock also shows on its child, which takes the disabled colour though its own flag is
    // still on.
    group.interactable = false; // visible but locked: takes the press, reacts to nothing
    Click(Centre());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(okButton.targetGraphic->tint, okButton.disabledColor);
    group.interactable = true;
    // The group no longer stops the pointer, so even its visible, interactable button is passed
    // over and the click lands behind.
    group.blocksRaycasts = false;
    Click(Centre());
    EXPECT_EQ(behind, 2);
    group.blocksRaycasts = true;
    popup.gameObject().SetActive(false);
    Click(Centre());
    EXPECT_EQ(behind, 3);
    EXPECT_EQ(ok, 1);
    // Here the button's own flag is off while its group is interactable again; either one is
    // enough to stop the click.
    okButton.interactable = false;
    popup.gameObject().SetActive(true);
    Click(Centre());
    EXPECT_EQ(ok, 1);
}

TEST_F(EventSystemTest, TriggersHearDownMoveAndUp) {
    RectTransform& picture = Element("glass", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    picture.gameObject().AddComponent<engine::ui::Image>();
    auto& trigger = picture.gameObject().AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger.pointerDown = [&](const PointerEvent& e) {
        seen.push_back("down " + std::to_string(int(e.position.x)));
    };
    trigger.pointerMove = [&](const PointerEvent& e) {
        seen.push_back("move " + std::to_string(int(e.delta.x)));
    };
    trigger.pointerUp = [&](const PointerEvent& e) {
        seen.push_back("up " + std::to_string(int(e.position.x)));
    };
    Press({100, 100});
    Frame(); // holding still sends nothing
    // A delta is counted from the previous position, not from the press: 100 to 103 gives 3, then
    // 103 to 110 gives 7. The release at 110 adds no further move.
    Move({103, 100});
    Move({110, 100});
    Release({110, 100});
    EXPECT_THAT(seen, testing::ElementsAre("down 100", "move 3", "move 7", "up 110"));
}

// The list is 600 units taller than its viewport, so the content's y runs from 0 at the top to 600
// at the bottom, while the normalized position falls from 1 to 0. The numbers in the tests below
// follow from this.
class ScrollTest : public EventSystemTest {
protected:
    ScrollTest() {
        // A 400-unit viewport showing the top of a 1000-unit list.
        RectTransform& view = Element("Viewport", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 400});
        view.gameObject().AddComponent<Image>();
        view.gameObject().AddComponent<Mask>();
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        content = &Element("Content", &view, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {600, 1000});
        scroll->content = content;
        row = &MakeButton("row", content, {0, 0}, {600, 100}, rowClicks);
        // MakeButton anchors to the middle of the parent; the row is moved to hang from the
        // content's top edge instead. With its middle 150 below that edge it starts at screen y
        // 1160 - 150 = 1010.
        row->GetComponent<RectTransform>()->anchorMin =
            row->GetComponent<RectTransform>()->anchorMax = {0.5f, 1.0f};
        row->GetComponent<RectTransform>()->anchoredPosition = {0, -150};
    }
    // Moves in `steps` equal parts and lets go where the last move ended. `steps` must be at least
    // 1, or there is no move between press and release. Fewer steps over the same way mean a
    // faster drag, which matters once inertia is on.
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        Press(from);
        for (int i = 1; i <= steps; ++i) {
            Move(from + (to - from) * (float(i) / float(steps)));
        }
        Release(to);
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* row = nullptr;
    int rowClicks = 0;
};

TEST_F(ScrollTest, DragMovesTheContentWithTheFingerWithinItsEnds) {
    // With inertia the content would glide on after the release and the exact positions below
    // would not hold.
    scroll->inertia = false;
    // The finger goes up 300 and the content follows by the full 300, with nothing lost to the
    // drag threshold. The normalized position is then 1 - 300 / 600 = 0.5.
    Drag({540, 900}, {540, 1200}, 10);
    EXPECT_NEAR(content->anchoredPosition.y, 300.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    // 300 + 1000 would be 1300, which is held at 600.
    Drag({540, 800}, {540, 1800}, 10); // past the bottom of the list
    EXPECT_NEAR(content->anchoredPosition.y, 600.0f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
    Drag({540, 1100}, {540, 100}, 10); // past the top
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 1e-3f);
    EXPECT_EQ(rowClicks, 0); // dragging over the row never clicks it
    // Setting the position works the other way round: (1 - 0.25) * 600 = 450.
    scroll->set_verticalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->anchoredPosition.y, 450.0f, 1e-3f);
}

TEST_F(ScrollTest, ARowClickStillWorksWithoutADrag) {
    // The row's centre: 150 units below the top of the viewport (top at 960 + 200).
    Press({540, 1010});
    Move({543, 1012}); // under the drag threshold
    Release({543, 1012});
    EXPECT_EQ(rowClicks, 1);
}

TEST_F(ScrollTest, ALetGoListGlidesSlowerAndSlowerAndStopsAtItsEnd) {
    Drag({540, 800}, {540, 950}, 3); // a quick flick up: 50 units a frame
    float y = content->anchoredPosition.y;
    EXPECT_GT(scroll->velocity(), 500.0f);
    std::vector<float> steps;
    for (int i = 0; i < 10; ++i) {
        Frame();
        // Keeps how far the content moved in this one frame, so that the glide can be seen to slow
        // down.
        steps.push_back(content->anchoredPosition.y - y);
        y = content->anchoredPosition.y;
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        EXPECT_GT(steps[i - 1], 0.0f);
        EXPECT_LT(steps[i], steps[i - 1]);
    }
    for (int i = 0; i < 300; ++i) {
        Frame();
    }
    // The comparison is exact, so the glide has to come to a real stop and not just fade towards
    // zero.
    EXPECT_EQ(scroll->velocity(), 0.0f);
    EXPECT_LE(content->anchoredPosition.y, 600.0f);
    // A hard flick ends exactly at the end of the list.
    Drag({540, 300}, {540, 1500}, 2);
    for (int i = 0; i < 300; ++i) {
        Frame();
    }
    EXPECT_NEAR(content->anchoredPosition.y, 600.0f, 1e-3f);
    EXPECT_EQ(scroll->velocity(), 0.0f);
}

TEST_F(ScrollTest, TheWheelGlidesTheListANotchAtATimeWithinItsEnds) {
    // Thirty frames are enough for a wheel glide to finish.
    auto settle = [this] {
        for (int i = 0; i < 30; ++i) {
            Frame();
        }
    };
    // The pointer is placed in the same frame as the notch, because the wheel acts on what lies
    // under it. Negative notches go down the list, which raises the content's y.
    auto wheel = [this](glm::vec2 at, float notches) {
        Frame([&] {
            engine::Input::MovePointer(at);
            engine::Input::ScrollWheel({0.0f, notches});
        });
    };
    glm::vec2 over{540, 960};
    wheel(over, -1.0f); // towards the user: further down the list
    EXPECT_GT(content->anchoredPosition.y, 0.0f);
    EXPECT_LT(content->anchoredPosition.y, scroll->scrollSensitivity); // glides, does not jump
    settle();
    EXPECT_NEAR(content->anchoredPosition.y, scroll->scrollSensitivity, 1e-3f);
    // Two quick notches add up; many more stop at the end of the list.
    wheel(over, -1.0f);
    // Comes one frame after the last notch, while that one is still gliding. It must add to the
    // glide's goal and not to the present position: 1 + 2 notches give 3 times the sensitivity.
    wheel(over, -1.0f);
    settle();
    EXPECT_NEAR(content->anchoredPosition.y, 3.0f * scroll->scrollSensitivity, 1e-3f);
    wheel(over, -10.0f);
    settle();
    EXPECT_NEAR(content->anchoredPosition.y, 600.0f, 1e-3f);
    // Going back overshoots as well, and is held at the top.
    wheel(over, 20.0f);
    settle();
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 1e-3f);
    // Away from the list the wheel does nothing to it, and it never clicks a row.
    wheel({50, 50}, -3.0f);
    // The notches point down the list on purpose: it stands at its top, where a notch upwards
    // would change nothing even if the list heard it.
    settle();
    EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 1e-3f);
    EXPECT_EQ(rowClicks, 0);
}

// A text field with a hint and a separate Text for what is typed. Each finished entry is added to
// `ended`, so the tests can see both the text reported and how many times.
class InputFieldTest : public EventSystemTest {
protected:
    InputFieldTest() {
        RectTransform& box = Element("InputField", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
        box.gameObject().AddComponent<Image>();
        field = &box.gameObject().AddComponent<InputField>();
        RectTransform& hint = Element("Placeholder", &box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
        hint.gameObject().AddComponent<Text>().set_text("Enter here");
        RectTransform& typed = Element("Text", &box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
        field->textComponent = &typed.gameObject().AddComponent<Text>();
        field->placeholder = &hint.gameObject();
        field->onEndEdit = [this](const std::string& text) { ended.push_back(text); };
        // TextInput is shared by the whole program, so an entry left open by an earlier test would
        // otherwise carry over into this one.
        engine::TextInput::Stop();
        Frame();
    }
    // Sends the keys inside one frame. BeginFrame comes before them to start from no input, and
    // again after the frame so that the same keys are not typed twice by a later one.
    void Type(const std::function<void()>& keys) {
        Frame([&] {
            engine::TextInput::BeginFrame();
            keys();
        });
        engine::TextInput::BeginFrame();
    }

    InputField* field = nullptr;
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, APressFocusesAndTypedTextShowsAsTyped) {
    // Without focus the field takes no keys, even though it is the one field in the scene.
    Type([] { engine::TextInput::Type("ignored"); });
    EXPECT_EQ(field->text(), "");
    Click(Centre());
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(engine::TextInput::active());
    // Keys within one frame are taken in order: ABC, less the C, then the rest. The tag stays as
    // typed because the field turns rich text off in its Text.
    Type([] {
        engine::TextInput::Type("ABC");
        engine::TextInput::PressBackspace();
        engine::TextInput::Type("<b>日本");
    });
    EXPECT_EQ(field->text(), "AB<b>日本");
    EXPECT_EQ(field->textComponent->text(), "AB<b>日本");
    EXPECT_FALSE(field->textComponent->richText());
    EXPECT_FALSE(field->placeholder->activeSelf());
    Type([] { engine::TextInput::PressBackspace(); }); // a whole character, not a byte
    EXPECT_EQ(field->text(), "AB<b>日");
    // Enter closes the entry: focus goes, text input stops and the text is reported once.
    Type([] { engine::TextInput::PressEnter(); });
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(engine::TextInput::active());
    EXPECT_THAT(ended, testing::ElementsAre("AB<b>日"));
}

TEST_F(InputFieldTest, APressElsewhereEndsTheEntryAndTheLimitHolds) {
    field->characterLimit = 4;
    Click(Centre());
    // The limit counts characters, not bytes: "12é4" is four characters but five bytes in UTF-8.
    // The 5 is dropped and the entry stays open.
    Type([] { engine::TextInput::Type("12é45"); });
    EXPECT_EQ(field->text(), "12é4");
    Click({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_THAT(ended, testing::ElementsAre("12é4"));
    // Emptying the field from code brings the hint back too, with no focus needed.
    field->set_text("");
    EXPECT_TRUE(field->placeholder->activeSelf());
}

} // namespace
