/*
 * Builds fish models from their templates and checks their meshes, node trees and sizes. The
 * parametrised tests run once per template, while the plain tests at the end look at chosen
 * templates and at the scaled length of each fish type. Much rests on the vertex extras: x is how
 * far a vertex bends, from 0 at the head toward 1 at the tail, y is 1 on fins, and z is 0 at a
 * fin's base. ExpectWellFormed checks array sizes and indices first, then hands the mesh to
 * IsClosed and SignedVolume, which index it directly. The full level is the yardstick for the two
 * coarser ones.
 */
#include "content/fish/FishModel.h"

#include "content/fish/FishCatalogue.h"
#include "content/fish/FishShape.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <vector>

namespace {

using content::BuildFishModel;
using content::FishModel;
using content::FishTemplate;

// The cast relies on the enumerators of FishTemplate running from 0 to FISH_TEMPLATE_NUM - 1
// without gaps; a template outside that range would get no tests.
std::vector<FishTemplate> AllTemplates() {
    std::vector<FishTemplate> all;
    for (int i = 0; i < content::FISH_TEMPLATE_NUM; ++i) {
        all.push_back(static_cast<FishTemplate>(i));
    }
    return all;
}

// Holds no state of its own: GetParam() gives the template under test, and each test builds the
// models it needs.
class FishModelTest : public testing::TestWithParam<FishTemplate> {};

constexpr content::FishDetail LEVELS[] = {content::FishDetail::Full, content::FishDetail::Low,
                                          content::FishDetail::Far};

// Whatever is neither Full nor Low reads as "far", so a further level needs a branch here or its
// failures will carry the wrong label.
const char* NameOf(content::FishDetail detail) {
    return detail == content::FishDetail::Full ? "full" : detail == content::FishDetail::Low ? "low" : "far";
}

// Every edge of a closed surface is met once in each direction; vertices that share a position (seams,
// the rims of fin slabs) count as one. With `openFins`, an edge between two fin vertices may be open:
// the fins of the coarser levels have no rims.
bool IsClosed(const engine::MeshData& mesh, bool openFins) {
    // The key is the exact position, with no tolerance: two vertices on a seam weld only if their
    // coordinates compare equal, so a rounding difference between them shows up as an open edge.
    std::map<std::tuple<float, float, float>, std::uint32_t> weld;
    std::vector<std::uint32_t> id(mesh.positions.size());
    std::vector<bool> fin;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        const glm::vec3& p = mesh.positions[v];
        // The size is read before the insertion, so a new position gets the next free number,
        // while a known one keeps its entry and returns the old number. Positions A, B, A give the
        // ids 0, 1, 0.
        id[v] =
            weld.emplace(std::tuple(p.x, p.y, p.z), static_cast<std::uint32_t>(weld.size())).first->second;
        const bool isFin = mesh.extras[v].y == 1.0f;
        // Ids are handed out without gaps, so an id equal to the size of `fin` belongs to a
        // position met for the first time, and `fin` stays indexed by welded id.
        if (id[v] == fin.size()) {
            fin.push_back(isFin);
        } else {
            // One body vertex at a shared position makes the whole position body. An open edge
            // along the skin where a fin joins it is therefore not excused as a fin edge.
            fin[id[v]] = fin[id[v]] && isFin;
        }
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            std::uint32_t a = id[mesh.indices[i + static_cast<size_t>(k)]];
            std::uint32_t b = id[mesh.indices[i + static_cast<size_t>((k + 1) % 3)]];
            // Welding can shrink an edge to a point, as where a ring of vertices closes at a tip.
            // Such an edge has no direction and so needs no partner.
            if (a != b) {
                ++edges[{a, b}];
            }
        }
    }
    // The counts must agree, not be 1: an inner edge of a two-faced fin sheet is met twice each
    // way, once per direction on each face, and still balances.
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        // An edge with no partner counts 0 backwards, so a lone edge compares 0 with 1 and leaves
        // the surface open.
        const int backCount = back == edges.end() ? 0 : back->second;
        if (backCount != count && !(openFins && fin[edge.first] && fin[edge.second])) {
            return false;
        }
    }
    return true;
}

