#include "content/fish/FishModel.h"

#include "content/fish/FishShape.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <utility>

namespace content {
namespace {

using engine::MeshData;

// Pieces are built in model space in body lengths; texture coordinates of side-view pieces are filled in
// once the whole fish is known, so they carry this marker until then.
constexpr glm::vec2 SIDE_VIEW_UV{-1.0f, -1.0f};
// Full distance between the two skins at a fin's root, in body lengths; Slab thins it to 30 % at
// the outer edge, so 0.004 becomes 0.0012.
constexpr float FIN_THICKNESS = 0.004f;

struct Look {
    float fin = 0.0f;
    float eye = 0.0f;
};

// How finely each kind of piece is cut.
struct Cuts {
    int bodyRings;
    int segmentedBodyRings; // a shrimp's ringed abdomen needs more
    int bodyAround;
    int finColumns;
    int finRows;
    int tubeAround;
    int tubeRingsPerSpan;
    int eyeRings;
    int eyeAround;
    // Fins are slabs; their rims, a hair wide, can go where a fish is too small for them to show.
    bool finRims = true;
    // Where a slab's thickness is under a pixel, a fin can be one sheet whose two faces share their
    // vertices: half the vertices of the slab's two skins, and a renderer may draw the sheet once from
    // both sides instead.
    bool finSheets = false;
    // Limbs on the body (legs, barbels) are drawn this much thicker: where they would be under a pixel
    // across, thin triangles break up into scattered dots; a pixel wide, they read as lines.
    float limbThickening = 1.0f;
};

constexpr Cuts FULL_CUTS{.bodyRings = 28,
                         .segmentedBodyRings = 48,
                         .bodyAround = 16,
                         .finColumns = 8,
                         .finRows = 3,
                         .tubeAround = 6,
                         .tubeRingsPerSpan = 6,
                         .eyeRings = 8,
                         .eyeAround = 14};
// Enough for a fish a couple of hundred pixels long: the outline stays smooth, the eyes round, the fins
// whole, with as many columns as the full cut so that their painted edges stay inside them. A fin's rim
// would be under a pixel wide.
constexpr Cuts LOW_CUTS{.bodyRings = 12,
                        .segmentedBodyRings = 20,
                        .bodyAround = 8,
                        .finColumns = 8,
                        .finRows = 1,
                        .tubeAround = 3,
                        .tubeRingsPerSpan = 2,
                        .eyeRings = 3,
                        .eyeAround = 6,
                        .finRims = false,
                        .finSheets = true};
// For a fish a hundred pixels long or less: the profile in a handful of rings of four, each eye a small
// octahedron. A school of a thousand is mostly drawn from this cut, and a software rasteriser pays for every
// triangle of it, however few pixels the triangle covers.
constexpr Cuts FAR_CUTS{.bodyRings = 5,
                        .segmentedBodyRings = 9,
                        .bodyAround = 4,
                        .finColumns = 3,
                        .finRows = 1,
                        .tubeAround = 3,
                        .tubeRingsPerSpan = 1,
                        .eyeRings = 2,
                        .eyeAround = 4,
                        .finRims = false,
                        .finSheets = true,
                        .limbThickening = 2.0f};

// Power that keeps the sign, as std::pow of a negative base with a fractional exponent is NaN:
// SignPow(-0.25, 0.5) is -0.5.
float SignPow(float v, float e) {
    return std::copysign(std::pow(std::abs(v), e), v);
}

// Grows the five vertex arrays together, so that one index is valid in each of them. The normal
// starts at zero because SmoothNormals adds to it; pieces that don't use SmoothNormals must set it
// themselves.
void AddVertex(MeshData& m, glm::vec3 p, glm::vec2 uv, glm::vec4 extra) {
    m.positions.push_back(p);
    m.normals.emplace_back(0.0f);
    m.uvs.push_back(uv);
    m.colours.emplace_back(1.0f);
    m.extras.push_back(extra);
}

// The corners are ordered so that cross(b - a, c - a) points to the visible side; SmoothNormals
// takes the direction of its normals from this.
void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Smooth normals of the vertices from `firstVertex` on, from the triangles from `firstIndex` on.
void SmoothNormals(MeshData& m, size_t firstVertex, size_t firstIndex) {
    for (size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
        glm::vec3 a = m.positions[m.indices[i]];
        // Left unnormalised on purpose: its length is twice the triangle's area, so large
        // triangles weigh more in the shared normal than slivers.
        glm::vec3 n = glm::cross(m.positions[m.indices[i + 1]] - a, m.positions[m.indices[i + 2]] - a);
        for (size_t k = 0; k < 3; ++k) {
            m.normals[m.indices[i + k]] += n;
        }
    }
    // The sums are right only if these normals were still zero on entry, so this can run just once
    // over a range.
    for (size_t v = firstVertex; v < m.normals.size(); ++v) {
        float length = glm::length(m.normals[v]);
        // A vertex without triangles, or with only degenerate ones, has no direction to normalise;
        // it gets straight up instead of NaN.
        m.normals[v] = length > 1e-12f ? m.normals[v] / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// Joins src to dst as one mesh. The two must be different objects, and blend shapes are not
// carried over, so a blend shape can be added only once its mesh is complete.
void Append(MeshData& dst, const MeshData& src) {
    // Taken before the inserts: src's vertex 0 lands at this index, and its indices are shifted by
    // as much below.
    auto offset = static_cast<std::uint32_t>(dst.positions.size());
    dst.positions.insert(dst.positions.end(), src.positions.begin(), src.positions.end());
    dst.normals.insert(dst.normals.end(), src.normals.begin(), src.normals.end());
    dst.uvs.insert(dst.uvs.end(), src.uvs.begin(), src.uvs.end());
    dst.colours.insert(dst.colours.end(), src.colours.begin(), src.colours.end());
    dst.extras.insert(dst.extras.end(), src.extras.begin(), src.extras.end());
    for (std::uint32_t i : src.indices) {
        dst.indices.push_back(i + offset);
    }
}

// The other one of a pair: mirrored across the middle plane, wound the other way to stay outward.
MeshData Mirrored(const MeshData& m) {
    MeshData out = m;
    for (glm::vec3& p : out.positions) {
        p.x = -p.x;
    }
    for (glm::vec3& n : out.normals) {
        n.x = -n.x;
    }
    for (size_t i = 0; i + 2 < out.indices.size(); i += 3) {
        // Negating one axis turns each triangle inside out; swapping two corners turns it back.
        // The vertices keep their order, so vertex v of the copy is the mirror image of vertex v
        // of the original.
        std::swap(out.indices[i + 1], out.indices[i + 2]);
    }
    return out;
}

// Rings and grooves of a shrimp's abdomen: a slight narrowing at each joint.
float Groove(const FishShape& s, float t) {
    if (s.segments == 0 || t >= s.segmentEnd) {
        return 1.0f;
    }
    // Position counted in segments, so the joints lie at whole numbers.
    float p = t / s.segmentEnd * static_cast<float>(s.segments);
    // Distance to the nearer joint, 0 at a joint and 0.5 in mid-segment. On a whole number floor
    // and ceil agree and both terms are 0.
    float d = std::min(p - std::floor(p), std::ceil(p) - p);
    // The body is 9 % narrower at a joint and back to full width 0.18 of a segment away; at d =
    // 0.09 the factor is 0.955.
    return 1.0f - 0.09f * std::max(0.0f, 1.0f - d / 0.18f);
}

// Point of the skin at t along the body (0 tail, 1 nose) and angle theta around it: 0 is the back,
// a quarter turn the right flank, half a turn the belly. The cross-section is a superellipse
// between the slice's top and bottom.
glm::vec3 Surface(const FishShape& s, float t, float theta) {
    ProfileKey k = SliceAt(s, t);
    float g = Groove(s, t);
    // A squareness of 2 gives exponent 1, a plain ellipse; higher values push the corners out.
    // With 4 the exponent is 0.5, and at 45 degrees the factor 0.707 becomes 0.841.
    float e = 2.0f / s.squareness;
    float centre = 0.5f * (k.top + k.bottom);
    float halfHeight = 0.5f * (k.top - k.bottom) * g;
    float up = SignPow(std::cos(theta), e);
    // A positive keel widens the upper half and narrows the lower by the same share. The groove
    // scales about the slice's centre, so a joint pinches evenly from above and below.
    return {k.halfWidth * g * (1.0f + s.keel * up) * SignPow(std::sin(theta), e), centre + halfHeight * up,
            t - 0.5f};
}

// Lays rings from tail to nose and closes them with a nose point and a flat tail cap. The rings
// share vertices all the way round with no seam, which works because side-view texture coordinates
// come from y and z, not from the angle.
void AddBody(MeshData& m, const FishShape& s, const Cuts& cuts) {
    const int rings = s.segments > 0 ? cuts.segmentedBodyRings : cuts.bodyRings;
    const int around = cuts.bodyAround;
    size_t firstVertex = m.positions.size();
    size_t firstIndex = m.indices.size();
    auto base = static_cast<std::uint32_t>(firstVertex);
    for (int i = 0; i < rings; ++i) {
        // Stops one step short of 1: with 28 rings the last is at 27/28, and the nose vertex at z
        // = 0.5 closes the rest.
        float t = static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j < around; ++j) {
            float theta = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(around);
            AddVertex(m, Surface(s, t, theta), SIDE_VIEW_UV, glm::vec4(0.0f));
        }
    }
    ProfileKey nose = SliceAt(s, 1.0f);
    ProfileKey tail = SliceAt(s, 0.0f);
    auto tip = static_cast<std::uint32_t>(m.positions.size());
    AddVertex(m, {0.0f, 0.5f * (nose.top + nose.bottom), 0.5f}, SIDE_VIEW_UV, glm::vec4(0.0f));
    auto cap = tip + 1;
    AddVertex(m, {0.0f, 0.5f * (tail.top + tail.bottom), -0.5f}, SIDE_VIEW_UV, glm::vec4(0.0f));
    // The modulo joins the last column to the first.
    auto at = [&](int i, int j) { return base + static_cast<std::uint32_t>(i * around + (j % around)); };
    for (int j = 0; j < around; ++j) {
        for (int i = 0; i + 1 < rings; ++i) {
            AddTriangle(m, at(i, j), at(i + 1, j), at(i, j + 1));
            AddTriangle(m, at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
        }
        AddTriangle(m, at(rings - 1, j), tip, at(rings - 1, j + 1));
        AddTriangle(m, cap, at(0, j), at(0, j + 1));
    }
    SmoothNormals(m, firstVertex, firstIndex);
}

// Turns a one-sided sheet (wound toward its front) into a slab: front and back skins `thickness` apart,
// thinning toward the edge (extras.z), and with `rims` closed by a rim along the sheet's open edges.
MeshData Slab(const MeshData& sheet, float thickness, bool rims) {
    MeshData out;
    auto n = static_cast<std::uint32_t>(sheet.positions.size());
    // Front vertices come first, so the back twin of vertex v is v + n; the triangles and the rim
    // below count on that.
    for (int side = 0; side < 2; ++side) {
        float sign = side == 0 ? 1.0f : -1.0f;
        for (std::uint32_t v = 0; v < n; ++v) {
            float half = 0.5f * thickness * (1.0f - 0.7f * sheet.extras[v].z);
            out.positions.push_back(sheet.positions[v] + sign * half * sheet.normals[v]);
            out.normals.push_back(sign * sheet.normals[v]);
            out.uvs.push_back(sheet.uvs[v]);
            out.colours.push_back(sheet.colours[v]);
            out.extras.push_back(sheet.extras[v]);
        }
    }
    // Counts edges by direction. Two neighbouring triangles of equal winding walk their common
    // edge in opposite directions, so an edge whose reverse is missing lies on the border of the
    // sheet.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (size_t i = 0; i + 2 < sheet.indices.size(); i += 3) {
        std::uint32_t a = sheet.indices[i];
        std::uint32_t b = sheet.indices[i + 1];
        std::uint32_t c = sheet.indices[i + 2];
        // The back triangle takes the same corners in reverse order, so it faces the other way.
        out.indices.insert(out.indices.end(), {a, b, c, a + n, c + n, b + n});
        for (auto e : {std::pair(a, b), std::pair(b, c), std::pair(c, a)}) {
            ++edges[e];
        }
    }
    if (!rims) {
        return out;
    }
    for (const auto& [edge, count] : edges) {
        auto [p, q] = edge;
        if (edges.contains({q, p})) {
            continue;
        }
        // An open edge p -> q of the front skin; the back skin runs q' -> p'. The rim joins them.
        glm::vec3 wall =
            glm::cross(out.positions[p + n] - out.positions[q], out.positions[p] - out.positions[q]);
        float length = glm::length(wall);
        glm::vec3 normal = length > 1e-12f ? wall / length : sheet.normals[p];
        auto first = static_cast<std::uint32_t>(out.positions.size());
        for (std::uint32_t v : {q, p, p + n, q + n}) {
            out.positions.push_back(out.positions[v]);
            out.normals.push_back(normal);
            out.uvs.push_back(out.uvs[v]);
            out.colours.push_back(out.colours[v]);
            out.extras.push_back(out.extras[v]);
        }
        out.indices.insert(out.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        (void)count;
    }
    return out;
}

// A sheet from base points to edge points, `rows` steps between them, facing `normal`.
MeshData Sheet(const std::vector<glm::vec3>& base, const std::vector<glm::vec3>& edge, glm::vec3 normal,
               glm::vec2 uvMin, glm::vec2 uvMax, bool sideView, int rows) {
    // base and edge must be equally long, with at least two points, and rows at least 1, as both
    // counts are divisors below.
    MeshData m;
    auto columns = static_cast<int>(base.size());
    for (int c = 0; c < columns; ++c) {
        float across = static_cast<float>(c) / static_cast<float>(columns - 1);
        for (int r = 0; r <= rows; ++r) {
            float out = static_cast<float>(r) / static_cast<float>(rows);
            glm::vec2 uv = sideView ? SIDE_VIEW_UV : glm::mix(uvMin, uvMax, glm::vec2(across, out));
            AddVertex(m, glm::mix(base[static_cast<size_t>(c)], edge[static_cast<size_t>(c)], out), uv,
                      glm::vec4(0.0f, 1.0f, out, 0.0f));
            // Replaces the zero from AddVertex: the sheet is lit as flat, and Slab moves its skins
            // apart along this normal, so it must be of unit length.
            m.normals.back() = normal;
        }
    }
    // Vertices are stored column by column, root to edge.
    auto at = [&](int c, int r) { return static_cast<std::uint32_t>(c * (rows + 1) + r); };
    // One winding for the whole sheet, chosen so that its triangles face `normal`.
    glm::vec3 face = glm::cross(m.positions[at(columns - 1, 0)] - m.positions[at(0, 0)],
                                m.positions[at(0, rows)] - m.positions[at(0, 0)]);
    // The order of the columns alone doesn't settle the facing. With columns running toward the
    // nose and the edge above the root, the cross product points to -x; with the edge below, to
    // +x.
    bool forward = glm::dot(face, normal) >= 0.0f;
    for (int c = 0; c + 1 < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            std::uint32_t a = at(c, r);
            std::uint32_t b = at(c + 1, r);
            std::uint32_t d = at(c, r + 1);
            std::uint32_t e = at(c + 1, r + 1);
            if (forward) {
                AddTriangle(m, a, b, d);
                AddTriangle(m, b, e, d);
            } else {
                AddTriangle(m, a, d, b);
                AddTriangle(m, b, d, e);
            }
        }
    }
    return m;
}

// Turns a one-sided sheet into a fin visible from both sides, by the way the cuts ask for. The
// sheet is taken by value because the cheap way extends it in place.
MeshData FinOf(MeshData sheet, const Cuts& cuts) {
    if (!cuts.finSheets) {
        return Slab(sheet, FIN_THICKNESS, cuts.finRims);
    }
    // The back face winds the other way over the same vertices; the shader lights a fin's vertex from
    // the side it is seen from.
    const size_t front = sheet.indices.size();
    // The bound is the count before the loop, so the triangles added here are not themselves
    // reversed. A fin of the low cut goes from 14 triangles to 28 with its 16 vertices unchanged.
    for (size_t i = 0; i + 2 < front; i += 3) {
        AddTriangle(sheet, sheet.indices[i], sheet.indices[i + 2], sheet.indices[i + 1]);
    }
    return sheet;
}

// A fin standing in the middle plane, x = 0. Two-dimensional fin points hold the position along
// the body in x and the height in y, so they become (0, y, x) in model space.
MeshData MedianFin(const FishShape& s, const FinSpec& fin, const Cuts& cuts) {
    std::vector<glm::vec3> base;
    std::vector<glm::vec3> edge;
    ProfileKey tail = SliceAt(s, 0.0f);
    for (int c = 0; c < cuts.finColumns; ++c) {
        float f = static_cast<float>(c) / static_cast<float>(cuts.finColumns - 1);
        FinRay ray = FinRayAt(s, fin, f);
        // The base reaches into the body, so that no seam shows where the fin leaves it.
        glm::vec2 root = ray.root;
        if (fin.place == FinPlace::Caudal) {
            // Tail fins start at a fixed 0.03 in front of the body's end, with root heights drawn
            // a fifth of the way to the tail's centre, so that the root stays within the body's
            // outline.
            root = {-0.47f, glm::mix(0.5f * (tail.top + tail.bottom), root.y, 0.8f)};
        } else {
            ProfileKey k = SliceAt(s, root.x + 0.5f);
            bool upper = fin.place == FinPlace::Dorsal || fin.place == FinPlace::Adipose;
            // A quarter of the body's height here, downward for fins on the back and upward for
            // the others: a body from -0.2 to 0.2 takes the root 0.1 deeper.
            root.y += 0.25f * (k.top - k.bottom) * (upper ? -1.0f : 1.0f);
        }
        base.emplace_back(0.0f, root.y, root.x);
        edge.emplace_back(0.0f, ray.tip.y, ray.tip.x);
    }
    // The empty texture ranges go unused: as a side-view piece the fin keeps the marker until
    // Finish projects it.
    return FinOf(Sheet(base, edge, {1.0f, 0.0f, 0.0f}, {}, {}, true, cuts.finRows), cuts);
}

// The axis must be of unit length and the pivot stays where it is.
glm::vec3 Rotate(glm::vec3 p, glm::vec3 pivot, glm::vec3 axis, float degrees) {
    return pivot + glm::angleAxis(glm::radians(degrees), axis) * (p - pivot);
}

// A paired fin on the right flank, splayed out by `splay` degrees about the line across its root.
MeshData PairedFin(const FishShape& s, const FinSpec& fin, float splay, const Cuts& cuts, glm::vec3& pivot) {
    // Builds the fin lying along the flank, then turns it outward about the middle of its root.
    // That point is handed back in pivot, to become the position of the fin's node where it has
    // one.
    std::vector<glm::vec3> base;
    std::vector<glm::vec3> edge;
    glm::vec2 mean(0.0f);
    for (const glm::vec2& e : fin.edge) {
        // The sum is not divided by the count, as only its direction is used; the edge points must
        // therefore not cancel out to zero.
        mean += e;
    }
    for (int c = 0; c < cuts.finColumns; ++c) {
        float f = static_cast<float>(c) / static_cast<float>(cuts.finColumns - 1);
        float t = glm::mix(fin.start, fin.end, f);
        ProfileKey k = SliceAt(s, t);
        float y = glm::mix(k.bottom, k.top, fin.level);
        float halfHeight = 0.5f * (k.top - k.bottom);
        // Height on the flank from -1 at the belly to 1 at the back; a slice without height counts
        // as its middle.
        float across = halfHeight > 0.0f ? (y - 0.5f * (k.top + k.bottom)) / halfHeight : 0.0f;
        float cosine = SignPow(std::clamp(across, -1.0f, 1.0f), 0.5f * s.squareness);
        // Solves Surface's cross-section, without groove and keel, for the width at this height,
        // and takes 80 % of it so that the root sits under the skin. With squareness 2 and level
        // 0.25, across is -0.5 and x is 0.8 * 0.866 = 0.69 of the half width.
        float x = 0.8f * k.halfWidth * std::pow(std::max(0.0f, 1.0f - cosine * cosine), 1.0f / s.squareness);
        glm::vec2 offset = FinEdgeOffset(fin, f);
        base.emplace_back(x, y, t - 0.5f);
        edge.emplace_back(x, y + offset.y, t - 0.5f + offset.x);
    }
    pivot = 0.5f * (base.front() + base.back());
    glm::vec3 out = glm::normalize(glm::vec3(0.0f, mean.y, mean.x));
    // Perpendicular to the fin's mean direction and to x. As out has no x part, the cross product
    // can't vanish.
    glm::vec3 axis = glm::normalize(glm::cross(out, glm::vec3(1.0f, 0.0f, 0.0f)));
    if ((glm::angleAxis(glm::radians(splay), axis) * out).x < 0.0f) {
        // Whatever the sign of splay, the fin must swing toward +x, away from the body; the left
        // one is mirrored from it later.
        axis = -axis;
    }
    // The whole fin turns about its hinge, so it stays one flat sheet.
    for (size_t c = 0; c < base.size(); ++c) {
        base[c] = Rotate(base[c], pivot, axis, splay);
        edge[c] = Rotate(edge[c], pivot, axis, splay);
    }
    glm::vec3 normal = glm::angleAxis(glm::radians(splay), axis) * glm::vec3(1.0f, 0.0f, 0.0f);
    bool pectoral = fin.place == FinPlace::Pectoral;
    // The strip below the side view is shared out by u: pectoral fins 0 to 0.5, pelvic fins 0.5 to
    // 0.75, tubes the last quarter. v runs from FISH_SIDE_V at the root to 1 at the edge.
    glm::vec2 uvMin(pectoral ? 0.0f : 0.5f, FISH_SIDE_V);
    glm::vec2 uvMax(pectoral ? 0.5f : 0.75f, 1.0f);
    return FinOf(Sheet(base, edge, normal, uvMin, uvMax, false, cuts.finRows), cuts);
}

// Smooth curve through the points, with x counted in points: x = 1 gives p[1] exactly. Needs at
// least two points.
glm::vec3 CatmullRom(const std::vector<glm::vec3>& p, float x) {
    auto last = static_cast<int>(p.size()) - 1;
    // Keeps the end of the curve in the last span: with three points, x = 2 gives span 1 and s =
    // 1, which is p[2].
    int i = std::min(static_cast<int>(x), last - 1);
    float s = x - static_cast<float>(i);
    // Beyond either end the end point is repeated as the missing neighbour. With two points the
    // curve is then a straight line.
    auto at = [&](int k) { return p[static_cast<size_t>(std::clamp(k, 0, last))]; };
    glm::vec3 p0 = at(i - 1);
    glm::vec3 p1 = at(i);
    glm::vec3 p2 = at(i + 1);
    glm::vec3 p3 = at(i + 2);
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s * s +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * s * s * s);
}

// A tapering round tube along a smoothed polyline, closed at both ends.
MeshData Tube(const std::vector<glm::vec3>& points, float radius, glm::vec4 extra, bool sideView,
              const Cuts& cuts) {
    const int around = cuts.tubeAround;
    const int perSpan = points.size() > 2 ? cuts.tubeRingsPerSpan : std::min(2, cuts.tubeRingsPerSpan);
    MeshData m;
    // Neighbouring spans share the ring at their common point: four points with 6 rings per span
    // give 19. There are at least 2 rings, so rings - 1 below is never zero.
    int rings = static_cast<int>(points.size() - 1) * perSpan + 1;
    std::vector<glm::vec3> centres;
    for (int i = 0; i < rings; ++i) {
        centres.push_back(CatmullRom(points, static_cast<float>(i) / static_cast<float>(perSpan)));
    }
    glm::vec3 tangent = glm::normalize(centres[1] - centres[0]);
    // Any direction not nearly parallel to the tube serves to find a first normal; for a steep
    // tube y would make the cross product vanish, so x is taken.
    glm::vec3 side = std::abs(tangent.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 normal = glm::normalize(glm::cross(glm::cross(tangent, side), tangent));
    auto radiusAt = [&](int i) {
        // Shrinks evenly to a third of the radius at the far end.
        return radius * (1.0f - 0.67f * static_cast<float>(i) / static_cast<float>(rings - 1));
    };
    auto uvAt = [&](int i) {
        return sideView ? SIDE_VIEW_UV
                        : glm::vec2(0.75f + 0.25f * static_cast<float>(i) / static_cast<float>(rings - 1),
                                    0.5f * (FISH_SIDE_V + 1.0f));
    };
    for (int i = 0; i < rings; ++i) {
        auto k = static_cast<size_t>(i);
        // Direction from the previous centre to the next one, one-sided at both ends.
        glm::vec3 next =
            glm::normalize(centres[std::min(k + 1, centres.size() - 1)] - centres[k > 0 ? k - 1 : 0]);
        // Parallel transport keeps the rings from twisting along the tube.
        normal = glm::normalize(normal - next * glm::dot(normal, next));
        tangent = next;
        glm::vec3 binormal = glm::cross(tangent, normal);
        for (int j = 0; j < around; ++j) {
            float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(around);
            glm::vec3 dir = std::cos(phi) * normal + std::sin(phi) * binormal;
            AddVertex(m, centres[k] + radiusAt(i) * dir, uvAt(i), extra);
        }
    }
    auto start = static_cast<std::uint32_t>(m.positions.size());
    // The near end is closed flat, in the plane of its first ring.
    AddVertex(m, centres.front() - tangent * 0.0f, uvAt(0), extra);
    auto end = start + 1;
    // The far end is drawn out to a point by one end radius. After the loop tangent holds the last
    // ring's direction, which this needs.
    AddVertex(m, centres.back() + tangent * radiusAt(rings - 1), uvAt(rings - 1), extra);
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * around + (j % around)); };
    for (int j = 0; j < around; ++j) {
        for (int i = 0; i + 1 < rings; ++i) {
            AddTriangle(m, at(i, j), at(i, j + 1), at(i + 1, j));
            AddTriangle(m, at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
        }
        AddTriangle(m, start, at(0, j + 1), at(0, j));
        AddTriangle(m, at(rings - 1, j), at(rings - 1, j + 1), end);
    }
    SmoothNormals(m, 0, 0);
    return m;
}

// A ball with single vertices at its poles and eyeRings - 1 circles between them; the full cut
// makes 2 + 7 * 14 = 100 vertices.
MeshData Sphere(glm::vec3 centre, float radius, glm::vec4 extra, const Cuts& cuts) {
    const int rings = cuts.eyeRings;
    const int around = cuts.eyeAround;
    MeshData m;
    AddVertex(m, centre + glm::vec3(0, radius, 0), SIDE_VIEW_UV, extra);
    for (int i = 1; i < rings; ++i) {
        float polar = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j < around; ++j) {
            float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(around);
            glm::vec3 dir(std::sin(polar) * std::sin(phi), std::cos(polar), std::sin(polar) * std::cos(phi));
            AddVertex(m, centre + radius * dir, SIDE_VIEW_UV, extra);
        }
    }
    auto bottom = static_cast<std::uint32_t>(m.positions.size());
    AddVertex(m, centre - glm::vec3(0, radius, 0), SIDE_VIEW_UV, extra);
    // Circles count from 1, and the leading 1 skips the top pole at index 0.
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>(1 + (i - 1) * around + (j % around)); };
    for (int j = 0; j < around; ++j) {
        AddTriangle(m, 0, at(1, j), at(1, j + 1));
        for (int i = 1; i + 1 < rings; ++i) {
            AddTriangle(m, at(i, j), at(i + 1, j), at(i, j + 1));
            AddTriangle(m, at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
        }
        AddTriangle(m, bottom, at(rings - 1, j + 1), at(rings - 1, j));
    }
    for (size_t v = 0; v < m.positions.size(); ++v) {
        // The exact normal of a sphere, so that even an octahedron is shaded round. The radius
        // must not be zero.
        m.normals[v] = glm::normalize(m.positions[v] - centre);
    }
    return m;
}

// Everything of a template in model space, body lengths, sorted by the node it belongs to.
struct Pieces {
    MeshData body;
    std::vector<std::pair<std::string, MeshData>> parts; ///< meshes of their own nodes, by node name
    // Hinge points by node name. For templates with the plain skeleton each entry here becomes a
    // node, so a part's name needs an entry too.
    std::vector<std::pair<std::string, glm::vec3>> pivots;
};

// Without a node name both fins melt into the body mesh; otherwise each goes to its own node with
// its own hinge, and both names must be set.
void AddPaired(Pieces& pieces, const MeshData& right, const FinSpec& fin, glm::vec3 pivot) {
    MeshData left = Mirrored(right);
    if (fin.nodeL == nullptr) {
        Append(pieces.body, right);
        Append(pieces.body, left);
        return;
    }
    pieces.parts.emplace_back(fin.nodeR, right);
    pieces.pivots.emplace_back(fin.nodeR, pivot);
    pieces.parts.emplace_back(fin.nodeL, left);
    pieces.pivots.emplace_back(fin.nodeL, glm::vec3(-pivot.x, pivot.y, pivot.z));
}

Pieces BuildPieces(const FishShape& s, float flutter, bool separateEyes, const Cuts& cuts) {
    Pieces pieces;
    AddBody(pieces.body, s, cuts);
    for (const FinSpec& fin : s.fins) {
        if (fin.place == FinPlace::Pectoral || fin.place == FinPlace::Pelvic) {
            glm::vec3 pivot;
            MeshData right = PairedFin(s, fin, fin.splay + flutter * fin.flutter, cuts, pivot);
            AddPaired(pieces, right, fin, pivot);
        } else {
            Append(pieces.body, MedianFin(s, fin, cuts));
        }
    }
    for (const TubeSpec& tube : s.tubes) {
        // The long feelers on their own nodes keep their width: thickened, they would reach past the
        // outline the thumbnails frame.
        const float radius = tube.nodeR != nullptr ? tube.radius : tube.radius * cuts.limbThickening;
        MeshData right = Tube(tube.points, radius, glm::vec4(0.0f, 0.6f, 0.0f, 0.0f), false, cuts);
        if (tube.nodeR != nullptr) {
            glm::vec3 root = tube.points.front();
            pieces.parts.emplace_back(tube.nodeR, right);
            pieces.pivots.emplace_back(tube.nodeR, root);
            pieces.parts.emplace_back(tube.nodeL, Mirrored(right));
            pieces.pivots.emplace_back(tube.nodeL, glm::vec3(-root.x, root.y, root.z));
            continue;
        }
        Append(pieces.body, right);
        if (tube.pair) {
            Append(pieces.body, Mirrored(right));
        }
    }
    glm::vec3 eye = EyeCentre(s);
    MeshData eyeR = Sphere(eye, s.eyeRadius, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), cuts);
    if (separateEyes) {
        pieces.parts.emplace_back("eye1.R", eyeR);
        pieces.parts.emplace_back("eye1.L", Mirrored(eyeR));
        pieces.pivots.emplace_back("eye.R", eye);
        pieces.pivots.emplace_back("eye.L", glm::vec3(-eye.x, eye.y, eye.z));
    } else {
        Append(pieces.body, eyeR);
        Append(pieces.body, Mirrored(eyeR));
    }
    return pieces;
}

