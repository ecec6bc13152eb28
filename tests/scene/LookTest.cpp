/*
 * Checks what the tank draws: the model parts, bones, tints and tail motion of its animals, their
 * coarser meshes for small sizes on screen, and the scenery and cameras that follow the chosen
 * background and the screen. The first tests read components and model data without a window. The
 * LookDrawTest ones need a GL context and add the renderer to a scene before its art;
 * DrawnTankTest builds the main scene on top of that with a save folder of its own. There, several
 * frames must pass before the layout can be read, and a new background takes both set_bg_type and
 * UpdateBG.
 */
#include "TankFixture.h"
#include "content/fish/FishModel.h"
#include "content/scenery/Scenery.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "game/anim/Eye.h"
#include "game/anim/PlatyBone.h"
#include "game/anim/RamireziBone.h"
#include "game/screens/UIManager.h"
#include "game/sim/Boundary.h"
#include "game/sim/Shrimp.h"
#include "game/sim/TailAnimation.h"
#include "platform/device/Window.h"
#include "scene/AnimalLook.h"
#include "scene/AnimalThumbnail.h"
#include "scene/TankArt.h"
#include "scene/TankBackdrop.h"
#include "scene/TankDecor.h"
#include "scene/TankPictures.h"
#include "scene/TankScenery.h"
#include "scene/TankTemplates.h"

