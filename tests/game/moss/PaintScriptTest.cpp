/*
 * Drives PaintScript both directly and through pointer events on the fixture's scene, then
 * compares canvas pixels, patch slots, saved data and push counts. AddToTexture stamps the eraser
 * or the moss brush into canvasColors between two canvas points; a pointer gesture does that too
 * and also cleans patches whose colliders it touches. The slot table, mossCount and mossDeleteFlag
 * are static, so the tests rely on the fixture resetting them before each one. Pixel tests mostly
 * use tiny brushes of known alphas, so that the expected values can be worked out by hand.
 */
#include "MossFixture.h"
#include "game/core/TrustedClock.h"

#include <future>

namespace game {
namespace {

using PaintScriptTest = MossTest;

// The colour channels differ from one another, so a swapped or altered channel would show. Alpha
// 230 is below the 253 that the second brush pixel takes away, which makes the subtraction stop at
// 0.
constexpr glm::u8vec4 FULL{51, 77, 102, 230};

// The canvas is stored row by row, so pixel (98, 200) is at 200 * 540 + 98 = 108098. The caller
// must pass a point on the canvas, as nothing is checked here.
int AlphaAt(const PaintScript& p, int x, int y) {
    return p.canvasColors[static_cast<size_t>(y) * PaintScript::FRAME_WIDTH + x].a;
}

// A brush one row high whose pixels have the given alphas (0..255), left to right.
engine::Image Row(std::initializer_list<int> alphas) {
    engine::Image image = Plain(static_cast<int>(alphas.size()), 1, {255, 255, 255, 0});
    // Byte 3 is the alpha of the first RGBA pixel; steps of 4 go from alpha to alpha and leave the
    // white colour alone.
    size_t i = 3;
    for (int alpha : alphas) {
        image.rgba[i] = static_cast<std::uint8_t>(alpha);
        i += 4;
    }
    return image;
}

// The view's flag and the screen size have to change together, and before MakePainter, which lays
// the painter out for the screen as it stands.
void Landscape(TestMossView& view) {
    view.portrait = false;
    engine::Screen::SetSize(960, 540);
}

// An eraser pixel of alpha a takes 255 - a off the canvas alpha, except that a = 0 takes nothing.
// From 230, a = 2 takes 253 and stops at 0, a = 128 takes 127 and leaves 103, and a = 255 takes 0.
TEST_F(PaintScriptTest, TheEraserTakesAwayOneMinusItsAlphaAndLeavesZeroAlone) {
    struct Case {
        bool portrait;
        // The four brush pixels land on these canvas pixels.
        glm::ivec2 pixels[4];
    };
    // The brush is laid along x in portrait and along y in landscape, where the picture is turned.
    const Case cases[] = {{true, {{98, 200}, {99, 200}, {100, 200}, {101, 200}}},
                          {false, {{100, 198}, {100, 199}, {100, 200}, {100, 201}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portrait ? "portrait" : "landscape");
        if (!c.portrait) {
            Landscape(view);
        }
        PaintScript& p = MakePainter(Row({0, 2, 128, 255}));
        std::fill(p.canvasColors.begin(), p.canvasColors.end(), FULL);
        // Equal ends give a single stamp. Its corner is the point less half the brush, truncated:
        // in portrait x is 100.5 - 2 = 98.5, so column 98, and y is 200.5 - 0.5 = 200.
        p.AddToTexture({100.5f, 200.5f}, {100.5f, 200.5f}, true, false);
        EXPECT_EQ(AlphaAt(p, c.pixels[0].x, c.pixels[0].y), 230) << "alpha 0 leaves the pixel alone";
        EXPECT_EQ(AlphaAt(p, c.pixels[1].x, c.pixels[1].y), 0) << "just above 0 removes it all";
        EXPECT_EQ(AlphaAt(p, c.pixels[2].x, c.pixels[2].y), 230 - (255 - 128));
        EXPECT_EQ(AlphaAt(p, c.pixels[3].x, c.pixels[3].y), 230) << "alpha 1 removes nothing";
        const glm::u8vec4 erased = p.canvasColors[static_cast<size_t>(c.pixels[1].y) * 540 + c.pixels[1].x];
        EXPECT_EQ(glm::vec3(erased), glm::vec3(FULL)) << "colours are left as they are";
        // Nothing else changed.
        int changed = 0;
        for (const glm::u8vec4& colour : p.canvasColors) {
            changed += colour != FULL ? 1 : 0;
        }
        // Only the pixels under alphas 2 and 128 change; those under 0 and 255 lie within the
        // stamp but keep their value.
        EXPECT_EQ(changed, 2);
        _scene->Destroy(p.gameObject());
        RunFrame();
    }
}

// The brush scales the picture's alpha and the canvas keeps the larger of the result and its own
// alpha, while the colour comes from the picture either way. Over 128, brush alpha 255 gives 200
// and wins; brush alpha 64 gives 50 and loses.
TEST_F(PaintScriptTest, TheMossBrushRevealsTheMossPictureAndNeverThinsIt) {
    for (bool portrait : {true, false}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        if (!portrait) {
            Landscape(view);
        }
        PaintScript& p = MakePainter(std::nullopt, Row({255, 64}), Plain(540, 960, {10, 20, 30, 200}));
        const glm::u8vec4 before{230, 230, 230, 128};
        std::fill(p.canvasColors.begin(), p.canvasColors.end(), before);
        // The brush is two pixels wide and one high, so its corner is 50 - 1 = 49 across and 60 -
        // 0.5 = 59.5, truncated to row 59.
        p.AddToTexture({50.0f, 60.0f}, {50.0f, 60.0f}, false, false);
        // Not turned in landscape: the brush covers columns 49 and 50 of row 59 either way.
        EXPECT_EQ(p.canvasColors[59 * 540 + 49], glm::u8vec4(10, 20, 30, 200));
        EXPECT_EQ(p.canvasColors[59 * 540 + 50], glm::u8vec4(10, 20, 30, 128))
            << "a faint stamp (200 x 64 / 255 = 50) does not thin what is there";
        EXPECT_EQ(p.canvasColors[59 * 540 + 51], before);
        _scene->Destroy(p.gameObject());
        RunFrame();
    }
}

TEST_F(PaintScriptTest, AMossPicturePaintedLaterShowsOnceReadyAndIsNotKeptTwice) {
    std::promise<engine::Image> painting;
    // MakePainter wraps a finished picture, so the glass is built by hand here to pass in a future
    // that has no value yet. The object stays inactive until the fields are set, so that the
    // painter wakes with them in place.
    engine::GameObject& glass = _scene->CreateObject("rawImageRT");
    glass.SetActive(false);
    auto& p = glass.AddComponent<PaintScript>();
    const engine::PendingImage pending = painting.get_future().share();
    p.originalTex = pending;
    p._eraser = content::PaintEraserBrush();
    p._mossBrush = Row({255});
    glass.SetActive(true);
    p.OnResolutionChanged();
    EXPECT_TRUE(p.originalTex.valid()) << "waking the painter leaves the picture to be taken later";

    // The picture's rows run from the top: its lower half, where the patch goes, has its own colour.
    engine::Image picture = Plain(540, 960, {200, 100, 50, 90});
    const engine::Image lower = Plain(540, 480, {10, 20, 30, 200});
    // 540 * 480 * 4 is the byte where row 480 starts, the first of the lower half. Canvas rows
    // count from the bottom, so canvas row 59 reads picture row 959 - 59 = 900, which has the
    // lower colour.
    std::copy(lower.rgba.begin(), lower.rgba.end(), picture.rgba.begin() + 540 * 480 * 4);
    painting.set_value(std::move(picture));
    p.AddToTexture({50.0f, 60.0f}, {50.0f, 60.0f}, false, false);
    EXPECT_EQ(p.canvasColors[59 * 540 + 49], glm::u8vec4(10, 20, 30, 200));
    // Copies of a shared_future refer to one stored value, so equal addresses prove that the
    // painter still reads that value and has not replaced it with a copy.
    EXPECT_EQ(&p.originalTex.get(), &pending.get())
        << "the picture is read where it was painted, not kept twice";
}

// Having paintOriginal is what lets the painter drop its picture. The counter tells when a new one
// is asked for, and the stamps tell whether a picture was at hand.
TEST_F(PaintScriptTest, APictureThatCanBePaintedAgainIsLetGoWhenIdleAndPaintedAgainWhenNeeded) {
    const engine::Image picture = Plain(540, 960, {10, 20, 30, 200});
    PaintScript& p = MakePainter(std::nullopt, Row({255}), picture);
    int paints = 0;
    p.paintOriginal = [&] {
        ++paints;
        return engine::ReadyImage(picture);
    };
    const glm::u8vec4 clean{0, 0, 0, 0};
    auto stampAndCheck = [&] {
        // The canvas is cleared first, since the pixel left by an earlier stamp would otherwise
        // pass the check by itself.
        std::fill(p.canvasColors.begin(), p.canvasColors.end(), clean);
        p.AddToTexture({50.0f, 60.0f}, {50.0f, 60.0f}, false, false);
        EXPECT_EQ(p.canvasColors[59 * 540 + 49], glm::u8vec4(10, 20, 30, 200));
    };
    auto idle = [&](long long frames) {
        for (long long i = 0; i < frames; ++i) {
            RunFrame();
        }
    };

    // One frame short of the limit the picture from waking is still held, so both stamps use it
    // without a new paint.
    idle(PaintScript::KEEP_PICTURE_FRAMES - 1);
    stampAndCheck();
    stampAndCheck();
    EXPECT_EQ(paints, 0) << "the picture waits a while for the first patches after the painter wakes";

    // These two frames pass the limit counted from waking; the stamps in between did not start the
    // wait afresh.
    idle(2);
    EXPECT_EQ(paints, 0) << "nothing is painted before it is needed";
    stampAndCheck();
    EXPECT_EQ(paints, 1) << "a patch in a later frame has the picture painted again";

    // A picture painted for a stamp does not get the long wait: two idle frames are enough for it
    // to go, so the layout pass has to ask for another.
    idle(2);
    p.OnResolutionChanged();
    EXPECT_EQ(paints, 2) << "a layout pass starts the picture for the restore that follows it";
    // After a layout pass the long wait applies again, so a stamp almost KEEP_PICTURE_FRAMES later
    // still finds that picture.
    idle(PaintScript::KEEP_PICTURE_FRAMES - 1);
    stampAndCheck();
    EXPECT_EQ(paints, 2);
}

// The promise is fulfilled on this same thread after the frames have run, so a frame that waited
// for the picture would hang the test.
TEST_F(PaintScriptTest, APictureStillInTheMakingIsNeitherWaitedForNorLostWhenIdle) {
    std::promise<engine::Image> painting;
    PaintScript& p = MakePainter(std::nullopt, Row({255}), Plain(540, 960, {200, 100, 50, 90}));
    int paints = 0;
    p.paintOriginal = [&] {
        ++paints;
        // A promise gives out its future once and throws on a second get_future, so asking for the
        // picture twice would fail here as well as in the count.
        return painting.get_future().share();
    };
    // Runs well past the limit so that the first picture is let go; the layout pass below then has
    // to start the unfinished one.
    for (long long i = 0; i < 2 * PaintScript::KEEP_PICTURE_FRAMES + 2; ++i) {
        RunFrame();
    }
    p.OnResolutionChanged();
    for (long long i = 0; i < 2 * PaintScript::KEEP_PICTURE_FRAMES + 2; ++i) {
        RunFrame();
    }
    painting.set_value(Plain(540, 960, {10, 20, 30, 200}));
    p.AddToTexture({50.0f, 60.0f}, {50.0f, 60.0f}, false, false);
    // The first picture was {200, 100, 50, 90}, so this colour shows that the stamp used the one
    // finished late.
    EXPECT_EQ(p.canvasColors[59 * 540 + 49], glm::u8vec4(10, 20, 30, 200));
    EXPECT_EQ(paints, 1);
}

// From 10.5 to 20.5 is 10 pixels, which makes five stamps, in columns 10, 12, 14, 16 and 18.
// Column 20 belongs to the next segment; stamping it here too would erase it twice where segments
// join.
TEST_F(PaintScriptTest, ASegmentGetsOneStampPerTwoPixelsAndLeavesItsEndToTheNext) {
    PaintScript& p = MakePainter(Row({128}));
    std::fill(p.canvasColors.begin(), p.canvasColors.end(), glm::u8vec4(255));
    p.AddToTexture({10.5f, 10.5f}, {20.5f, 10.5f}, true, false);
    for (int x = 9; x <= 21; ++x) {
        const bool stamped = x >= 10 && x <= 18 && x % 2 == 0;
        EXPECT_EQ(AlphaAt(p, x, 10), stamped ? 128 : 255) << x;
    }
    // Stamp corners are truncated towards zero; pixels off the canvas are skipped.
    p.AddToTexture({0.9f, 0.9f}, {0.9f, 0.9f}, true, false);
    p.AddToTexture({-0.4f, 0.9f}, {-0.4f, 0.9f}, true, false);
    p.AddToTexture({-1.6f, 0.9f}, {-1.6f, 0.9f}, true, false);
    // Half the brush is 0.5, so the corners are 0.4, -0.9 and -2.1, which truncate to 0, 0 and -2.
    // Two stamps land on column 0 and leave 255 - 254 = 1; the third falls off the canvas.
    EXPECT_EQ(AlphaAt(p, 0, 0), 255 - 2 * (255 - 128)) << "-0.9 truncates to 0";
    EXPECT_EQ(AlphaAt(p, 1, 0), 255);
}

// The eraser's alpha of 1 takes 254 away, more than the picture's 200, so one stamp clears what it
// covers. At 9 x 9 it also covers the whole 3 x 3 moss stamp made at the same point.
TEST_F(PaintScriptTest, OnlyTheCellsWithSomethingToShowAreDrawn) {
    constexpr int CELL = PaintScript::CELL;
    PaintScript& p = MakePainter(Plain(9, 9, {255, 255, 255, 1}), Plain(3, 3, {255, 255, 255, 255}),
                                 Plain(540, 960, {10, 20, 30, 200}));
    const auto shown = [&] {
        std::vector<int> cells;
        for (size_t i = 0; i < p.shownCells().size(); ++i) {
            if (p.shownCells()[i] != 0) {
                cells.push_back(static_cast<int>(i));
            }
        }
        return cells;
    };
    const auto cell = [](int column, int row) { return row * PaintScript::CELL_COLUMNS + column; };
    ASSERT_EQ(p.shownCells().size(), static_cast<size_t>(PaintScript::CELL_COLUMNS * PaintScript::CELL_ROWS));
    EXPECT_TRUE(shown().empty()) << "a clear glass draws nothing";

    // A stamp inside one cell shows that cell; one on a cell's first column shows the cell beside it
    // too, which the picture's smoothing reaches.
    p.AddToTexture({1.5f * CELL, 1.5f * CELL}, {1.5f * CELL, 1.5f * CELL}, false, true);
    EXPECT_EQ(shown(), std::vector<int>{cell(1, 1)});
    // Less half the 3-pixel brush, x is 4 * CELL + 1.5 - 1.5, exactly the first column of cell 4,
    // so cell 3 has to be drawn as well.
    const glm::vec2 border{4.0f * CELL + 1.5f, 10.5f * CELL};
    p.AddToTexture(border, border, false, true);
    EXPECT_EQ(shown(), (std::vector<int>{cell(1, 1), cell(3, 10), cell(4, 10)}));

    // Wiping a patch away hides its cells again; the other patch stays.
    p.AddToTexture(border, border, true, true);
    EXPECT_EQ(shown(), std::vector<int>{cell(1, 1)});
    p.ClearCanvas(true);
    EXPECT_TRUE(shown().empty());
}

TEST_F(PaintScriptTest, TheGridAndOffsetFollowTheScreen) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool longScreen;
        float canvasScale;
        float gridX;
        float gridY;
        float offset;
    };
    // The scale is 540 over the short side, and the offset is half of what the long side has
    // beyond 16/9 of the short one. For 1080 x 2340 that is (2340 - 1920) / 2 = 210; on the tablet
    // it is negative, as the frame is longer than the screen. Landscape swaps the two grid sizes.
    const Case cases[] = {
        {"phone 9:16", 540, 960, true, 1.0f, 135.0f, 135.0f, 0.0f},
        {"long phone", 1080, 2340, true, 0.5f, 270.0f, 270.0f, 210.0f},
        {"tablet", 1536, 2048, false, 540.0f / 1536.0f, 384.0f, 2048.0f / 7.0f,
         (2048.0f - 1536.0f * 16 / 9) / 2},
        {"phone landscape", 960, 540, true, 1.0f, 135.0f, 135.0f, 0.0f},
        {"long landscape", 2340, 1080, true, 0.5f, 270.0f, 270.0f, 210.0f},
        {"tablet landscape", 2048, 1536, false, 540.0f / 1536.0f, 2048.0f / 7.0f, 384.0f,
         (2048.0f - 1536.0f * 16 / 9) / 2},
    };
    // One painter goes through all the cases, so a value left over from the previous layout would
    // show up in the next.
    PaintScript& p = MakePainter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Screen::SetSize(c.width, c.height);
        view.portrait = c.width < c.height;
        view.longScreen = c.longScreen;
        p.OnResolutionChanged();
        EXPECT_NEAR(p.canvasScale, c.canvasScale, 1e-5f);
        EXPECT_NEAR(p.gridSizeX, c.gridX, 1e-3f);
        EXPECT_NEAR(p.gridSizeY, c.gridY, 1e-3f);
        EXPECT_NEAR(p.offset, c.offset, 1e-3f);
        // Every slot lies on the screen and inside the glass's frame.
        for (const MossPosData& slot : MossCollider::existList()) {
            const glm::vec2 screen = p.SlotScreenPoint(slot.id);
            EXPECT_GE(screen.x, 0.0f) << slot.id;
            EXPECT_LE(screen.x, static_cast<float>(c.width)) << slot.id;
            EXPECT_GE(screen.y, 0.0f) << slot.id;
            EXPECT_LE(screen.y, static_cast<float>(c.height)) << slot.id;
            const glm::vec2 canvas = p.ScreenToCanvas(screen);
            EXPECT_GE(canvas.x, 0.0f) << slot.id;
            EXPECT_LE(canvas.x, 540.0f) << slot.id;
            EXPECT_GE(canvas.y, 0.0f) << slot.id;
            EXPECT_LE(canvas.y, 960.0f) << slot.id;
        }
    }
    // In landscape the frame is turned: the screen's x runs down the frame, its y across it.
    engine::Screen::SetSize(960, 540);
    view.portrait = false;
    p.OnResolutionChanged();
    // Canvas x is the screen's y, 100, and canvas y is 960 - 900 = 60.
    EXPECT_EQ(p.ScreenToCanvas({900.0f, 100.0f}), glm::vec2(100.0f, 60.0f));
}

