/*
 * The fish catalogue is checked by id: the template an id is drawn from, its behaviour group and
 * its scale. Expected template names come from a default FishTemplates object instead of literals,
 * so the test pins which id uses which template and not how the templates are called.
 */
#include "engine/core/Scene.h"
#include "game/core/DataManager.h"
#include "game/sim/BoidsManager.h"
#include "game/sim/FishType.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(CatalogueTest, EveryIdHasItsTemplateAndBehaviour) {
    const FishTemplates names;
    struct Row {
        int id;
        const std::string* templateName;
        bool floor;
        bool ramirezi;
        float scale;
    };
    // A sample of ids. Sharing a template does not mean sharing a scale: 15 and 33 are both
    // shrimps, at 1.012 and 1.21. The ramirezi behaviour is not tied to one template either, as 29
    // has it with the apisto template.
    const Row rows[] = {
        {0, &names.fishTemplate, false, false, 1.0f},
        {2, &names.fishTemplate, false, false, 1.05f},
        {3, &names.fishTemplate, false, false, 0.9f},
        {5, &names.rasboraTemplate, false, false, 1.0f},
        {7, &names.rasboraSlimTemplate, false, false, 0.8f},
        {8, &names.rasboraHanabiTemplate, false, false, 0.8f},
        {10, &names.ramireziTemplate, false, true, 1.4f},
        {15, &names.shrimpTemplate, true, false, 1.0120001f},
        {18, &names.corydorasTemplate, true, false, 1.1f},
        {22, &names.platyTemplate, false, false, 1.4f},
        {23, &names.brigittaeTemplate, false, false, 0.7f},
        {28, &names.phantomTemplate, false, false, 1.2f},
        {26, &names.dwarfGouramiTemplate, false, false, 1.2f},
        {29, &names.apistoTemplate, false, true, 1.4f},
        {31, &names.corydorasTemplate, true, false, 1.1f},
        {32, &names.fishTemplate, false, false, 1.05f},
        {33, &names.shrimpTemplate, true, false, 1.21f},
        {34, &names.pufferTemplate, false, false, 1.0f},
    };
    engine::Scene scene;
    const auto& manager = scene.CreateObject("tank").AddComponent<BoidsManager>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(BoidsManager::IsFloorAnimal(row.id), row.floor);
        EXPECT_EQ(BoidsManager::IsRamirezi(row.id), row.ramirezi);
        // Fatal, because the next line dereferences the result.
        ASSERT_NE(manager.TemplateFor(row.id), nullptr);
        EXPECT_EQ(*manager.TemplateFor(row.id), *row.templateName);
        EXPECT_FLOAT_EQ(FishType::ScaleOf(row.id), row.scale);
    }
    // The rows name only four floor animals; the total over the whole catalogue notices a change
    // to the others.
    int floor = 0;
    for (int id = 0; id < DataManager::FISH_TYPE_NUM; ++id) {
        floor += BoidsManager::IsFloorAnimal(id) ? 1 : 0;
    }
    EXPECT_EQ(floor, 10);
    // An id without a template gives null, so a caller has to check before dereferencing.
    EXPECT_EQ(manager.TemplateFor(35), nullptr);
}

} // namespace
} // namespace game