namespace scene {
namespace {

// Finds the look on the animal's child node. Neither the node nor the component is checked for
// null, so the animal must be one that was given a look.
AnimalLook& LookOf(engine::GameObject& animal) {
    return *animal.transform().Find(AnimalLook::NODE_NAME)->gameObject().GetComponent<AnimalLook>();
}

// Takes the last of the swimming fish as the new one, so it works for ids that join fishList; for
// a floor animal, which joins shrimpList, it would return some earlier fish.
engine::GameObject& NewFish(int id) {
    game::BoidsManager::instance()->CreateFish(id);
    return *game::BoidsManager::fishList.back().get();
}

TEST_F(TankTest, EveryAnimalIsDrawnFromItsTemplatesModel) {
    Begin();
    for (int id = 0; id < game::DataManager::FISH_TYPE_NUM; ++id) {
        game::BoidsManager::instance()->CreateFish(id);
    }
    _loop->RunFrame();
    // The braces copy both lists, so the loops walk copies and not the manager's own lists.
    for (const auto& list : {game::BoidsManager::fishList, game::BoidsManager::shrimpList}) {
        for (const auto& animal : list) {
            AnimalLook& look = LookOf(*animal);
            // The look's material number is a catalogue id, so the catalogue must name the same
            // shape for it as the one the look was built from.
            EXPECT_EQ(look.shape(), content::KindOf(look.material()).shape) << animal->name();
            EXPECT_FALSE(look.renderers().empty()) << animal->name();
        }
    }
}

TEST_F(TankTest, TheBodyAnimationsFindTheirNodes) {
    Begin();
    engine::GameObject& puffer = NewFish(34);
    const auto* eye = LookOf(puffer).GetComponent<game::Eye>();
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(eye->eyeL);
    EXPECT_TRUE(eye->eyeR);
    // Both eyes being set is not enough: a search that found the same node twice would pass the
    // two checks above.
    EXPECT_NE(eye->eyeL, eye->eyeR);
    ASSERT_TRUE(eye->_skinnedMeshRenderer);
    EXPECT_EQ(eye->_skinnedMeshRenderer->gameObject().name(), "dwarfPufferObj");

    const auto* mouth = LookOf(NewFish(9)).GetComponent<game::RamireziBone>();
    ASSERT_NE(mouth, nullptr);
    ASSERT_TRUE(mouth->mouthBone);
    // Euler angles are read back here as positive values, so -148 degrees appears as 212.
    EXPECT_NEAR(mouth->rot1.y, 360.0f - 148.0f, 1e-3f) << "the mouth rests at -148 degrees";

    const auto* fins = LookOf(NewFish(19)).GetComponent<game::PlatyBone>();
    ASSERT_NE(fins, nullptr);
    EXPECT_TRUE(fins->boneL);
    EXPECT_TRUE(fins->boneR);

    EXPECT_EQ(LookOf(NewFish(0)).GetComponent<game::Eye>(), nullptr);
}

TEST_F(TankTest, FishOfOneKindDifferALittleAndEachKeepsOneTintOverItsParts) {
    Begin();
    std::vector<glm::vec4> tints;
    for (int i = 0; i < 8; ++i) {
        const AnimalLook& look = LookOf(NewFish(9));
        for (const auto& renderer : look.renderers()) {
            EXPECT_EQ(renderer->color(), look.tint()) << "body and fins alike";
        }
        const glm::vec4 tint = look.tint();
        EXPECT_EQ(tint.a, 1.0f) << "never more see-through";
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(tint[c], 1.0f, 0.12f) << "still recognisably its kind";
        }
        tints.push_back(tint);
    }
    int distinct = 0;
    for (size_t i = 1; i < tints.size(); ++i) {
        // Compares the seven later fish with the first and asks for six that differ, so one fish
        // may come out nearly the same by chance.
        distinct += glm::length(tints[i] - tints[0]) > 0.01f ? 1 : 0;
    }
    EXPECT_GE(distinct, 6) << "the fish are not all alike";
}

TEST_F(TankTest, TheShrimpsFeelersAreThoseOfItsModel) {
    Begin();
    const auto* shrimp = FloorAnimalAt(0).GetComponent<game::Shrimp>();
    ASSERT_TRUE(shrimp->higeR);
    // Compares objects and not names, so the feelers of another shrimp or of the template would
    // fail.
    EXPECT_EQ(shrimp->higeR.get(), &FloorAnimalAt(0).transform().Find("Body/body/higeR")->gameObject());
    EXPECT_EQ(shrimp->higeL.get(), &FloorAnimalAt(0).transform().Find("Body/body/higeL")->gameObject());
}

TEST_F(TankTest, TheTailWavesWithTheTailAnimation) {
    Begin();
    _loop->RunFrames(10);
    engine::GameObject& fish = FishAt(0);
    const auto* tail = fish.GetComponent<game::TailAnimation>();
    const AnimalLook& look = LookOf(fish);
    for (const auto& renderer : look.renderers()) {
        const engine::InstanceData drawn = renderer->instance();
        // The drawn instance carries the phase of the wave in params.y and the strength of the
        // bend in params.z. The phase has to be the very one of the tail animation, or the body
        // would wave out of step with it.
        EXPECT_FLOAT_EQ(drawn.params.y, tail->phase());
        EXPECT_GT(drawn.params.z, 0.0f);
    }
    // Floor animals have no tail animation and stay straight.
    for (const auto& renderer : LookOf(FloorAnimalAt(0)).renderers()) {
        EXPECT_EQ(renderer->instance().params.z, 0.0f);
    }
}

TEST(AnimalPartsTest, BodiesAndFinsAreSplitAndEveryTriangleIsKept) {
    for (int i = 0; i < content::FISH_TEMPLATE_NUM; ++i) {
        const auto shape = static_cast<content::FishTemplate>(i);
        const content::FishModel& model = AnimalModel(shape);
        size_t modelTriangles = 0;
        for (const content::FishNode& node : model.nodes) {
            modelTriangles += node.mesh.triangleCount();
        }
        size_t partTriangles = 0;
        bool anyFins = false;
        for (const AnimalPart& part : AnimalParts(shape)) {
            partTriangles += part.mesh.triangleCount();
            anyFins = anyFins || part.fins;
            for (std::uint32_t index : part.mesh.indices) {
                // Each part has its own vertices, so the indices must have been renumbered when
                // the model was split; one kept from the whole model could point past the end.
                ASSERT_LT(index, part.mesh.vertexCount());
            }
            for (const glm::vec4& extra : part.mesh.extras) {
                // The lighting test below takes a y of 1 as the mark of a fin sheet, so a body
                // part may not go above 0.5. Nodes with blend shapes are exempt.
                if (!part.fins && model.nodes[static_cast<size_t>(part.node)].mesh.blendShapes.empty()) {
                    EXPECT_LE(extra.y, 0.5f) << content::TemplateName(shape);
                }
            }
        }
        EXPECT_EQ(partTriangles, modelTriangles) << content::TemplateName(shape);
        // The puffer is the one shape that may come without a separate fin part.
        EXPECT_TRUE(anyFins || shape == content::FishTemplate::Puffer) << content::TemplateName(shape);
    }
}

TEST(AnimalPartsTest, EveryPartHasItsCounterpartAtEveryLevel) {
    // The drawn tank swaps each part's mesh for the coarser one of the same index.
    for (int i = 0; i < content::FISH_TEMPLATE_NUM; ++i) {
        const auto shape = static_cast<content::FishTemplate>(i);
        SCOPED_TRACE(content::TemplateName(shape));
        const auto& full = AnimalParts(shape);
        const auto& low = AnimalParts(shape, content::FishDetail::Low);
        const auto& far = AnimalParts(shape, content::FishDetail::Far);
        ASSERT_EQ(low.size(), full.size());
        ASSERT_EQ(far.size(), full.size());
        for (size_t part = 0; part < full.size(); ++part) {
            // Node and kind must agree index by index: the same number of parts in another order
            // would swap a body for a fin.
            EXPECT_EQ(low[part].node, full[part].node);
            EXPECT_EQ(low[part].fins, full[part].fins);
            EXPECT_EQ(far[part].node, full[part].node);
            EXPECT_EQ(far[part].fins, full[part].fins);
            EXPECT_LT(low[part].mesh.triangleCount(), full[part].mesh.triangleCount());
            EXPECT_LT(far[part].mesh.triangleCount(), low[part].mesh.triangleCount());
        }
    }
}

// A GL context (SDL's offscreen driver), a scene that draws and its art.
class LookDrawTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        platform::WindowSettings settings;
        settings.width = 64;
        settings.height = 64;
        settings.headless = true;
        window = platform::Window::Open(settings, error);
    }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        // A skip here leaves the renderer and scene null. TearDown still runs after it, and
        // resetting an empty pointer does nothing.
        if (window == nullptr) {
            GTEST_SKIP() << "no GL context";
        }
        renderer = std::make_unique<engine::Renderer>();
        scene = std::make_unique<engine::Scene>();
        scene->AddSystem(*renderer);
        TankArt::AddTo(*scene);
        ASSERT_NE(TankArt::current(), nullptr);
    }

    // The scene goes before its renderer.
    void TearDown() override { scene.reset(); }

    // Shared by the tests of a suite and closed after the last one, so the GL context outlives the
    // renderer and scene that each test makes.
    static inline std::unique_ptr<platform::Window> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Scene> scene;
};

