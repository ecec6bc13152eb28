/*
 * Paints the scenery pictures at small sizes and checks properties of their pixels rather than
 * comparing them with stored images. Channel reads one byte, and the other helpers build on it or
 * on the raw bytes to get seam steps, mean colours and differences between pictures. The tests use
 * these to check tiling, normals, lighting, sand colours, fallback for bad indices and
 * repeatability.
 */
#include "content/scenery/Scenery.h"

#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Pixels are stored row by row, four bytes each, and the coordinates are not checked. In a picture
// 64 wide, x 3, y 2, channel 1 is byte (2 * 64 + 3) * 4 + 1 = 525.
int Channel(const engine::Image& image, int x, int y, int c) {
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + static_cast<size_t>(c)];
}

// Largest colour step between neighbouring pixels along x, inside the picture and across its wrap.
std::pair<int, int> SeamSteps(const engine::Image& image) {
    int inside = 0;
    int seam = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x + 1 < image.width; ++x) {
                inside = std::max(inside, std::abs(Channel(image, x, y, c) - Channel(image, x + 1, y, c)));
            }
            // When the picture repeats, its last column lies beside its first, so this is the step
            // seen at the join. Alpha is left out.
            seam = std::max(seam, std::abs(Channel(image, image.width - 1, y, c) - Channel(image, 0, y, c)));
        }
    }
    return {inside, seam};
}

// Swaps rows and columns, so that SeamSteps, which looks along x only, can also judge the top and
// bottom edges.
engine::Image Transposed(const engine::Image& image) {
    engine::Image out{image.height, image.width, std::vector<std::uint8_t>(image.rgba.size())};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                out.rgba[(static_cast<size_t>(x) * out.width + y) * 4 + static_cast<size_t>(c)] =
                    static_cast<std::uint8_t>(Channel(image, x, y, c));
            }
        }
    }
    return out;
}

TEST(Scenery, TilingPicturesMeetThemselvesAtTheirEdges) {
    for (const engine::Image& image : {content::PaintDistortionNormalMap(64), content::PaintSandFloor(64),
                                       content::PaintSurfaceShimmer(64)}) {
        for (const engine::Image& turned : {image, Transposed(image)}) {
            auto [inside, seam] = SeamSteps(turned);
            // The limit is the picture's own largest step, so a grainy picture may have a rougher
            // join than a smooth one.
            EXPECT_LE(seam, inside);
        }
    }
}

TEST(Scenery, NormalMapHoldsUnitNormalsFacingOut) {
    engine::Image map = content::PaintDistortionNormalMap(32);
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            // Maps a byte from 0..255 to -1..1. No byte gives exactly 0 (128 gives about 0.004),
            // hence the tolerance on the length below.
            float nx = Channel(map, x, y, 0) / 127.5f - 1.0f;
            float ny = Channel(map, x, y, 1) / 127.5f - 1.0f;
            float nz = Channel(map, x, y, 2) / 127.5f - 1.0f;
            ASSERT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1.0f, 0.02f);
            ASSERT_GT(nz, 0.5f);
        }
    }
}

// The mean runs over all four channels. If the alphas are equal, a result of 8 needs a mean
// difference of about 10.7 in the colours. Both pictures must have the same size.
double MeanDifference(const engine::Image& a, const engine::Image& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.rgba.size(); ++i) {
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    }
    return sum / static_cast<double>(a.rgba.size());
}

TEST(Scenery, BackgroundsDifferFromEachOther) {
    std::vector<engine::Image> all;
    for (int i = 0; i < content::BACKGROUND_NUM; ++i) {
        all.push_back(content::PaintBackground(i, 64));
        ASSERT_EQ(all.back().width, 64);
        ASSERT_EQ(all.back().height, 64);
    }
    for (size_t i = 0; i < all.size(); ++i) {
        // Starting at i + 1 takes each pair once and leaves out a picture's comparison with
        // itself.
        for (size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_GT(MeanDifference(all[i], all[j]), 8.0)
                << content::BackgroundName(static_cast<int>(i)) << " and "
                << content::BackgroundName(static_cast<int>(j));
        }
    }
}