// With `bodyOnly`, of the triangles that are not all fin: what a mesh with open fins encloses.
double SignedVolume(const engine::MeshData& mesh, bool bodyOnly) {
    // Adds up the signed tetrahedra between the origin and each triangle. For a closed mesh the
    // sum does not depend on where the origin lies, and it is positive when the triangles wind
    // counter-clockwise seen from outside. The triangle (1,0,0), (0,1,0), (0,0,1) adds 1/6; wound
    // the other way it adds -1/6.
    double volume = 0.0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // A triangle with even one body vertex stays in the sum, since it belongs to the skin.
        if (bodyOnly && mesh.extras[mesh.indices[i]].y == 1.0f &&
            mesh.extras[mesh.indices[i + 1]].y == 1.0f && mesh.extras[mesh.indices[i + 2]].y == 1.0f) {
            continue;
        }
        glm::dvec3 a = mesh.positions[mesh.indices[i]];
        glm::dvec3 b = mesh.positions[mesh.indices[i + 1]];
        glm::dvec3 c = mesh.positions[mesh.indices[i + 2]];
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

// A failed ASSERT leaves just this function, so the caller still goes on to the next level of
// detail.
void ExpectWellFormed(const FishModel& model, bool openFins) {
    ASSERT_FALSE(model.nodes.empty());
    EXPECT_EQ(model.nodes[0].parent, -1);
    EXPECT_FALSE(model.nodes[static_cast<size_t>(model.bodyNode)].mesh.positions.empty());
    for (const content::FishNode& node : model.nodes) {
        SCOPED_TRACE(node.name);
        const engine::MeshData& m = node.mesh;
        // A node may be a bare joint in the tree, but then it must not carry indices that point at
        // nothing.
        if (m.positions.empty()) {
            EXPECT_TRUE(m.indices.empty());
            continue;
        }
        size_t n = m.vertexCount();
        EXPECT_EQ(m.normals.size(), n);
        EXPECT_EQ(m.uvs.size(), n);
        EXPECT_EQ(m.colours.size(), n);
        EXPECT_EQ(m.extras.size(), n);
        // Asserted rather than expected, because the checks below look up vertices through these
        // indices without testing them.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) {
            ASSERT_LT(i, n);
        }
        for (size_t v = 0; v < n; ++v) {
            ASSERT_NEAR(glm::length(m.normals[v]), 1.0f, 1e-3f) << "vertex " << v;
            ASSERT_GE(m.uvs[v].x, 0.0f);
            ASSERT_LE(m.uvs[v].x, 1.0f);
            ASSERT_GE(m.uvs[v].y, 0.0f);
            ASSERT_LE(m.uvs[v].y, 1.0f);
            ASSERT_GE(m.extras[v].x, 0.0f);
            ASSERT_LE(m.extras[v].x, 1.0f);
        }
        EXPECT_TRUE(IsClosed(m, openFins));
        // A node made of fins alone has no body triangles at the coarser levels, so its body
        // volume would be exactly 0 and the check for a positive one could not hold.
        const bool onlyFins = std::all_of(m.extras.begin(), m.extras.end(),
                                          [](const glm::vec4& extra) { return extra.y == 1.0f; });
        if (!(openFins && onlyFins)) {
            EXPECT_GT(SignedVolume(m, openFins), 0.0);
        }
        // Deltas are matched to vertices by index, so a blend shape needs one entry per vertex
        // even where nothing moves.
        for (const engine::MeshData::BlendShape& shape : m.blendShapes) {
            EXPECT_EQ(shape.positionDeltas.size(), n);
            EXPECT_EQ(shape.normalDeltas.size(), n);
        }
    }
}

TEST_P(FishModelTest, MeshesAreWellFormedClosedAndFaceOutward) {
    for (content::FishDetail detail : LEVELS) {
        SCOPED_TRACE(NameOf(detail));
        ExpectWellFormed(BuildFishModel(GetParam(), detail), detail != content::FishDetail::Full);
    }
}