// A patch in slot 17 (column 1, row 4) of a 540 x 960 phone stands at screen point (202.5, 405).
constexpr int SLOT = 17;
// The grid step is 135 here: x is 1.5 * 135 = 202.5 and y is 3 * 135 = 405, counted from the
// bottom. One row up is id + 4, so slot 21 stands at y = 540.
constexpr glm::vec2 PATCH{202.5f, 405.0f};

TEST_F(PaintScriptTest, AWipeCleansThePatchesItsCastTouchesWhateverThePictureShows) {
    PaintScript& p = MakePainter();
    ASSERT_EQ(p.SlotScreenPoint(SLOT), PATCH);
    ASSERT_TRUE(p.DrawMoss(false, SLOT));
    ASSERT_TRUE(p.DrawMoss(false, SLOT + 4));
    EXPECT_EQ(_scene->Find("Moss17") != nullptr, true);
    // Moved three days back so that the time written by the cleaning below can be told from the
    // old one.
    DataManager::set_last_moss_time(TrustedClock::currentDate().AddDays(-3));

    // A finger passing 110 pixels above the patch wipes the edge of its picture but misses its collider.
    const glm::vec2 above = PATCH + glm::vec2(0.0f, 110.0f);
    // This point is 70 above the centre of slot 17 and 40 below the finger's path, so both the
    // patch's picture and the eraser reach it.
    const int pictureBefore = AlphaAt(p, 202, 405 + 110 - 40);
    ASSERT_GT(pictureBefore, 0.05f) << "the patch's picture reaches there";
    p.pointerDown(At(above - glm::vec2(150.0f, 0.0f)));
    for (float dx = -120.0f; dx <= 150.0f; dx += 30.0f) {
        p.pointerMove(At(above + glm::vec2(dx, 0.0f)));
        RunFrame();
    }
    p.pointerUp(At(above + glm::vec2(150.0f, 0.0f)));
    EXPECT_LT(AlphaAt(p, 202, 405 + 110 - 40), pictureBefore);
    EXPECT_EQ(MossCollider::mossCount, 1) << "slot 21 (135 above) was cleaned, slot 17 stays";
    // The slot table starts at id 8, so the entry for an id is at id - 8.
    EXPECT_FALSE(MossCollider::existList()[SLOT + 4 - 8].exist);
    EXPECT_TRUE(MossCollider::existList()[SLOT - 8].exist);
    EXPECT_TRUE(PaintScript::mossDeleteFlag);
    EXPECT_LT(std::abs((TrustedClock::currentDate() - DataManager::last_moss_time()).TotalSeconds()), 0.5)
        << "the next patch grows 12 hours after this cleaning";
    EXPECT_FALSE(view.promptHeldBack);

    // A quick swipe 60 pixels below the centre cleans it, the last patch: the prompt is held back at
    // once, the saved slots wait for the release.
    const glm::vec2 below = PATCH - glm::vec2(0.0f, 60.0f);
    p.pointerDown(At(below - glm::vec2(200.0f, 0.0f)));
    // One move of 400 pixels starts and ends 200 to either side of the patch, so it is the cast
    // along the segment that finds it, not either end.
    p.pointerMove(At(below + glm::vec2(200.0f, 0.0f)));
    EXPECT_EQ(MossCollider::mossCount, 0);
    EXPECT_TRUE(view.promptHeldBack);
    EXPECT_EQ(DataManager::mossExistList()[SLOT - 8], true) << "not saved before the release";
    DataManager::set_tutorial_status(1);
    EXPECT_EQ(view.cleanUpBonuses, 0);
    p.pointerUp(At(below + glm::vec2(200.0f, 0.0f)));
    EXPECT_EQ(DataManager::mossExistList(), std::vector<bool>(24, false));
    EXPECT_EQ(DataManager::tutorial_status(), 2);
    EXPECT_EQ(view.cleanUpBonuses, 1) << "the screen pays the clean-glass bonus";

    // On clean glass a gesture cleans nothing and leaves the flag down.
    DataManager::set_tutorial_status(1);
    p.pointerDown(At(PATCH));
    p.pointerMove(At(PATCH + glm::vec2(100.0f, 0.0f)));
    p.pointerUp(At(PATCH + glm::vec2(100.0f, 0.0f)));
    EXPECT_FALSE(PaintScript::mossDeleteFlag);
    EXPECT_EQ(DataManager::tutorial_status(), 1);
}