// Side view texture coordinates and tail bend weights, then world units.
void Finish(MeshData& m, const SideBox& box, const FishShape& s, float tailTip) {
    float front = s.bendFrom - 0.5f;
    for (size_t v = 0; v < m.positions.size(); ++v) {
        glm::vec3 p = m.positions[v];
        // An exact comparison is sound here: -1 is stored exactly, the uvs were copied unchanged,
        // and the strip's coordinates are never negative.
        if (m.uvs[v] == SIDE_VIEW_UV) {
            // Height is flipped because the picture runs downward: the top of the box gives v = 0,
            // its bottom FISH_SIDE_V.
            glm::vec2 side = glm::clamp(
                (glm::vec2(p.z, box.max.y - p.y + box.min.y) - box.min) / (box.max - box.min), 0.0f, 1.0f);
            m.uvs[v] = {side.x, FISH_SIDE_V * side.y};
        }
        float bend = std::clamp((front - p.z) / (front - tailTip), 0.0f, 1.0f);
        // Squared, so that the bend sets in gently: halfway between front and the tail tip the
        // weight is 0.25.
        m.extras[v].x = bend * bend;
        // Scaled last, as the box and the bend limits are in body lengths. A mesh must pass
        // through here only once, or it is scaled twice.
        m.positions[v] = p * s.length;
    }
}