// Compares each coarser level with the full model node by node at the same index, adding up the
// triangles on the way.
TEST_P(FishModelTest, EveryLevelHasTheSameNodesWithinItsTriangleBudget) {
    // Budgets as shares of the full model, and for the far level a bound of its own: a school of a
    // thousand far fish is drawn from it. The low level's fins keep the full cut's columns, so that a
    // fish drawn from it keeps its fins' painted edges. The shrimp's legs and feelers, tubes however
    // coarse, make it the exception; shrimp walk the floor, a few at a time.
    struct Budget {
        content::FishDetail detail;
        double shareOfFull;
        size_t triangles;
    };
    const bool shrimp = GetParam() == FishTemplate::Shrimp;
    // Both limits apply and the tighter one decides. For a low level with a bound of 560, a full
    // model of 2000 triangles allows 460 by its share, while one of 3000 would allow 690 and the
    // fixed bound takes over.
    const Budget budgets[] = {{content::FishDetail::Low, 0.23, shrimp ? 1100u : 560u},
                              {content::FishDetail::Far, 0.11, shrimp ? 550u : 220u}};
    const FishModel full = BuildFishModel(GetParam());
    size_t fullTriangles = 0;
    for (const content::FishNode& node : full.nodes) {
        fullTriangles += node.mesh.triangleCount();
    }
    for (const Budget& budget : budgets) {
        SCOPED_TRACE(NameOf(budget.detail));
        const FishModel level = BuildFishModel(GetParam(), budget.detail);
        // The loop below uses one index for both node lists, so a difference in length has to end
        // the test here.
        ASSERT_EQ(level.nodes.size(), full.nodes.size());
        EXPECT_EQ(level.bodyNode, full.bodyNode);
        size_t triangles = 0;
        for (size_t i = 0; i < full.nodes.size(); ++i) {
            const content::FishNode& a = full.nodes[i];
            const content::FishNode& b = level.nodes[i];
            SCOPED_TRACE(a.name);
            // Equal names, parents and rest poses mean that a path or node index found in one
            // level names the same part in the others.
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.parent, a.parent);
            EXPECT_EQ(b.position, a.position);
            EXPECT_EQ(b.rotation, a.rotation);
            EXPECT_EQ(b.mesh.positions.empty(), a.mesh.positions.empty());
            EXPECT_EQ(b.mesh.blendShapes.size(), a.mesh.blendShapes.size());
            triangles += b.mesh.triangleCount();
        }
        EXPECT_LE(static_cast<double>(triangles), budget.shareOfFull * static_cast<double>(fullTriangles))
            << triangles << " of " << fullTriangles;
        EXPECT_LE(triangles, budget.triangles);
    }
}

// Compares the bounding box of the body node's mesh alone, axis by axis, and allows 8 percent of
// the full size: a body 0.5 long may differ by 0.04.
TEST_P(FishModelTest, TheCoarserLevelsKeepTheOutline) {
    // The same side view within a hair: a cheaper cut must not change what a small fish looks like.
    auto extent = [](const FishModel& model) {
        // The corners start far outside the model and the wrong way round, so the first vertex
        // sets both.
        glm::vec3 lo(1e9f);
        glm::vec3 hi(-1e9f);
        const engine::MeshData& body = model.nodes[static_cast<size_t>(model.bodyNode)].mesh;
        for (const glm::vec3& p : body.positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return hi - lo;
    };
    const glm::vec3 full = extent(BuildFishModel(GetParam()));
    for (content::FishDetail detail : {content::FishDetail::Low, content::FishDetail::Far}) {
        SCOPED_TRACE(NameOf(detail));
        const glm::vec3 level = extent(BuildFishModel(GetParam(), detail));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(level[axis], full[axis], 0.08f * full[axis]) << "axis " << axis;
        }
    }
}

// Vertex indices are compared, not positions, so two faces that merely lie in the same place over
// separate vertices do not count as a pair.
TEST_P(FishModelTest, CoarseFinsAreSheetsWhoseTwoFacesShareTheirVertices) {
    // Of the triangles that are all fin, how many are met again wound the other way over the same three
    // vertices, and how many there are.
    auto paired = [](const FishModel& model) {
        std::pair<size_t, size_t> counts{0, 0};
        for (const content::FishNode& node : model.nodes) {
            const engine::MeshData& m = node.mesh;
            // Both containers are made anew for each node, because indices have a meaning only
            // within their own mesh.
            std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, int> faces;
            std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> fins;
            for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
                const std::uint32_t a = m.indices[i];
                const std::uint32_t b = m.indices[i + 1];
                const std::uint32_t c = m.indices[i + 2];
                if (m.extras[a].y == 1.0f && m.extras[b].y == 1.0f && m.extras[c].y == 1.0f) {
                    // The same face whichever vertex it is read from.
                    for (auto face : {std::tuple(a, b, c), std::tuple(b, c, a), std::tuple(c, a, b)}) {
                        ++faces[face];
                    }
                    // Swapping two corners reverses the winding. For the triangles 0,1,2 and 2,1,0
                    // the first stores 0,2,1 here, which is one of the three rotations entered for
                    // the second.
                    fins.emplace_back(a, c, b);
                }
            }
            // Looked up only once the whole mesh has been read, since a back face may come later
            // in the index list than its front.
            for (const auto& back : fins) {
                counts.first += faces.contains(back) ? 1 : 0;
            }
            counts.second += fins.size();
        }
        return counts;
    };
    const auto [fullPaired, fullFins] = paired(BuildFishModel(GetParam()));
    EXPECT_GT(fullFins, 0u);
    EXPECT_EQ(fullPaired, 0u) << "at full detail fins are slabs with a skin of their own on each side";
    for (content::FishDetail detail : {content::FishDetail::Low, content::FishDetail::Far}) {
        SCOPED_TRACE(NameOf(detail));
        const auto [coarsePaired, coarseFins] = paired(BuildFishModel(GetParam(), detail));
        EXPECT_GT(coarseFins, 0u);
        EXPECT_EQ(coarsePaired, coarseFins);
    }
}