TEST_F(LookDrawTest, MeshesAndMaterialsAreMadeOnceAndShared) {
    TankArt& art = *TankArt::current();
    // These comparisons are between pointers, so an equal second copy of a material or mesh would
    // fail.
    EXPECT_EQ(art.AnimalMaterial(3), art.AnimalMaterial(3));
    EXPECT_NE(art.AnimalMaterial(3), art.AnimalMaterial(4));
    EXPECT_EQ(art.AnimalMaterial(99), art.AnimalMaterial(0)) << "ids outside the catalogue look like id 0";
    ASSERT_NE(art.PartMesh(content::FishTemplate::Fish, 0), nullptr);
    EXPECT_EQ(art.PartMesh(content::FishTemplate::Fish, 0), art.PartMesh(content::FishTemplate::Fish, 0));
    // An index past the last part gives null and not a fallback, unlike an unknown animal id.
    EXPECT_EQ(art.PartMesh(content::FishTemplate::Fish, 999), nullptr);
    EXPECT_FALSE(art.AnimalMaterial(0)->transparent()) << "a tetra's body is solid";
    EXPECT_TRUE(art.AnimalMaterial(0, true)->transparent()) << "its fins are see-through";
    EXPECT_FALSE(art.AnimalMaterial(0, true)->settings().depthWrite) << "and hide nothing behind them";
    EXPECT_EQ(art.AnimalMaterial(0)->mainTexture(), art.AnimalMaterial(0, true)->mainTexture());
    EXPECT_TRUE(art.AnimalMaterial(11)->transparent()) << "a shrimp's body is see-through";
}

TEST_F(LookDrawTest, EveryKindIsDrawnFromThreeLevelsOfDetailLitAsTheyNeed) {
    TankArt& art = *TankArt::current();
    int twoSidedParts = 0;
    int foldedParts = 0;
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        const content::FishTemplate shape = content::KindOf(id).shape;
        const std::vector<AnimalPart>& partsOf = AnimalParts(shape);
        const std::vector<AnimalPart>& farParts = AnimalParts(shape, content::FishDetail::Far);
        const size_t parts = partsOf.size();
        ASSERT_GT(parts, 0u);
        for (size_t part = 0; part < parts; ++part) {
            SCOPED_TRACE(testing::Message() << "id " << id << " part " << part);
            const auto full = art.PartMesh(shape, static_cast<int>(part));
            ASSERT_NE(full, nullptr);
            // The levels form a chain through lowDetail: full, low, far, then null at the end.
            const engine::Mesh* low = full->lowDetail();
            ASSERT_NE(low, nullptr);
            const engine::Mesh* far = low->lowDetail();
            ASSERT_NE(far, nullptr);
            EXPECT_EQ(far->lowDetail(), nullptr);
            EXPECT_GT(full->indexCount(), low->indexCount());
            // Far away, the fins on a body's node are drawn with the body, cut out, and their own part
            // draws nothing; every other part is drawn from a coarser cut of itself.
            const bool finsFollow = !partsOf[part].fins && part + 1 < parts &&
                                    partsOf[part + 1].node == partsOf[part].node && partsOf[part + 1].fins;
            // The counterpart of finsFollow, seen from the fins. Both look at the direct
            // neighbour, so they rely on a node's fins coming right after its body in the list of
            // parts.
            const bool folded =
                partsOf[part].fins && part > 0 && partsOf[part - 1].node == partsOf[part].node;
            const auto farOwn = static_cast<int>(farParts[part].mesh.indices.size());
            if (finsFollow) {
                // The far body holds its own indices plus those of the fins behind it: 300 and 60
                // would make 360. The fins' own far mesh is then empty, so they are not drawn
                // twice.
                EXPECT_EQ(far->indexCount(),
                          farOwn + static_cast<int>(farParts[part + 1].mesh.indices.size()));
            } else if (folded) {
                EXPECT_EQ(far->indexCount(), 0);
                ++foldedParts;
            } else {
                EXPECT_GT(low->indexCount(), far->indexCount());
            }
            EXPECT_EQ(far->cutOut(), finsFollow);
            EXPECT_FALSE(full->cutOut());
            EXPECT_FALSE(low->cutOut());
            // Bodies are lit per pixel but where they are far; flat fins are lit per vertex throughout.
            const auto near =
                partsOf[part].fins ? engine::Mesh::Lighting::PerVertex : engine::Mesh::Lighting::PerPixel;
            EXPECT_EQ(full->lighting(), near);
            EXPECT_EQ(low->lighting(), near);
            EXPECT_EQ(far->lighting(), engine::Mesh::Lighting::PerVertex);
            // A part of nothing but fin sheets is drawn once from both sides where it is coarse; a
            // part with closed pieces (a body, a tube) culls its back faces at every level.
            const engine::MeshData& data = partsOf[part].mesh;
            // One vertex whose y is not 1 is enough to make the part count as having closed
            // pieces.
            const bool sheets =
                partsOf[part].fins && std::all_of(data.extras.begin(), data.extras.end(),
                                                  [](const glm::vec4& extra) { return extra.y == 1.0f; });
            EXPECT_FALSE(full->twoSided());
            EXPECT_EQ(low->twoSided(), sheets);
            // Folded fins have nothing left to draw at the far level, so they are not marked
            // two-sided there.
            EXPECT_EQ(far->twoSided(), sheets && !folded);
            twoSidedParts += sheets ? 1 : 0;
        }
    }
    // Make sure that the catalogue holds both special cases; otherwise the checks for them above
    // could pass without having run.
    EXPECT_GT(twoSidedParts, 0);
    EXPECT_GT(foldedParts, 0);
}