// The lower jaw of a ram, hinged below the eye.
MeshData Jaw(const FishShape& s, const Cuts& cuts) {
    // t = 0.86 is z = 0.36, where the jaw's first point lies. Skeleton works out the same hinge
    // for the mouth bone, so the two must be changed together or the jaw turns about a point off
    // its root.
    ProfileKey hinge = SliceAt(s, 0.86f);
    ProfileKey lip = SliceAt(s, 0.99f);
    glm::vec3 a(0.0f, hinge.bottom + 0.04f, 0.36f);
    glm::vec3 b(0.0f, lip.bottom + 0.005f, 0.5f);
    return Tube({a, b}, 0.035f, glm::vec4(0.0f), true, cuts);
}

// Names are borrowed pointers, some into Pieces, so the list must not outlive the pieces it was
// made from. A parent has to stand before its children, since it is looked up among the nodes
// already added.
struct NodeDef {
    const char* name;
    const char* parent;
    glm::vec3 pivot;    ///< model space, body lengths
    glm::vec3 rotation; ///< local Euler degrees
};

std::vector<NodeDef> Skeleton(FishTemplate shape, const Pieces& pieces) {
    auto pivotOf = [&](const std::string& name) {
        for (const auto& [n, p] : pieces.pivots) {
            if (n == name) {
                return p;
            }
        }
        // An unknown name gives the origin.
        return glm::vec3(0.0f);
    };
    std::vector<NodeDef> nodes;
    switch (shape) {
    case FishTemplate::Ramirezi: {
        glm::vec3 hinge(0.0f, SliceAt(ShapeOf(shape), 0.86f).bottom + 0.04f, 0.36f);
        // The mouth bone turns about its own y axis, which the head bone lays across the fish, so that
        // its yaw opens and closes the jaw.
        nodes = {{"fish_1", nullptr, {}, {}},
                 {"Bone.000", "fish_1", hinge, {0.0f, 0.0f, -90.0f}},
                 {"BoneMouth_(1)", "Bone.000", hinge, {0.0f, -148.0f, 0.0f}}};
        break;
    }
    case FishTemplate::Puffer:
        // Each eye is two nodes at one point, so the inner one has no offset from the outer and
        // either can turn the eye.
        nodes = {{"dwarfPuffer", nullptr, {}, {}},          {"dwarfPufferObj", "dwarfPuffer", {}, {}},
                 {"root0", "dwarfPufferObj", {}, {}},       {"eye.L", "root0", pivotOf("eye.L"), {}},
                 {"eye1.L", "eye.L", pivotOf("eye.L"), {}}, {"eye.R", "root0", pivotOf("eye.R"), {}},
                 {"eye1.R", "eye.R", pivotOf("eye.R"), {}}};
        break;
    default:
        nodes = {{"body", nullptr, {}, {}}};
        for (const auto& [name, pivot] : pieces.pivots) {
            nodes.push_back({name.c_str(), "body", pivot, {}});
        }
        break;
    }
    return nodes;
}