// Finds the foremost and rearmost vertices of the body mesh by z, the head being at the high end,
// and reads their bend.
TEST_P(FishModelTest, TailBendsAndFinsAreMarked) {
    FishModel model = BuildFishModel(GetParam());
    const engine::MeshData& body = model.nodes[static_cast<size_t>(model.bodyNode)].mesh;
    // The starting bends are values that fail the checks below, so a body without vertices cannot
    // pass.
    float headBend = 1.0f;
    float tailBend = 0.0f;
    float frontZ = -1e9f;
    float backZ = 1e9f;
    bool fins = false;
    for (size_t v = 0; v < body.vertexCount(); ++v) {
        fins = fins || body.extras[v].y == 1.0f;
        if (body.positions[v].z > frontZ) {
            frontZ = body.positions[v].z;
            headBend = body.extras[v].x;
        }
        if (body.positions[v].z < backZ) {
            backZ = body.positions[v].z;
            tailBend = body.extras[v].x;
        }
    }
    EXPECT_EQ(headBend, 0.0f);
    EXPECT_GT(tailBend, 0.9f);
    EXPECT_TRUE(fins);
}

TEST_P(FishModelTest, EveryFinGrowsFromTheBody) {
    // A fin's base must lie within the body's side outline, or the fin looks stuck on beside it.
    const content::FishShape& shape = content::ShapeOf(GetParam());
    FishModel model = BuildFishModel(GetParam());
    int bases = 0;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const engine::MeshData& mesh = model.nodes[n].mesh;
        // Vertices are stored in their node's own frame. Fins on nodes of their own have to be
        // brought into model space before they can be held against the body.
        const glm::mat4 toModel = model.NodeMatrix(static_cast<int>(n));
        for (size_t v = 0; v < mesh.vertexCount(); ++v) {
            // Keeps just the fin vertices whose z mark is 0, the ones along the base.
            if (mesh.extras[v].y != 1.0f || mesh.extras[v].z != 0.0f) {
                continue;
            }
            ++bases;
            // The outline is given in body lengths, hence the division. Adding 0.5 then turns z,
            // centred on the body, into t from tail to snout: z 0.25 is t 0.75.
            const glm::vec3 p = glm::vec3(toModel * glm::vec4(mesh.positions[v], 1.0f)) / shape.length;
            const content::ProfileKey k = content::SliceAt(shape, p.z + 0.5f);
            // The slack is 2 percent of the body length on each side.
            EXPECT_GE(p.y, k.bottom - 0.02f) << "at t " << p.z + 0.5f;
            EXPECT_LE(p.y, k.top + 0.02f) << "at t " << p.z + 0.5f;
            EXPECT_LE(std::abs(p.x), k.halfWidth + 0.02f) << "at t " << p.z + 0.5f;
        }
    }
    // Without this a model whose fin bases had lost their marks would pass with nothing checked.
    EXPECT_GT(bases, 0);
}

// Positions and indices are compared exactly, so a build that depended on anything but its
// arguments would fail here.
TEST_P(FishModelTest, SameTemplateGivesTheSameMesh) {
    FishModel a = BuildFishModel(GetParam());
    FishModel b = BuildFishModel(GetParam());
    ASSERT_EQ(a.nodes.size(), b.nodes.size());
    for (size_t i = 0; i < a.nodes.size(); ++i) {
        EXPECT_EQ(a.nodes[i].mesh.positions, b.nodes[i].mesh.positions);
        EXPECT_EQ(a.nodes[i].mesh.indices, b.nodes[i].mesh.indices);
    }
}

// The template's name becomes the end of the test's name. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(AllTemplates, FishModelTest, testing::ValuesIn(AllTemplates()),
                         [](const testing::TestParamInfo<FishTemplate>& param) {
                             return std::string(content::TemplateName(param.param));
                         });

