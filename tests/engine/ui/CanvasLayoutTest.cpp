#include "UiFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

using engine::ui::Canvas;
using engine::ui::Rect;
using engine::ui::RectTransform;

namespace {

void ExpectRect(const Rect& actual, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(actual.min.x, min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, min.y, 0.01f);
    EXPECT_NEAR(actual.max.x, max.x, 0.01f);
    EXPECT_NEAR(actual.max.y, max.y, 0.01f);
}

struct ScalerCase {
    glm::vec2 screen;
    glm::vec2 reference;
    float match;
    float scale;    // pixels per canvas unit
    glm::vec2 size; // canvas units
};

TEST(CanvasScaler, MatchesWidthOrHeightOfTheReference) {
    const ScalerCase cases[] = {
        // A tall phone matching width: the canvas is 1080 wide and as high as the screen (2340).
        {{1080, 2340}, {1080, 1920}, Canvas::MATCH_WIDTH, 1.0f, {1080, 2340}},
        // A portrait tablet matching height: 1920 high, and wider than the reference.
        {{1536, 2048}, {1080, 1920}, Canvas::MATCH_HEIGHT, 2048.0f / 1920.0f, {1440, 1920}},
        // Landscape phone matching height; landscape tablet matching width (1440 high).
        {{2340, 1080}, {1920, 1080}, Canvas::MATCH_HEIGHT, 1.0f, {2340, 1080}},
        {{2048, 1536}, {1920, 1080}, Canvas::MATCH_WIDTH, 2048.0f / 1920.0f, {1920, 1440}},
        // A lowered render resolution keeps the canvas size.
        {{540, 1170}, {1080, 1920}, Canvas::MATCH_WIDTH, 0.5f, {1080, 2340}},
        // Halfway on the log scale: twice as wide and as high as the reference matching 0.5 gives 2.
        {{2160, 3840}, {1080, 1920}, 0.5f, 2.0f, {1080, 1920}},
    };
    for (const ScalerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        float scale = Canvas::ScaleFactorFor(c.screen, c.reference, c.match);
        EXPECT_NEAR(scale, c.scale, 1e-4f);
        EXPECT_NEAR(c.screen.x / scale, c.size.x, 0.01f);
        EXPECT_NEAR(c.screen.y / scale, c.size.y, 0.01f);
    }
}

class TallPhone : public UiFixture {
protected:
    TallPhone() : UiFixture({1080, 2340}) {}
};

TEST_F(TallPhone, CanvasCoversTheScreenInCanvasUnits) {
    canvas->Layout();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    ExpectRect(root().screenRect(), {0, 0}, {1080, 2340});
    EXPECT_EQ(canvas->size(), glm::vec2(1080, 2340));
}

TEST_F(TallPhone, AnchorsPinAPanelToTheTopAndMarginsStretchIt) {
    // A popup frame 822 x 676 hanging 100 units below the top edge.
    RectTransform& popup = Element("popup", nullptr, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -100}, {822, 676});
    canvas->Layout();
    ExpectRect(popup.screenRect(), {129, 1564}, {951, 2240});