// Looks through the whole tree by name alone and gives the first match, or -1; unlike Find it
// ignores the parents.
int IndexOf(const FishModel& model, std::string_view name) {
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        if (model.nodes[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

// Walks a path such as "dwarfPuffer/dwarfPufferObj/root0/eye.L" from a root down, matching each
// name only among the children of the node before it; that one gives 3. An unknown step or an
// empty path gives -1.
int FishModel::Find(std::string_view path) const {
    int current = -1;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        int found = -1;
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].parent == current && nodes[i].name == name) {
                found = static_cast<int>(i);
                break;
            }
        }
        if (found < 0) {
            return -1;
        }
        current = found;
        // After the last name the path becomes empty and ends the loop, as it does after a
        // trailing slash.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current;
}

// Transform from the node's frame to model space in world units. It climbs to the root, putting
// each parent's transform to the left of what is there; a negative index gives the identity.
glm::mat4 FishModel::NodeMatrix(int index) const {
    glm::mat4 m(1.0f);
    for (int i = index; i >= 0; i = nodes[static_cast<size_t>(i)].parent) {
        const FishNode& node = nodes[static_cast<size_t>(i)];
        glm::mat4 local = glm::translate(glm::mat4(1.0f), node.position) *
                          glm::mat4_cast(engine::Transform::FromEuler(node.rotation));
        m = local * m;
    }
    return m;
}