TEST_F(LookDrawTest, AllPartsOfAnAnimalAreDrawnAtTheLevelOfItsBody) {
    TankArt& art = *TankArt::current();
    // Counts the steps down the lowDetail chain from a mesh to the one chosen for a size in
    // pixels, so 0 is the full mesh and 2 the far one.
    auto levelOf = [](const engine::Mesh& mesh, float pixels) {
        const engine::Mesh* drawn = &mesh.DetailFor(pixels);
        int level = 0;
        for (const engine::Mesh* m = &mesh; m != drawn; m = m->lowDetail()) {
            ++level;
        }
        return level;
    };
    // Body sizes on screen just either side of each threshold, and the level the body takes there.
    const std::pair<float, int> sizes[] = {{400.0f, 0}, {201.0f, 0}, {199.0f, 1},
                                           {101.0f, 1}, {99.0f, 2},  {40.0f, 2}};
    for (int template_ = 0; template_ < content::FISH_TEMPLATE_NUM; ++template_) {
        const auto shape = static_cast<content::FishTemplate>(template_);
        const auto body = art.PartMesh(shape, 0);
        ASSERT_NE(body, nullptr);
        for (size_t part = 0; part < AnimalParts(shape).size(); ++part) {
            const auto mesh = art.PartMesh(shape, static_cast<int>(part));
            // The renderer sizes each part by its own bounds, which for a fin reach past the body.
            const float ratio = mesh->boundingRadius() / body->boundingRadius();
            // The body changes level at 200 and 100 pixels, and a larger part must change with it.
            // With a ratio of 1.5, a body of 199 pixels has a fin of 298.5, which must already
            // take level 1 although it is itself above 200. Without this, a body and its fins
            // could be drawn at different levels.
            for (auto [pixels, level] : sizes) {
                EXPECT_EQ(levelOf(*mesh, pixels * ratio), level)
                    << "template " << template_ << " part " << part << " body " << pixels << " px";
            }
        }
    }
}

TEST_F(LookDrawTest, AFlakeTumblesAsItFallsAndAPelletDoesNot) {
    struct Food {
        const char* name;
        bool tumbles;
    };
    for (const Food food : {Food{FLAKE_TEMPLATE, true}, Food{PELLET_TEMPLATE, false}}) {
        SCOPED_TRACE(food.name);
        engine::GameObject& root = scene->CreateObject(food.name);
        root.transform().set_position({0.13f, 0.4f, 0.71f});
        engine::Transform& drawn = AddBodyLook(root).transform();
        engine::FrameLoop loop(*scene, true);
        loop.RunFrames(1);
        const glm::vec3 before = drawn.up();
        loop.RunFrames(10);
        // Both vectors have length 1, so a dot product below 0.99 means a tilt of more than about
        // 8 degrees within ten frames.
        EXPECT_EQ(glm::dot(before, drawn.up()) < 0.99f, food.tumbles);
        // Removes this food before the next case, which builds its own object and loop in the same
        // scene.
        scene->Destroy(root);
    }
}

