#pragma once

#include "content/fish/FishCatalogue.h"
#include "engine/render/MeshData.h"

#include <glm/mat4x4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace content {

/// What the four per-vertex extras of a fish mesh hold, for the fish shader.
/// x: bend weight of the tail wave (0 at the head, 1 at the tail's tip);
/// y: fin weight (0 body, 1 fin: translucent, lit from behind);
/// z: distance from a fin's base to its edge (0..1) for the edge's ripple; 0 on the body;
/// w: 1 on eyes (a glossy highlight), else 0.
///
/// Texture coordinates: (0, 0) is the first (top) row of the albedo. The top `FISH_SIDE_V` of the picture
/// is the fish seen from its side (head right, back up) and the body, eyes and median fins sample it at
/// their side-view position; the strip below holds the paired fins (u < 0.5), the pelvic fins
/// (0.5 <= u < 0.75) and the limbs (feelers, barbels, legs; u >= 0.75), each from base (top) to tip.
inline constexpr float FISH_SIDE_V = 0.8f;

/// One node of a fish: a named transform with an optional mesh in its own frame.
struct FishNode {
    std::string name;
    int parent = -1;          ///< index in `FishModel::nodes`; -1 for the root
    glm::vec3 position{0.0f}; ///< local, world units
    glm::vec3 rotation{0.0f}; ///< local Euler angles, degrees, in the engine's order (z, then x, then y)
    engine::MeshData mesh{};  ///< empty for a pure bone
};

/// A fish at scale 1: a small node hierarchy whose root is `nodes[0]`. The fish looks along +z with y up;
/// the middle of its body is at the root's origin. Triangles are wound so that cross(b - a, c - a) points
/// out of the surface; at full detail every mesh is closed (fins are thin slabs).
struct FishModel {
    std::vector<FishNode> nodes;
    int bodyNode = 0; ///< the node whose mesh is the body (the puffer's carries blend shape 0, its fins)

    /// The node at a path of names that starts with the root's name ("dwarfPuffer/dwarfPufferObj/root0"),
    /// as `Transform::Find` walks it below the fish's own object. -1 when there is none.
    [[nodiscard]] int Find(std::string_view path) const;
    /// Model-space matrix of a node at its rest pose.
    [[nodiscard]] glm::mat4 NodeMatrix(int index) const;
};

/// How finely a model is cut. Every level of a template has the same nodes, the same pieces on each
/// node and the same texture mapping; only the number of triangles differs.
enum class FishDetail {
    Full, ///< for a fish seen large: about 2,300 triangles, every mesh closed
    /// For a fish a couple of hundred pixels long or smaller: 300 to 400 triangles. Each fin is one
    /// sheet without thickness or rims (under a pixel there), its back face wound the other way over the
    /// same vertices; fin vertices are lit from the side they are seen from.
    Low,
    Far ///< for a fish a hundred pixels long or smaller: about 100 to 180 triangles, fins as in Low
};
inline constexpr int FISH_DETAIL_NUM = 3;

/// Builds the body, fins, eyes and limbs of a template. Pure and deterministic; a few milliseconds.
FishModel BuildFishModel(FishTemplate shape, FishDetail detail = FishDetail::Full);

} // namespace content