TEST_F(PaintScriptTest, ATapErasesOneStampAndASecondFingerDoesNotRestartTheGesture) {
    PaintScript& p = MakePainter();
    ASSERT_TRUE(p.DrawMoss(true, SLOT));
    const int x = static_cast<int>(PATCH.x);
    const int y = static_cast<int>(PATCH.y);
    const int before = AlphaAt(p, x, y);
    ASSERT_GT(before, 25);

    p.pointerDown(At(PATCH));
    EXPECT_EQ(AlphaAt(p, x, y), 0) << "the eraser's stamp under the finger";
    // Read after the first stamp, so that anything the eraser took this far out is already
    // counted.
    const int beside = AlphaAt(p, x + 100, y);
    p.pointerDown(At(PATCH + glm::vec2(100.0f, 0.0f)));
    EXPECT_EQ(AlphaAt(p, x + 100, y), beside) << "the second finger stamps nothing";
    EXPECT_EQ(p.prev_mouse_pos, PATCH);
    RunFrame();
    p.pointerUp(At(PATCH));
    EXPECT_FALSE(PaintScript::mossDeleteFlag) << "a tap without movement cleans nothing";
    // The picture under the finger is gone but the patch stays, since picture and collider are
    // separate and a tap makes no cast that cleans.
    EXPECT_EQ(MossCollider::mossCount, 1);
    EXPECT_FALSE(platform::SaveStore::Default().KeyExists("mossExistList"));
}