TEST_F(LookDrawTest, AThumbnailShowsTheAnimalAloneOnClearGround) {
    engine::FrameLoop loop(*scene, true);
    for (int id : {0, 11, 16, 34}) {
        auto target = DrawAnimalThumbnail(*scene, *renderer, id, 64);
        ASSERT_NE(target, nullptr);
        engine::Image picture = target->ReadPixels();
        int covered = 0;
        // Starts at the fourth byte and steps by four, so it reads the alpha of each pixel and
        // counts those more than half covered.
        for (size_t i = 3; i < picture.rgba.size(); i += 4) {
            covered += picture.rgba[i] > 128 ? 1 : 0;
        }
        // Of the 4096 pixels, more than 204 and fewer than 2048 must be covered, so both an empty
        // picture and one with a filled ground fail.
        EXPECT_GT(covered, 64 * 64 / 20) << id << ": the animal fills a good part of the picture";
        EXPECT_LT(covered, 64 * 64 / 2) << id;
        EXPECT_EQ(picture.rgba[3], 0) << id << ": the corner is clear";
        // The animal is longest across, so its side edges stay clear: nothing of the floor's scenery (a
        // shadow, the sand) reaches out to them.
        for (int y = 0; y < picture.height; ++y) {
            for (int x : {0, picture.width - 1}) {
                ASSERT_LT(picture.rgba[static_cast<size_t>((y * picture.width + x) * 4 + 3)], 16)
                    << id << ": something drawn at the edge, row " << y;
            }
        }
        // The animal made for the picture may stay in the scene until a frame has run, so its
        // absence is checked after one.
        loop.RunFrame();
        EXPECT_EQ(scene->Find("Thumbnail"), nullptr) << "the animal is gone after the frame";
    }
}

// The main scene drawn: a fresh save file in a temporary folder and a 64 x 64 screen.
class DrawnTankTest : public LookDrawTest {
protected:
    void SetUp() override {
        LookDrawTest::SetUp();
        // A skip in the base class returns from its own SetUp and not from this one, so it has to
        // be asked for here before the folder is made.
        if (IsSkipped()) {
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "nerilo-look-XXXXXX").string();
        // mkdtemp writes the chosen name over the X letters, which is why it gets the string's own
        // buffer and the folder is read from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
        platform::DataFolder::Set(_folder);
        engine::Log::SetEchoToStderr(false);
        // Loads the values again now that the folder is new, so settings left in memory by an
        // earlier test do not carry over.
        game::DataManager::Reload();
        TestView().portrait = true;
    }
    void TearDown() override {
        // The scene goes while the save file and its folder still exist.
        LookDrawTest::TearDown();
        TestView().portrait = true;
        // The path is still empty when SetUp was skipped or could not make the folder, and then
        // there is nothing to delete.
        if (!_folder.empty()) {
            platform::SaveStore::Default().DeleteFile();
            // With an error code, a folder that cannot be removed does not throw out of TearDown.
            std::error_code error;
            std::filesystem::remove_all(_folder, error);
        }
        engine::Log::SetEchoToStderr(true);
    }

    std::filesystem::path _folder;
};

TEST_F(DrawnTankTest, PicturesPaintedBeforeTheSceneAreTheOnesTheTankShows) {
    // As the app does: the save file is open, the pictures start, then the window and the scene.
    platform::SaveStore::OpenDefault(platform::DataFolder::path());
    game::DataManager::set_bg_type(3);
    StartPaintingTankPictures();
    BuildMainScene(*scene);
    engine::FrameLoop loop(*scene, true);
    loop.RunFrames(8);
    auto* scenery = scene->FindObjectOfType<TankScenery>();
    ASSERT_NE(scenery, nullptr);
    ASSERT_NE(scenery->bgTextures[3], nullptr);
    // Compared byte for byte with a picture painted afresh, so painting must give the same result
    // each time, whether it was started early or not.
    EXPECT_EQ(scenery->bgTextures[3]->ReadPixels().rgba, content::PaintBackground(3).rgba);
    ASSERT_FALSE(scenery->sandMaterials.empty());
    EXPECT_EQ(scenery->sandMaterials[0]->mainTexture()->ReadPixels().rgba,
              content::PaintSandFloor(SAND_PICTURE_SIZE).rgba);

    // Another background than the one started early is painted when it is chosen.
    game::DataManager::set_bg_type(5);
    // The new picture is read back without a frame in between, so UpdateBG must have it finished
    // when it returns.
    scenery->UpdateBG();
    ASSERT_NE(scenery->bgTextures[5], nullptr);
    EXPECT_EQ(scenery->bgTextures[5]->ReadPixels().rgba, content::PaintBackground(5).rgba);
}