FishModel BuildFishModel(FishTemplate shape, FishDetail detail) {
    const FishShape& s = ShapeOf(shape);
    const Cuts& cuts = detail == FishDetail::Far   ? FAR_CUTS
                       : detail == FishDetail::Low ? LOW_CUTS
                                                   : FULL_CUTS;
    bool puffer = shape == FishTemplate::Puffer;
    Pieces pieces = BuildPieces(s, 0.0f, puffer, cuts);
    if (shape == FishTemplate::Ramirezi) {
        // Added before the skeleton exists; place finds the mouth bone by this name later.
        pieces.parts.emplace_back("BoneMouth_(1)", Jaw(s, cuts));
    }
    if (puffer) {
        // The puffer's body hangs on the second node, not the root, so it travels as a named part;
        // the emptied body then skips its own placement below.
        pieces.parts.emplace_back("dwarfPufferObj", std::move(pieces.body));
        pieces.body = MeshData();
    }

    SideBox box = SideBoxOf(s);
    float tailTip = 0.0f;
    for (const FinSpec& fin : s.fins) {
        if (fin.place == FinPlace::Caudal) {
            for (const glm::vec2& e : fin.edge) {
                // Edge points are offsets from the tail root at -0.5; the rearmost one is where
                // the bend weight reaches 1. An offset of -0.25 gives -0.75.
                tailTip = std::min(tailTip, -0.5f + e.x);
            }
        }
    }

    FishModel model;
    std::vector<NodeDef> skeleton = Skeleton(shape, pieces);
    for (const NodeDef& def : skeleton) {
        FishNode node{.name = def.name,
                      .parent = def.parent != nullptr ? IndexOf(model, def.parent) : -1,
                      .rotation = def.rotation};
        if (node.parent >= 0) {
            // The position is the pivot seen from the parent, whose own turn it must undo.
            glm::mat4 parent = model.NodeMatrix(node.parent);
            // For the ram's mouth bone this comes out as zero, as it shares its hinge with its
            // parent and differs only in rotation.
            node.position = glm::vec3(glm::inverse(parent) * glm::vec4(def.pivot * s.length, 1.0f));
        }
        model.nodes.push_back(std::move(node));
    }

    auto place = [&](const std::string& name, MeshData mesh) {
        // Must come before the move into the node's frame, because the side view and the bend are
        // measured in model space.
        Finish(mesh, box, s, tailTip);
        // A name without a node falls back to the root.
        int index = std::max(0, IndexOf(model, name));
        glm::mat4 toLocal = glm::inverse(model.NodeMatrix(index));
        // Nodes only turn and shift, so the upper 3x3 part is a pure rotation and fits normals as
        // it stands.
        glm::mat3 turn = glm::mat3(toLocal);
        for (size_t v = 0; v < mesh.positions.size(); ++v) {
            mesh.positions[v] = glm::vec3(toLocal * glm::vec4(mesh.positions[v], 1.0f));
            mesh.normals[v] = glm::normalize(turn * mesh.normals[v]);
        }
        // Several pieces may go to one node; they pile up in its mesh in the order of the calls.
        Append(model.nodes[static_cast<size_t>(index)].mesh, mesh);
        return index;
    };
    if (!pieces.body.positions.empty()) {
        model.bodyNode = place(model.nodes[0].name, std::move(pieces.body));
    }
    for (auto& [name, mesh] : pieces.parts) {
        int index = place(name, std::move(mesh));
        if (name == "dwarfPufferObj") {
            model.bodyNode = index;
        }
    }

    if (puffer) {
        // Blend shape 0: the pectoral fins at full flutter, as offsets from the rest pose.
        Pieces fluttered = BuildPieces(s, 1.0f, true, cuts);
        // Needs the same box and tail tip as the rest pose. No move into the node's frame follows,
        // because the puffer's body node and its parent have neither offset nor rotation.
        Finish(fluttered.body, box, s, tailTip);
        MeshData& rest = model.nodes[static_cast<size_t>(model.bodyNode)].mesh;
        MeshData::BlendShape fin;
        for (size_t v = 0; v < rest.positions.size(); ++v) {
            // Vertices are paired by index. This holds because both builds used the same shape,
            // cuts and separate eyes, leaving two body meshes of equal length and order.
            fin.positionDeltas.push_back(fluttered.body.positions[v] - rest.positions[v]);
            fin.normalDeltas.push_back(fluttered.body.normals[v] - rest.normals[v]);
        }
        rest.blendShapes.push_back(std::move(fin));
    }
    return model;
}

} // namespace content