// The distance is measured from prev_point, which stays put until a stroke is made, not from the
// last event. Steps of 1.5 thus add up to 1.5, 3 and 4.5, and the last is enough, although no
// single step would be.
TEST_F(PaintScriptTest, ShortMovesAddUpUntilTheyAreWorthAStroke) {
    PaintScript& p = MakePainter();
    p.pointerDown(At({100.0f, 500.0f}));
    const glm::vec2 start = p.prev_point;
    for (float x : {101.5f, 103.0f}) {
        p.pointerMove(At({x, 500.0f}));
        RunFrame();
        EXPECT_EQ(p.prev_point, start) << "moved " << x - 100.0f;
    }
    p.pointerMove(At({104.5f, 500.0f}));
    RunFrame();
    EXPECT_EQ(p.prev_point, glm::vec2(104.5f, 500.0f)) << "4.5 pixels in all: one stroke";
}

TEST_F(PaintScriptTest, ThePictureIsPushedAtMostOncePerRefreshAndAtTheRelease) {
    PaintScript& p = MakePainter();
    RunFrame();
    p.pointerDown(At({100.0f, 500.0f}));
    // Taken after the press, so that a push made by the press itself is not counted.
    const long long atDown = p.applyCount();
    // Many strokes within one frame: one push at most.
    for (int i = 1; i <= 10; ++i) {
        p.AddToTexture({100.0f, 500.0f}, {100.0f + 10.0f * i, 500.0f}, true, false);
    }
    EXPECT_LE(p.applyCount() - atDown, 1);
    const long long beforeUp = p.applyCount();
    p.pointerUp(At({200.0f, 500.0f}));
    // The release pushes even if this refresh already had its push; otherwise the last strokes
    // could stay unseen.
    EXPECT_EQ(p.applyCount(), beforeUp + 1);
}

TEST_F(PaintScriptTest, PlacingMossOnAFullGlassChangesNothing) {
    PaintScript& p = MakePainter();
    for (int id = 8; id < 32; ++id) {
        ASSERT_TRUE(p.DrawMoss(false, id));
    }
    const std::vector<glm::u8vec4> canvas = p.canvasColors;
    // The loop filled ids 8 to 31, all 24 slots, and -1 names none of them. The refusal must come
    // before anything is painted, which the comparison of the whole canvas shows.
    EXPECT_FALSE(p.DrawMoss(true, -1));
    EXPECT_EQ(MossCollider::mossCount, 24);
    EXPECT_EQ(LivePatches(), 24);
    EXPECT_TRUE(p.canvasColors == canvas);
}

} // namespace
} // namespace game
