#include "scene/TankArt.h"

#include "content/fish/FishMaterial.h"
#include "content/fish/FishModel.h"
#include "content/scenery/Scenery.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "scene/Quad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>

namespace scene {

const content::FishModel& AnimalModel(content::FishTemplate shape, content::FishDetail detail) {
    static std::array<std::array<std::optional<content::FishModel>, content::FISH_DETAIL_NUM>,
                      content::FISH_TEMPLATE_NUM>
        models;
    auto& model = models[static_cast<size_t>(shape)][static_cast<size_t>(detail)];
    if (!model) {
        model = content::BuildFishModel(shape, detail);
    }
    return *model;
}

namespace {

// Food is seen from across the tank: a flake a few pixels wide and a pellet a couple, so that a
// feeding can be followed down through the water.
constexpr float FLAKE_RADIUS = 0.028f;
constexpr float PELLET_RADIUS = 0.017f;

// A ragged flat polygon in the xz plane, seen from both sides.
engine::MeshData Flake() {
    constexpr int CORNERS = 7;
    constexpr float RAGGED[CORNERS] = {1.0f, 0.7f, 0.95f, 0.8f, 1.05f, 0.65f, 0.9f};
    engine::MeshData data;
    data.positions.emplace_back(0.0f);
    for (int i = 0; i < CORNERS; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / CORNERS;
        data.positions.emplace_back(std::cos(a) * FLAKE_RADIUS * RAGGED[i], 0.0f,
                                    std::sin(a) * FLAKE_RADIUS * RAGGED[i]);
    }
    // Normals bowed out toward the rim, as on a curled flake: whichever way it has turned, part of it
    // faces the light and shows as a bright edge rather than the whole flake going dark at once.
    data.normals.emplace_back(0.0f, 1.0f, 0.0f);
    for (size_t i = 1; i < data.positions.size(); ++i) {
        data.normals.push_back(
            glm::normalize(glm::vec3(0.0f, 0.6f, 0.0f) + data.positions[i] / FLAKE_RADIUS));
    }
    for (std::uint32_t i = 0; i < CORNERS; ++i) {
        data.indices.insert(data.indices.end(), {0, 1 + (i + 1) % CORNERS, 1 + i});
    }
    return data;
}

// A small octahedron: round enough at the size a pellet is seen.
engine::MeshData Pellet() {
    const glm::vec3 corners[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                             {4, 3, 0}, {1, 3, 4}, {5, 3, 1}, {0, 3, 5}};
    engine::MeshData data;
    for (const auto& face : faces) {
        const glm::vec3 a = corners[face[0]];
        const glm::vec3 b = corners[face[1]];
        const glm::vec3 c = corners[face[2]];
        const glm::vec3 normal = glm::normalize(a + b + c);
        const auto first = static_cast<std::uint32_t>(data.positions.size());
        for (const glm::vec3& p : {a, b, c}) {
            data.positions.push_back(p * PELLET_RADIUS);
            data.normals.push_back(normal);
        }
        // Wound so that the face points away from the centre.
        if (glm::dot(glm::cross(b - a, c - a), normal) > 0.0f) {
            data.indices.insert(data.indices.end(), {first, first + 1, first + 2});
        } else {
            data.indices.insert(data.indices.end(), {first, first + 2, first + 1});
        }
    }
    return data;
}

// The triangles of `mesh` that belong to fins (or, with `fins` false, to the body) as a mesh of their own.
engine::MeshData Split(const engine::MeshData& mesh, bool fins) {
    engine::MeshData out;
    std::vector<std::int64_t> remap(mesh.positions.size(), -1);
    auto keep = [&](std::uint32_t v) {
        if (remap[v] < 0) {
            remap[v] = static_cast<std::int64_t>(out.positions.size());
            out.positions.push_back(mesh.positions[v]);
            if (!mesh.normals.empty())
                out.normals.push_back(mesh.normals[v]);
            if (!mesh.uvs.empty())
                out.uvs.push_back(mesh.uvs[v]);
            if (!mesh.colours.empty())
                out.colours.push_back(mesh.colours[v]);
            if (!mesh.extras.empty())
                out.extras.push_back(mesh.extras[v]);
        }
        return static_cast<std::uint32_t>(remap[v]);
    };
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i];
        const std::uint32_t b = mesh.indices[i + 1];
        const std::uint32_t c = mesh.indices[i + 2];
        const bool fin =
            !mesh.extras.empty() && std::max({mesh.extras[a].y, mesh.extras[b].y, mesh.extras[c].y}) > 0.5f;
        if (fin == fins) {
            out.indices.insert(out.indices.end(), {keep(a), keep(b), keep(c)});
        }
    }
    return out;
}