    // A full-screen panel with safe-area margins: left 10, bottom 20, right 30, top 40.
    RectTransform& panel = Element("panel", nullptr, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.Stretch(10, 20, 30, 40);
    ExpectRect(panel.screenRect(), {10, 20}, {1050, 2300});
    EXPECT_EQ(panel.rect().size(), glm::vec2(1040, 2280));
    EXPECT_EQ(panel.offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(panel.offsetMax(), glm::vec2(-30, -40));

    // A child of the panel follows it: anchored to its top-left corner.
    RectTransform& badge = Element("badge", &panel, {0, 1}, {0, 1}, {5, -5}, {50, 50});
    ExpectRect(badge.screenRect(), {15, 2245}, {65, 2295});
}

TEST_F(TallPhone, MenuButtonsSitOneColumnFromTheRightEdge) {
    // The menu spans the screen's width 280 units up; its buttons are 160 wide at
    // x = width / 2 - 80 - 40 from its centre, so each ends 40 units from the right edge.
    RectTransform& menu = Element("menu", nullptr, {0, 0}, {0.5f, 0}, {0, 280}, {0, 720});
    menu.anchorMax = {1, 0};
    float x = canvas->size().x * 0.5f - 80 - 40;
    RectTransform& clock = Element("clock", &menu, {0.5f, 0}, {0.5f, 0}, {x, 0}, {160, 160});
    RectTransform& shop = Element("shop", &menu, {0.5f, 0}, {0.5f, 0}, {x, 360}, {160, 160});
    canvas->Layout();
    ExpectRect(clock.screenRect(), {880, 280}, {1040, 440});
    ExpectRect(shop.screenRect(), {880, 640}, {1040, 800});
}

class PortraitTablet : public UiFixture {
protected:
    PortraitTablet() : UiFixture({1536, 2048}) {
        canvas->matchWidthOrHeight = Canvas::MATCH_HEIGHT;
        canvas->Layout();
    }
};

TEST_F(PortraitTablet, UnitsScaleWithTheHeight) {
    float k = 2048.0f / 1920.0f;
    EXPECT_NEAR(canvas->scaleFactor(), k, 1e-5f);
    EXPECT_NEAR(canvas->size().x, 1440.0f, 0.01f);
    RectTransform& menu = Element("menu", nullptr, {0, 0}, {0.5f, 0}, {0, 280}, {0, 720});
    menu.anchorMax = {1, 0};
    float x = canvas->size().x * 0.5f - 80 - 40;
    RectTransform& clock = Element("clock", &menu, {0.5f, 0}, {0.5f, 0}, {x, 0}, {160, 160});
    Rect r = clock.screenRect();
    EXPECT_NEAR(1536.0f - r.max.x, 40.0f * k, 0.01f);
    EXPECT_NEAR(r.min.y, 280.0f * k, 0.01f);
    EXPECT_NEAR(r.width(), 160.0f * k, 0.01f);
}

TEST_F(TallPhone, RotationAndScaleTurnAboutThePivot) {
    // The glass picture turns a quarter about the view axis in landscape: width and height swap.
    RectTransform& picture = Element("picture", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
    picture.transform().set_localEulerAngles({0, 0, 90});
    canvas->Layout();
    ExpectRect(picture.screenRect(), {440, 970}, {640, 1370});
    EXPECT_TRUE(picture.ContainsScreenPoint({540, 1360}));
    EXPECT_FALSE(picture.ContainsScreenPoint({700, 1170}));

    picture.transform().set_localEulerAngles({0, 0, 0});
    picture.transform().set_localScale({0.3f, 0.3f, 1});
    ExpectRect(picture.screenRect(), {480, 1140}, {600, 1200});
}

TEST_F(TallPhone, ScreenPositionMovesAnElementUnderAPoint) {
    // The tap ripple is placed at the pointer's pixel position.
    RectTransform& ripple = Element("ripple", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    canvas->Layout();
    ripple.set_screenPosition({100, 200});
    EXPECT_NEAR(ripple.screenPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(ripple.screenPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(ripple.anchoredPosition.x, -440.0f, 1e-3f);
    EXPECT_NEAR(ripple.anchoredPosition.y, -970.0f, 1e-3f);
}

TEST_F(TallPhone, OffsetsKeepTheOppositeEdge) {
    RectTransform& bar = Element("bar", nullptr, {0, 0}, {0, 0.5f}, {0, 0}, {76, 32});
    float right = bar.offsetMax().x;
    bar.set_offsetMin({-20, bar.offsetMin().y});
    EXPECT_FLOAT_EQ(bar.offsetMax().x, right);
    EXPECT_FLOAT_EQ(bar.sizeDelta.x, 96.0f);
}

TEST_F(TallPhone, ALayoutGroupStacksRowsAndClosesTheGapOfAHiddenOne) {
    RectTransform& content = Element("Content", nullptr, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, 0}, {1000, 0});
    auto& group = content.gameObject().AddComponent<engine::ui::VerticalLayoutGroup>();
    group.spacing = 10;
    group.paddingTop = 20;
    group.paddingBottom = 30;
    group.paddingLeft = group.paddingRight = 50;
    RectTransform* rows[3];
    float heights[3] = {100, 60, 80};
    for (int i = 0; i < 3; ++i) {
        rows[i] = &Element("fish" + std::to_string(i), &content, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                           {300, heights[i]});
    }
    group.Arrange();
    canvas->Layout();
    // Tops at 20, 130 and 200 units below the content's top (the screen's top, 2340).
    ExpectRect(rows[0]->screenRect(), {90, 2220}, {990, 2320});
    ExpectRect(rows[2]->screenRect(), {90, 2060}, {990, 2140});
    EXPECT_FLOAT_EQ(content.sizeDelta.y, 20 + 100 + 10 + 60 + 10 + 80 + 30);

    rows[1]->gameObject().SetActive(false);
    group.Arrange();
    ExpectRect(rows[2]->screenRect(), {90, 2130}, {990, 2210});
    EXPECT_FLOAT_EQ(content.sizeDelta.y, 20 + 100 + 10 + 80 + 30);
}

} // namespace