// Index 10 has to lie outside the range: should BACKGROUND_NUM grow past 10, this check would
// compare two different backgrounds and fail.
TEST(Scenery, OutOfRangeBackgroundFallsBackToTheFirst) {
    EXPECT_EQ(content::PaintBackground(10, 16).rgba, content::PaintBackground(0, 16).rgba);
    EXPECT_EQ(content::PaintBackground(-1, 16).rgba, content::PaintBackground(0, 16).rgba);
    EXPECT_STREQ(content::BackgroundName(99), content::BackgroundName(0));
    EXPECT_EQ(content::BackgroundSand(-3), content::BackgroundSand(0));
}

// Takes the rows from fromRow up to but not including toRow, which must be larger or the division
// is by zero. The result is in 0..1.
glm::vec3 MeanColour(const engine::Image& image, int fromRow, int toRow) {
    glm::dvec3 sum(0.0);
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < image.width; ++x) {
            sum += glm::dvec3(Channel(image, x, y, 0), Channel(image, x, y, 1), Channel(image, x, y, 2));
        }
    }
    return glm::vec3(sum / (255.0 * image.width * (toRow - fromRow)));
}

// The weights add up to 1, so a grey keeps its own value.
float Luminance(glm::vec3 c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

TEST(Scenery, EveryBackgroundIsLitFromAboveAndEndsInItsSand) {
    for (int type = 0; type < content::BACKGROUND_NUM; ++type) {
        SCOPED_TRACE(content::BackgroundName(type));
        engine::Image picture = content::PaintBackground(type, 128);
        // The surface zone is lighter than the open water in the middle of the view.
        EXPECT_GT(Luminance(MeanColour(picture, 0, 13)), Luminance(MeanColour(picture, 58, 70)) + 0.03f);
        // Below the plants the far bank is the background's sand seen through the water: near its hue.
        const glm::vec3 bank = MeanColour(picture, 100, 128);
        const glm::vec3 sand = content::BackgroundSand(type);
        // Dividing by luminance leaves the hue without the brightness: (0.4, 0.3, 0.2) and (0.8,
        // 0.6, 0.4) come out the same, so a darker bank can still match its sand.
        EXPECT_LT(glm::distance(bank / Luminance(bank), sand / Luminance(sand)), 0.5f);
    }
}

// SAND_FLOOR_MEAN is a constant apart from the painting, so a change to the sand's colours must be
// carried over to it.
TEST(Scenery, FloorTintMatchesTheSandPicturesMean) {
    const glm::vec3 mean = MeanColour(content::PaintSandFloor(128), 0, 128);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(mean[c], content::SAND_FLOOR_MEAN[c], 0.04f) << "channel " << c;
    }
}

TEST(Scenery, SamePictureEveryTime) {
    EXPECT_EQ(content::PaintBackground(3, 48).rgba, content::PaintBackground(3, 48).rgba);
    EXPECT_EQ(content::PaintSandFloor(32).rgba, content::PaintSandFloor(32).rgba);
    EXPECT_EQ(content::PaintBubble(16).rgba, content::PaintBubble(16).rgba);
}

// Channel 3 is the alpha. The shaft is strong in its middle column and fades to the side and the
// bottom; the bubble is clear at its corner, faint in the centre and stronger near its rim.
TEST(Scenery, ShaftBubbleAndShadowAreSeenWhereTheyShouldBe) {
    engine::Image shaft = content::PaintSunShaft(64, 256);
    EXPECT_GT(Channel(shaft, 32, 40, 3), 100);
    EXPECT_LT(Channel(shaft, 0, 40, 3), 20);
    EXPECT_LT(Channel(shaft, 32, 255, 3), 10);
    engine::Image bubble = content::PaintBubble(32);
    EXPECT_EQ(Channel(bubble, 0, 0, 3), 0);
    EXPECT_LT(Channel(bubble, 16, 16, 3), 60);
    EXPECT_GT(Channel(bubble, 16, 3, 3), 60);
    // A shadow's picture must end clear all round, or its square would show on the sand.
    engine::Image shadow = content::PaintSoftShadow(32);
    for (int i = 0; i < 32; ++i) {
        // Each i gives one pixel on each of the four edges, so the loop walks the whole border.
        for (auto [x, y] : {std::pair{i, 0}, std::pair{i, 31}, std::pair{0, i}, std::pair{31, i}}) {
            EXPECT_EQ(Channel(shadow, x, y, 3), 0) << x << "," << y;
        }
    }
    EXPECT_GT(Channel(shadow, 16, 16, 3), 200);
}

} // namespace
