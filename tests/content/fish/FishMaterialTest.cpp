#include "content/fish/FishMaterial.h"

#include "content/fish/FishCatalogue.h"
#include "content/fish/FishModel.h"
#include "content/fish/FishPortrait.h"
#include "content/fish/FishShape.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(FishCatalogue, NamesTemplatesAndScalesFollowTheCatalogue) {
    EXPECT_STREQ(content::KindOf(0).name, "Neon Tetra");
    EXPECT_STREQ(content::KindOf(34).name, "Dwarf Puffer");
    EXPECT_EQ(content::KindOf(32).shape, content::FishTemplate::Fish);
    EXPECT_EQ(content::KindOf(29).shape, content::FishTemplate::Apisto);
    EXPECT_FLOAT_EQ(content::KindOf(15).scale, 1.0120001f);
    EXPECT_FLOAT_EQ(content::KindOf(23).scale, 0.7f);
    EXPECT_STREQ(content::KindOf(35).name, "Neon Tetra");
    EXPECT_STREQ(content::TemplateName(content::FishTemplate::Puffer), "pufferTemplate");
}

TEST(FishMaterial, EveryTypeHasItsOwnPainting) {
    std::set<std::vector<std::uint8_t>> pictures;
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        SCOPED_TRACE(id);
        content::FishMaterial m = content::MakeFishMaterial(id);
        ASSERT_EQ(m.albedo.width, content::FISH_TEXTURE_WIDTH);
        ASSERT_EQ(m.albedo.height, content::FISH_TEXTURE_HEIGHT);
        ASSERT_EQ(m.albedo.rgba.size(), static_cast<size_t>(m.albedo.width) * m.albedo.height * 4);
        EXPECT_GT(m.bodyOpacity, 0.5f);
        EXPECT_LE(m.bodyOpacity, 1.0f);
        EXPECT_GT(m.finOpacity, 0.0f);
        EXPECT_LT(m.finOpacity, 1.0f);
        pictures.insert(m.albedo.rgba);
    }
    EXPECT_EQ(pictures.size(), static_cast<size_t>(content::FISH_TYPE_NUM));
}

// Reads the colour at a side-view place of a fish's albedo: t along the body from tail (0) to snout (1)
// is close to u, and s from belly (0) to back (1) runs up the picture.
glm::vec3 ColourAt(const engine::Image& image, float u, float v) {
    int x = static_cast<int>(u * static_cast<float>(image.width));
    int y = static_cast<int>(v * static_cast<float>(image.height));
    const std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

TEST(FishMaterial, NeonAndCardinalDifferInTheirRedBellies) {
    // Under the front half of the body the cardinal is red, the neon silvery.
    engine::Image neon = content::MakeFishMaterial(0).albedo;
    engine::Image cardinal = content::MakeFishMaterial(1).albedo;
    glm::vec3 n = ColourAt(neon, 0.65f, 0.46f);
    glm::vec3 c = ColourAt(cardinal, 0.65f, 0.46f);
    EXPECT_GT(c.r - c.b, 0.4f);
    EXPECT_GT((c.r - c.b) - (n.r - n.b), 0.3f);
}

// Opacity of the albedo at side-view place `p` (z, y in body lengths), mapped as the fish's meshes map it.
float OpacityAt(const engine::Image& image, const content::FishShape& shape, glm::vec2 p) {
    const content::SideBox box = content::SideBoxOf(shape);
    const float u = (p.x - box.min.x) / (box.max.x - box.min.x);
    const float v = content::FISH_SIDE_V * (box.max.y - p.y) / (box.max.y - box.min.y);
    const int x = std::clamp(static_cast<int>(u * static_cast<float>(image.width)), 0, image.width - 1);
    const int y = std::clamp(static_cast<int>(v * static_cast<float>(image.height)), 0, image.height - 1);
    return image.rgba[(static_cast<size_t>(y) * image.width + x) * 4 + 3] / 255.0f;
}

TEST(FishMaterial, EveryFinIsSeenYetSeeThrough) {
    // Over the dark shop card and the green tank alike a fin must read: about half solid or more where it
    // grows from the body, clearly there but see-through across its middle.
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        const content::FishShape& shape = content::ShapeOf(content::KindOf(id).shape);
        const engine::Image albedo = content::MakeFishMaterial(id).albedo;
        for (const content::FinSpec& fin : shape.fins) {
            if (fin.place == content::FinPlace::Pectoral || fin.place == content::FinPlace::Pelvic ||
                fin.place == content::FinPlace::Adipose) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "id " << id << ", fin " << static_cast<int>(fin.place));
            const content::FinRay ray = content::FinRayAt(shape, fin, 0.5f);
            const float base = OpacityAt(albedo, shape, glm::mix(ray.root, ray.tip, 0.06f));
            const float middle = OpacityAt(albedo, shape, glm::mix(ray.root, ray.tip, 0.5f));
            EXPECT_GE(base, 0.45f);
            EXPECT_GE(middle, 0.3f);
            EXPECT_LE(middle, 0.97f);
        }
    }
}

TEST(FishMaterial, ASheenShowsOnItsOwnColourAndMatteKindsHaveNone) {
    // The sheen lights the texels whose colour points the way of the sheen's own: one that matches
    // nothing in the painting would never be seen. Shells, armour and the puffer's skin are matte.
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        SCOPED_TRACE(testing::Message() << "id " << id);
        const content::FishMaterial m = content::MakeFishMaterial(id);
        const content::FishTemplate shape = content::KindOf(id).shape;
        if (shape == content::FishTemplate::Shrimp || shape == content::FishTemplate::Corydoras ||
            shape == content::FishTemplate::Puffer) {
            EXPECT_EQ(m.sheen.a, 0.0f);
            continue;
        }
        if (m.sheen.a == 0.0f) {
            continue;
        }
        EXPECT_LE(m.sheen.a, 1.0f);
        const glm::vec3 sheen = glm::normalize(glm::vec3(m.sheen));
        int solid = 0;
        int alike = 0;
        for (size_t i = 0; i + 3 < m.albedo.rgba.size(); i += 4) {
            if (m.albedo.rgba[i + 3] < 230) {
                continue;
            }
            const glm::vec3 c(m.albedo.rgba[i], m.albedo.rgba[i + 1], m.albedo.rgba[i + 2]);
            ++solid;
            alike += glm::length(c) > 0.0f && glm::dot(glm::normalize(c), sheen) >= 0.97f ? 1 : 0;
        }
        EXPECT_GE(alike, solid / 50);
    }
}

TEST(FishMaterial, SameIdGivesTheSameBytes) {
    EXPECT_EQ(content::MakeFishMaterial(8).albedo.rgba, content::MakeFishMaterial(8).albedo.rgba);
}

TEST(FishPortrait, DrawsTheFishOverTheBackground) {
    content::PortraitSettings settings{.width = 96, .height = 64, .background = {0.0f, 0.0f, 1.0f, 1.0f}};
    engine::Image image = content::DrawFishPortrait(19, settings);
    ASSERT_EQ(image.width, 96);
    ASSERT_EQ(image.height, 64);
    // The corner shows the background, the middle the red platy.
    EXPECT_EQ(image.rgba[0], 0);
    EXPECT_EQ(image.rgba[2], 255);
    const std::uint8_t* middle = &image.rgba[(static_cast<size_t>(32) * 96 + 48) * 4];
    EXPECT_GT(middle[0], 150);
    EXPECT_LT(middle[2], 100);
    EXPECT_EQ(image.rgba, content::DrawFishPortrait(19, settings).rgba);
}

} // namespace