// A part made of fin sheets alone (extra y of 1 at every vertex) whose every triangle is also wound
// the other way over the same vertices, as the coarse cuts make their fins, can be drawn once from both
// sides: `mesh` keeps the first face of each such pair. Any other mesh stays as it is.
bool OneFaceForBothSides(engine::MeshData& mesh) {
    if (mesh.extras.empty() || !mesh.blendShapes.empty() ||
        !std::all_of(mesh.extras.begin(), mesh.extras.end(),
                     [](const glm::vec4& e) { return e.y == 1.0f; })) {
        return false;
    }
    // A triangle turned so that its lowest index comes first; the other face of (a, b, c) is (a, c, b).
    auto turned = [](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        if (b < a && b < c) {
            return std::array{b, c, a};
        }
        if (c < a && c < b) {
            return std::array{c, a, b};
        }
        return std::array{a, b, c};
    };
    std::set<std::array<std::uint32_t, 3>> kept;
    std::vector<std::uint32_t> front;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const std::uint32_t a = mesh.indices[i];
        const std::uint32_t b = mesh.indices[i + 1];
        const std::uint32_t c = mesh.indices[i + 2];
        if (!kept.contains(turned(a, c, b))) {
            kept.insert(turned(a, b, c));
            front.insert(front.end(), {a, b, c});
        }
    }
    if (front.size() * 2 != mesh.indices.size()) {
        return false;
    }
    mesh.indices = std::move(front);
    return true;
}

// `fins` appended to `body`: the two draw as one mesh.
engine::MeshData Joined(engine::MeshData body, const engine::MeshData& fins) {
    const auto first = static_cast<std::uint32_t>(body.positions.size());
    auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(body.positions, fins.positions);
    append(body.normals, fins.normals);
    append(body.uvs, fins.uvs);
    append(body.colours, fins.colours);
    append(body.extras, fins.extras);
    for (std::uint32_t index : fins.indices) {
        body.indices.push_back(first + index);
    }
    return body;
}

} // namespace

const std::vector<AnimalPart>& AnimalParts(content::FishTemplate shape, content::FishDetail detail) {
    static std::array<std::array<std::optional<std::vector<AnimalPart>>, content::FISH_DETAIL_NUM>,
                      content::FISH_TEMPLATE_NUM>
        all;
    auto& parts = all[static_cast<size_t>(shape)][static_cast<size_t>(detail)];
    if (!parts) {
        parts.emplace();
        const content::FishModel& model = AnimalModel(shape, detail);
        for (size_t i = 0; i < model.nodes.size(); ++i) {
            const engine::MeshData& mesh = model.nodes[i].mesh;
            const int node = static_cast<int>(i);
            if (mesh.positions.empty()) {
                continue;
            }
            if (!mesh.blendShapes.empty()) {
                parts->push_back({.node = node, .fins = false, .mesh = mesh});
                continue;
            }
            for (bool fins : {false, true}) {
                engine::MeshData part = Split(mesh, fins);
                if (!part.indices.empty()) {
                    parts->push_back({.node = node, .fins = fins, .mesh = std::move(part)});
                }
            }
        }
    }
    return *parts;
}