TEST_F(DrawnTankTest, PlantsStandInLayersThroughTheDepthOutsideTheFishesBoxAndSway) {
    BuildMainScene(*scene);
    engine::FrameLoop loop(*scene, true);
    loop.RunFrames(8);
    const TankGeometry geometry;
    // Takes the larger size on each axis, so a plant that is clear of this box is clear of the
    // fishes' box in both orientations.
    const glm::vec3 half = glm::max(game::Boundary::PORTRAIT_SIZE, game::Boundary::LANDSCAPE_SIZE) * 0.5f;
    const float front = geometry.boundaryCentre.z - half.z;
    const float back = geometry.boundaryCentre.z + half.z;
    const float floorY = scene->Find(game::FoodShrimp::FLOOR_NAME)->transform().position().y;
    int nearGlass = 0;
    int behindBox = 0;
    int onBank = 0;
    const std::vector<PlantSway*> plants = scene->FindObjectsOfType<PlantSway>();
    for (const PlantSway* plant : plants) {
        const glm::vec3 root = plant->transform().position();
        // A plant may stand at any depth if it is to the left or right of the box; otherwise its
        // root has to be in front of it or behind it.
        const bool besideBox = std::abs(root.x - geometry.boundaryCentre.x) > half.x;
        EXPECT_TRUE(root.z < front || root.z > back || besideBox) << "a plant stands among the fish";
        EXPECT_GE(root.y, floorY - 0.03f) << "not sunk below the sand";
        EXPECT_LT(root.z, TankScenery::BACK_Z) << "in front of the background";
        nearGlass += root.z < front ? 1 : 0;
        // The first 0.45 behind the box counts as one layer and what lies beyond as the bank.
        // Plants beside the box at its own depth fall in none of the three counts.
        behindBox += root.z > back && root.z < back + 0.45f ? 1 : 0;
        onBank += root.z > back + 0.45f ? 1 : 0;
    }
    EXPECT_GT(nearGlass, 0);
    EXPECT_GT(behindBox, 0);
    EXPECT_GT(onBank, 0);
    ASSERT_FALSE(plants.empty());
    const auto* leaves = plants.front()->GetComponent<engine::MeshRenderer>();
    // The phase is kept from before the ten frames. A bend alone could be a fixed pose; a changed
    // phase shows that the leaves move.
    const float phase = leaves->instance().params.y;
    loop.RunFrames(10);
    EXPECT_GT(leaves->instance().params.z, 0.0f) << "its leaves bend";
    EXPECT_NE(leaves->instance().params.y, phase) << "and move";
}

TEST_F(DrawnTankTest, TheTankShowsTheChosenBackgroundBubblesAndACameraFittedToTheScreen) {
    BuildMainScene(*scene);
    game::DataManager::set_bg_type(4);
    engine::FrameLoop loop(*scene, true);
    // Start-up lays the screen out in its sixth frame and turns the tank to the square screen's landscape.
    loop.RunFrames(8);
    auto* background = scene->Find("BG")->GetComponent<engine::MeshRenderer>();
    auto* scenery = scene->FindObjectOfType<TankScenery>();
    ASSERT_NE(scenery, nullptr);
    ASSERT_NE(background->material()->mainTexture(), nullptr);
    EXPECT_EQ(background->material()->mainTexture(), scenery->bgTextures[4]);
    // The other entries must still be null: a picture is painted when it is shown, not in advance.
    for (size_t type = 0; type < scenery->bgTextures.size(); ++type) {
        EXPECT_EQ(scenery->bgTextures[type] != nullptr, type == 4) << "only the shown picture is painted";
    }
    EXPECT_TRUE(scene->Find("ShrimpPlane/Bubble") != nullptr) << "the bubbles are on";

    auto* camera = scene->Find("Main Camera")->GetComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->fieldOfView(), 19.994999f, 1e-4f);
    EXPECT_FALSE(game::UIManager::isPortrait) << "a square screen is held in landscape";
    // A square screen's canvas is 1920 units tall, like a 9:16 phone's: the floor stands as on that phone.
    const TankGeometry geometry;
    const float floorY = geometry.FloorY(2338.0f - 1920.0f);
    EXPECT_NEAR(scene->Find("ShrimpPlane")->transform().position().y, floorY, 1e-5f);
    EXPECT_NEAR(scene->Find("ShrimpPlane/ShrimpContainer")->transform().position().y, floorY, 1e-5f);

    // The four neons of a first start share their meshes and materials, so they draw together.
    ASSERT_EQ(game::BoidsManager::fishCount(), 4);
    const AnimalLook& first = LookOf(*game::BoidsManager::fishList[0].get());
    const AnimalLook& second = LookOf(*game::BoidsManager::fishList[1].get());
    ASSERT_EQ(first.renderers().size(), second.renderers().size());
    for (size_t i = 0; i < first.renderers().size(); ++i) {
        // Checked for null first, because two missing meshes would also compare as equal.
        ASSERT_NE(first.renderers()[i]->mesh(), nullptr);
        EXPECT_EQ(first.renderers()[i]->mesh(), second.renderers()[i]->mesh());
        ASSERT_NE(first.renderers()[i]->material(), nullptr);
        EXPECT_EQ(first.renderers()[i]->material(), second.renderers()[i]->material());
    }

    game::DataManager::set_bg_type(7);
    scenery->UpdateBG();
    EXPECT_EQ(background->material()->mainTexture(), scenery->bgTextures[7]);
    // The plane's mesh stands where the lowest floor needs it; the layout raised it with the floor.
    EXPECT_NEAR(scene->Find("BG")->transform().position().y +
                    TankScenery::BackgroundHeight(geometry.floorLowestY),
                TankScenery::BackgroundHeight(floorY), 1e-5f)
        << "the picture's far bank stays on the sand";

    // Distant animals fade into the chosen water: light over bright sand, dark in blackwater.
    auto brightness = [&] { return glm::dot(renderer->settings().waterColor, glm::vec3(1.0f)); };
    game::DataManager::set_bg_type(4);
    scenery->UpdateBG();
    const float bright = brightness();
    game::DataManager::set_bg_type(3);
    scenery->UpdateBG();
    // Adds up the three colour channels, so white water would give 3, and the gap of 0.5 asked for
    // is a sixth of that range.
    EXPECT_GT(bright, brightness() + 0.5f);
}

