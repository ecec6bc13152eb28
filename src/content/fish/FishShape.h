#pragma once

#include "content/fish/FishCatalogue.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace content {

// A template's body as numbers. Body coordinates: t runs along the body from the tail's base (0) to the
// snout (1); heights and widths are in body lengths. In model space the fish looks along +z, y is up, the
// body's middle is at the origin and its right side is +x.

/// The body's outline at one place along it.
struct ProfileKey {
    float t;
    float top;       ///< height of the back
    float bottom;    ///< height of the belly
    float halfWidth; ///< half the body's thickness
};

enum class FinPlace { Dorsal, Adipose, Anal, Caudal, Pectoral, Pelvic };

/// A fin: a thin sheet from a base on the body to an outer edge.
struct FinSpec {
    FinPlace place;
    float start =
        0.0f; ///< t of the base's front end (not used by the caudal fin, whose base is the tail's end)
    float end = 0.0f; ///< t of the base's rear end
    /// Offsets (dz, dy) in body lengths from the base to the outer edge, evenly spaced along the base, front
    /// to back (caudal: top to bottom).
    std::vector<glm::vec2> edge{};
    float level = 0.5f;          ///< paired fins: height of the base on the flank, 0 belly to 1 back
    float splay = 0.0f;          ///< paired fins: degrees out from the flank
    float flutter = 0.0f;        ///< paired fins: extra splay in degrees at full weight of blend shape 0
    const char* nodeL = nullptr; ///< paired fins on their own nodes (left, right); none: part of the body
    const char* nodeR = nullptr;
};

/// A thin round limb along a polyline: feelers, barbels, legs.
struct TubeSpec {
    std::vector<glm::vec3> points{}; ///< model space in body lengths, the right one of a pair (x >= 0)
    float radius;                    ///< body lengths, at the root; the tip is a third of it
    bool pair = true;                ///< also the mirrored left one
    const char* nodeL = nullptr;     ///< tubes on their own nodes (left, right); none: part of the body
    const char* nodeR = nullptr;
};

struct FishShape {
    float length = 0.17f; ///< snout to tail base, world units at scale 1
    std::vector<ProfileKey> profile{};
    float squareness = 2.0f; ///< cross-section exponent: 2 round, higher boxier
    float keel = 0.12f;      ///< share by which the upper flanks widen and the belly narrows to a keel
    std::vector<FinSpec> fins{};
    std::vector<TubeSpec> tubes{};
    float eyeT = 0.86f;
    float eyeLevel = 0.62f;
    float eyeRadius = 0.05f; ///< body lengths
    int segments = 0;        ///< shrimp: rings of the abdomen between t 0 and `segmentEnd`
    float segmentEnd = 0.0f;
    float bendFrom = 0.7f; ///< t where the tail's bend weight starts to rise
};

/// The numbers of one template.
const FishShape& ShapeOf(FishTemplate shape);

/// Interpolated outline at `t` (clamped to 0..1).
ProfileKey SliceAt(const FishShape& shape, float t);

/// The offset from a fin's base to its edge at `f` (0..1) along the base, between the `edge` points.
glm::vec2 FinEdgeOffset(const FinSpec& fin, float f);

/// A line across a median fin (dorsal, adipose, anal, caudal) at `f` (0..1) along its base, front to back
/// (caudal: top to bottom): from the body's outline to the fin's edge, side-view (z, y) in body lengths.
struct FinRay {
    glm::vec2 root;
    glm::vec2 tip;
};
FinRay FinRayAt(const FishShape& shape, const FinSpec& fin, float f);

/// The t of the gill cover's rear edge at mid-height: where the head ends.
float GillT(const FishShape& shape);

/// Centre of the right eye in model space, body lengths.
glm::vec3 EyeCentre(const FishShape& shape);

/// The side view's extent (z, y) in body lengths: body, eyes and median fins with a small margin. The
/// side-view texture coordinates of a fish and its painted picture both map this box.
struct SideBox {
    glm::vec2 min;
    glm::vec2 max;
};
SideBox SideBoxOf(const FishShape& shape);

} // namespace content