void TankArt::AddTo(engine::Scene& scene) {
    for (engine::FrameSystem* system : scene.systems()) {
        if (auto* renderer = dynamic_cast<engine::Renderer*>(system)) {
            _current = &scene.CreateObject("TankArt").AddComponent<TankArt>();
            _current->_renderer = renderer;
            return;
        }
    }
}

TankArt::~TankArt() {
    if (_current == this) {
        _current = nullptr;
    }
}

std::shared_ptr<engine::Mesh> TankArt::PartMesh(content::FishTemplate shape, int part) {
    const auto index = static_cast<size_t>(shape);
    if (!_meshesBuilt[index]) {
        _meshesBuilt[index] = true;
        const std::vector<AnimalPart>& full = AnimalParts(shape, content::FishDetail::Full);
        const std::vector<AnimalPart>& low = AnimalParts(shape, content::FishDetail::Low);
        const std::vector<AnimalPart>& far = AnimalParts(shape, content::FishDetail::Far);
        auto matches = [&full](const std::vector<AnimalPart>& level) {
            return std::equal(full.begin(), full.end(), level.begin(), level.end(),
                              [](const AnimalPart& a, const AnimalPart& b) {
                                  return a.node == b.node && a.fins == b.fins &&
                                         a.mesh.blendShapes.size() == b.mesh.blendShapes.size();
                              });
        };
        const bool levels = matches(low) && matches(far);
        for (size_t i = 0; i < full.size(); ++i) {
            auto mesh = engine::Mesh::Create(full[i].mesh);
            // A fin is a flat sheet with one normal, so light worked out at its corners is the light at
            // every pixel of it: fins are lit per vertex at every level.
            if (full[i].fins) {
                mesh->set_lighting(engine::Mesh::Lighting::PerVertex);
            }
            if (levels) {
                auto coarse = [fins = full[i].fins](const engine::MeshData& data) {
                    engine::MeshData sheets = data;
                    const bool twoSided = fins && OneFaceForBothSides(sheets);
                    auto coarseMesh = engine::Mesh::Create(twoSided ? sheets : data);
                    coarseMesh->set_twoSided(twoSided);
                    return coarseMesh;
                };
                auto lowMesh = coarse(low[i].mesh);
                lowMesh->set_lighting(mesh->lighting());
                // Far away, the fins on a body's node are drawn in the body's own draw, their see-through
                // texels cut out: one opaque draw a node instead of a body and a blended, depth-sorted
                // fin sheet. The fins' own part then draws nothing there. Their faces keep both windings,
                // as the body culls its back faces.
                const bool finsFollow = !full[i].fins && i + 1 < full.size() &&
                                        full[i + 1].node == full[i].node && full[i + 1].fins;
                const bool folded = full[i].fins && i > 0 && full[i - 1].node == full[i].node;
                auto farMesh = finsFollow ? engine::Mesh::Create(Joined(far[i].mesh, far[i + 1].mesh))
                               : folded   ? engine::Mesh::Create(engine::MeshData{})
                                          : coarse(far[i].mesh);
                farMesh->set_lighting(engine::Mesh::Lighting::PerVertex);
                farMesh->set_cutOut(finsFollow);
                // A part's bounds are measured from its own node, so fins reaching past the tail look
                // larger than the body: on their own they would stay at full detail on a fish whose
                // body is already drawn coarse. Scaled by how their bounds compare with the body's, all
                // parts of an animal change level together, when the body crosses the thresholds.
                const float body = _meshes[index].empty() ? mesh->boundingRadius()
                                                          : _meshes[index].front()->boundingRadius();
                const float scale = body > 0.0f ? mesh->boundingRadius() / body : 1.0f;
                lowMesh->SetLowDetail(std::move(farMesh), FAR_DETAIL_PIXELS * scale);
                mesh->SetLowDetail(std::move(lowMesh), LOW_DETAIL_PIXELS * scale);
            }
            _meshes[index].push_back(std::move(mesh));
        }
    }
    const auto& meshes = _meshes[index];
    return part >= 0 && static_cast<size_t>(part) < meshes.size() ? meshes[static_cast<size_t>(part)]
                                                                  : nullptr;
}