TEST_F(DrawnTankTest, TheFarSceneryIsDrawnAtHalfTheScreensSizeWithTheTankCamerasView) {
    BuildMainScene(*scene);
    engine::FrameLoop loop(*scene, true);
    loop.RunFrames(8);
    auto* tank = scene->Find("Main Camera")->GetComponent<engine::Camera>();
    auto* far = scene->Find("Main Camera/BackdropCamera")->GetComponent<engine::Camera>();
    ASSERT_NE(far, nullptr);
    // An ASSERT inside a lambda leaves just the lambda, so the test goes on after a failed check
    // and still restores the screen size at its end.
    const auto check = [&](int width, int height) {
        ASSERT_NE(far->targetTexture(), nullptr);
        EXPECT_EQ(far->targetTexture()->width(), width);
        EXPECT_EQ(far->targetTexture()->height(), height);
        ASSERT_NE(tank->backdrop(), nullptr);
        EXPECT_EQ(tank->backdrop()->width(), width);
        EXPECT_EQ(tank->backdrop()->height(), height);
        EXPECT_EQ(far->fieldOfView(), tank->fieldOfView());
        // Half of 45 by 81 is rounded up to 23 by 41, whose ratio is 0.561 and not the screen's
        // 0.556. Using the picture's own ratio would shift the far scenery against the tank in
        // front of it.
        EXPECT_EQ(far->aspect(), tank->aspect()) << "not the rounded picture's shape";
        EXPECT_EQ(far->transform().position(), tank->transform().position());
    };
    check(32, 32);
    // Each picture of the far scenery is drawn by one of the two cameras only.
    for (const char* name : {"BG", "WaterSurface"}) {
        // A camera draws the layers whose bit is set in its culling mask. Each of these objects
        // must be in the far camera's mask and missing from the tank's, or it would be drawn twice
        // or not at all.
        const unsigned int layer = 1u << scene->Find(name)->layer();
        EXPECT_NE(far->cullingMask() & layer, 0u) << name;
        EXPECT_EQ(tank->cullingMask() & layer, 0u) << name;
    }
    EXPECT_EQ(far->cullingMask() & (1u << scene->Find("ShrimpPlane/Sand")->layer()), 0u);
    // The sand is solid up to the strip that fades into the background: a see-through body on the floor
    // is drawn over the sand, not over the picture behind it.
    const auto sand = [&](const char* name) {
        return scene->Find(name)->GetComponent<engine::MeshRenderer>()->material();
    };
    EXPECT_FALSE(sand("ShrimpPlane/Sand")->transparent());
    EXPECT_TRUE(sand("ShrimpPlane/SandFar")->transparent());
    EXPECT_EQ(sand("ShrimpPlane/SandFar")->mainTexture(), sand("ShrimpPlane/Sand")->mainTexture());

    // A turned or resized screen gets a picture of its new size, rounded up.
    engine::Screen::SetSize(45, 81);
    loop.RunFrames(2);
    check(23, 41);
    // The screen size is shared state, so it is put back for the tests that follow.
    engine::Screen::SetSize(64, 64);
}

