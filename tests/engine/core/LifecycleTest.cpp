#include "engine/core/Scene.h"

#include <gtest/gtest.h>

TEST(Lifecycle, Builds) {
    engine::Scene scene;
    EXPECT_EQ(scene.objectCount(), 0u);
}