std::shared_ptr<engine::Material> TankArt::AnimalMaterial(int id, bool fins) {
    if (id < 0 || id >= content::FISH_TYPE_NUM) {
        id = 0;
    }
    auto& body = _materials[static_cast<size_t>(id)];
    auto& fin = _finMaterials[static_cast<size_t>(id)];
    if (!body) {
        content::FishMaterial look = content::MakeFishMaterial(id);
        const engine::MaterialSettings solid{.shader = engine::ShaderKind::Lit,
                                             .blend = look.bodyOpacity < 1.0f ? engine::BlendMode::Alpha
                                                                              : engine::BlendMode::Opaque,
                                             .specular = look.specular,
                                             .glossiness = look.shininess,
                                             .rimColor = look.rim,
                                             .rimStrength = look.rimStrength,
                                             .finColor = look.finColour};
        engine::MaterialSettings seeThrough = solid;
        seeThrough.blend = engine::BlendMode::Alpha;
        seeThrough.depthWrite = false;
        seeThrough.renderQueue = 3000;
        // Most of a school is drawn a few times smaller than the picture: averaged, its spots and fin
        // rays stay still instead of sparkling, and the far cut's fins keep a clean edge.
        auto picture = engine::Texture::FromImage(look.albedo, engine::TextureFilter::Mipmapped);
        body = engine::Material::Create(solid);
        body->set_mainTexture(picture);
        fin = engine::Material::Create(seeThrough);
        fin->set_mainTexture(picture);
    }
    return fins ? fin : body;
}

std::shared_ptr<engine::Mesh> TankArt::FoodMesh(bool pellet) {
    auto& mesh = _foodMeshes[pellet ? 1 : 0];
    if (!mesh) {
        mesh = engine::Mesh::Create(pellet ? Pellet() : Flake());
    }
    return mesh;
}

std::shared_ptr<engine::Material> TankArt::FoodMaterial(bool pellet) {
    auto& material = _foodMaterials[pellet ? 1 : 0];
    if (!material) {
        // A flake is flat and glossy: as it tumbles its face turns through the light from above and
        // flashes; a pellet is round and duller, with a small glint.
        material = engine::Material::Create(
            {.color = pellet ? glm::vec4(0.55f, 0.33f, 0.16f, 1.0f) : glm::vec4(1.0f, 0.62f, 0.26f, 1.0f),
             .doubleSided = !pellet,
             .specular = glm::vec3(pellet ? 0.3f : 0.7f),
             .glossiness = pellet ? 30.0f : 10.0f,
             .rimColor = {1.0f, 0.85f, 0.6f},
             .rimStrength = 0.45f});
    }
    return material;
}

std::shared_ptr<engine::Mesh> TankArt::ShadowMesh() {
    if (!_shadowMesh) {
        _shadowMesh = engine::Mesh::Create(Quad({}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}));
    }
    return _shadowMesh;
}

std::shared_ptr<engine::Material> TankArt::ShadowMaterial() {
    if (!_shadowMaterial) {
        // Blended after the sand, whose far strip is itself blended so that it can fade into the background.
        _shadowMaterial = engine::Material::Create({.shader = engine::ShaderKind::Unlit,
                                                    .color = {1.0f, 1.0f, 1.0f, 0.6f},
                                                    .blend = engine::BlendMode::Alpha,
                                                    .depthWrite = false,
                                                    .renderQueue = 2600});
        _shadowMaterial->set_mainTexture(engine::Texture::FromImage(content::PaintSoftShadow()));
    }
    return _shadowMaterial;
}

} // namespace scene