TEST_F(DrawnTankTest, AnotherBackgroundShowsInTheFrameItIsChosen) {
    game::DataManager::set_bg_type(4);
    BuildMainScene(*scene);
    engine::FrameLoop loop(*scene, true);
    loop.RunFrames(30);
    const auto brightness = [] {
        const engine::Image shown = engine::ReadFramebuffer(64, 64);
        double sum = 0.0;
        for (size_t i = 0; i < shown.rgba.size(); i += 4) {
            sum += shown.rgba[i] + shown.rgba[i + 1] + shown.rgba[i + 2];
        }
        // The mean of the colour bytes as a share of 255, without alpha: a white screen gives 1
        // and a black one 0.
        return sum / static_cast<double>(shown.rgba.size() / 4 * 3 * 255);
    };
    const double bright = brightness();
    // Blackwater: a far darker tank.
    game::DataManager::set_bg_type(3);
    scene->FindObjectOfType<TankScenery>()->UpdateBG();
    std::vector<double> shown;
    // Long enough for two rounds of bands, so that both kept pictures are laid down after the
    // change and an old one cannot stay unnoticed.
    for (int frame = 0; frame < 2 * TankBackdrop::BANDS; ++frame) {
        loop.RunFrame();
        shown.push_back(brightness());
    }
    // The last frame stands for the finished state. The earlier ones are measured against it, the
    // frame of the change included.
    const double settled = shown.back();
    EXPECT_GT(bright - settled, 0.2);
    // The frame of the change shows the new picture, and so do the frames after it, whichever of the two
    // kept pictures they lay down.
    for (size_t frame = 0; frame < shown.size(); ++frame) {
        EXPECT_NEAR(shown[frame], settled, 0.02) << "frame " << frame << " showed some of the old picture";
    }
}

TEST_F(DrawnTankTest, TheFarSceneryIsRedrawnInBandsWhileOnlyItsRippleMovesAndWholeOnAnyOtherChange) {
    BuildMainScene(*scene);
    engine::FrameLoop loop(*scene, true);
    // Past the first layout of the screen.
    loop.RunFrames(30);
    auto* tank = scene->Find("Main Camera")->GetComponent<engine::Camera>();
    auto* far = scene->Find("Main Camera/BackdropCamera")->GetComponent<engine::Camera>();
    ASSERT_NE(far, nullptr);
    // While the tank stands still, a run of frames redraws every row once, a band per frame, each into
    // the picture that the tank's camera does not lay down in that frame.
    const auto bandsCoverThePicture = [&] {
        // One counter per row of the far picture. After the run each must be exactly 1: a 0 is a
        // gap between bands, a 2 an overlap.
        std::vector<int> drawn(static_cast<size_t>(far->targetTexture()->height()), 0);
        for (int i = 0; i < TankBackdrop::BANDS; ++i) {
            loop.RunFrame();
            // The first number is the starting row and the second how many rows were drawn; a
            // count of 0 stands for a redraw of the whole picture.
            const glm::ivec2 rows = far->drawnRows();
            ASSERT_GT(rows.y, 0) << "frame " << i << " redrew everything";
            EXPECT_NE(tank->backdrop(), far->targetTexture()->texture())
                << "frame " << i << " waited for its band";
            // The camera with the higher depth draws later, so a band is drawn once the tank has
            // already laid down the other, finished picture.
            EXPECT_GT(far->depth(), tank->depth()) << "frame " << i << " drew its band before the tank";
            for (int row = rows.x; row < rows.x + rows.y; ++row) {
                ++drawn.at(static_cast<size_t>(row));
            }
        }
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 1), static_cast<long>(drawn.size()));
    };
    bandsCoverThePicture();

    auto* scenery = scene->FindObjectOfType<TankScenery>();
    engine::GameObject* plane = scene->Find("BG");
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"another background",
         [&] {
             // Switches between two backgrounds according to the current one, so the choice is a
             // real change whichever was set before.
             game::DataManager::set_bg_type(game::DataManager::bg_type() == 2 ? 3 : 2);
             scenery->UpdateBG();
         }},
        {"the plane moved by the layout",
         [&] {
             plane->transform().set_position(plane->transform().position() + glm::vec3(0.0f, 0.1f, 0.0f));
         }},
        {"a turned screen", [] { engine::Screen::SetSize(45, 81); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        loop.RunFrame();
        // After a change the order is reversed: the whole picture is drawn first, with the far
        // camera at the lower depth, and the tank lays down that same picture in the same frame.
        // Bands would leave old rows on screen for several frames.
        EXPECT_EQ(far->drawnRows().y, 0) << "redrawn whole at once";
        EXPECT_EQ(tank->backdrop(), far->targetTexture()->texture()) << "shown a frame late";
        EXPECT_LT(far->depth(), tank->depth()) << "drawn after the tank had laid it down";
        // A turned screen is laid out again a few frames later, which redraws it whole once more.
        loop.RunFrames(10);
        bandsCoverThePicture();
    }
    // Undoes the turned screen of the last change, since the size outlives this test.
    engine::Screen::SetSize(64, 64);
}

} // namespace
} // namespace scene