// A path is the node names from the root down, joined by slashes. Renaming or moving one of these
// nodes breaks its path even if the mesh is unchanged.
TEST(FishModelNodes, AnimatedPartsSitAtTheirPaths) {
    struct Case {
        FishTemplate shape;
        const char* path;
        bool hasMesh;
    };
    const Case cases[] = {
        {FishTemplate::Puffer, "dwarfPuffer/dwarfPufferObj/root0/eye.L/eye1.L", true},
        {FishTemplate::Puffer, "dwarfPuffer/dwarfPufferObj/root0/eye.R/eye1.R", true},
        {FishTemplate::Ramirezi, "fish_1/Bone.000/BoneMouth_(1)", true},
        {FishTemplate::Platy, "body/fin.L", true},
        {FishTemplate::Platy, "body/fin.R", true},
        {FishTemplate::Shrimp, "body/higeL", true},
        {FishTemplate::Shrimp, "body/higeR", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FishModel model = BuildFishModel(c.shape);
        int index = model.Find(c.path);
        ASSERT_GE(index, 0);
        EXPECT_EQ(!model.nodes[static_cast<size_t>(index)].mesh.positions.empty(), c.hasMesh);
    }
    // A path that does not exist gives -1, which callers must test before using the result as an
    // index.
    EXPECT_EQ(BuildFishModel(FishTemplate::Fish).Find("body/eye.L"), -1);
}

// The angles are compared as numbers, not as poses: 212 degrees would look the same as -148 but
// would not pass.
TEST(FishModelNodes, RestRotationsSuitTheBoneAnimations) {
    // The mouth swings about -148 degrees of yaw; the platy's fins swing about 0.
    FishModel ram = BuildFishModel(FishTemplate::Ramirezi);
    EXPECT_FLOAT_EQ(ram.nodes[static_cast<size_t>(ram.Find("fish_1/Bone.000/BoneMouth_(1)"))].rotation.y,
                    -148.0f);
    FishModel platy = BuildFishModel(FishTemplate::Platy);
    EXPECT_FLOAT_EQ(platy.nodes[static_cast<size_t>(platy.Find("body/fin.L"))].rotation.y, 0.0f);
}

// Reads each delta's length as the distance a vertex moves at full weight. Vertices marked as body
// must have exactly 0, and at least one other must move by more than 0.003.
TEST(FishModelNodes, PufferFinFluttersInBlendShapeZero) {
    FishModel model = BuildFishModel(FishTemplate::Puffer);
    const engine::MeshData& body = model.nodes[static_cast<size_t>(model.bodyNode)].mesh;
    EXPECT_EQ(model.nodes[static_cast<size_t>(model.bodyNode)].name, "dwarfPufferObj");
    ASSERT_EQ(body.blendShapes.size(), 1u);
    float moved = 0.0f;
    for (size_t v = 0; v < body.vertexCount(); ++v) {
        float d = glm::length(body.blendShapes[0].positionDeltas[v]);
        moved = std::max(moved, d);
        if (body.extras[v].y == 0.0f) {
            ASSERT_EQ(d, 0.0f) << "the body itself stays still";
        }
    }
    EXPECT_GT(moved, 0.003f);
    EXPECT_TRUE(BuildFishModel(FishTemplate::Fish).nodes[0].mesh.blendShapes.empty());
}

// Measures the length along z over the vertices of all nodes, so parts that reach beyond the body
// count too.
TEST(FishModelSizes, EveryTypeFitsTheTank) {
    // A visible tank is about 1.4 world units wide in portrait: the smallest animal should still be
    // seen, the largest should not fill a fifth of it.
    for (int id = 0; id < content::FISH_TYPE_NUM; ++id) {
        const content::FishKind& kind = content::KindOf(id);
        FishModel model = BuildFishModel(kind.shape);
        float lo = 1e9f;
        float hi = -1e9f;
        for (size_t n = 0; n < model.nodes.size(); ++n) {
            glm::mat4 m = model.NodeMatrix(static_cast<int>(n));
            for (const glm::vec3& p : model.nodes[n].mesh.positions) {
                // The node matrix comes first and the kind's scale last, so offsets between nodes
                // shrink with the animal: 0.4 long at scale 0.7 becomes 0.28.
                float z = (m * glm::vec4(p, 1.0f)).z * kind.scale;
                lo = std::min(lo, z);
                hi = std::max(hi, z);
            }
        }
        EXPECT_GT(hi - lo, 0.1f) << kind.name;
        EXPECT_LT(hi - lo, 0.42f) << kind.name;
    }
}

} // namespace
