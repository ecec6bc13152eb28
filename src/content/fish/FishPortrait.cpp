/*
 * Renders a still side view of one fish on the CPU into an RGBA image, with an orthographic view
 * from +x. The model is taken at full detail in its rest pose, scaled by its kind, and its
 * viewer-facing triangles are gathered from all nodes into one list. That list is fitted to the
 * picture, sorted from far to near and rasterised twice into a colour and a depth buffer, first
 * for opaque texels, then for translucent ones. Both buffers are larger than the result by the
 * supersampling factor, and a final averaging step shrinks the colours to the requested size.
 */
#include "content/fish/FishPortrait.h"

#include "content/fish/FishCatalogue.h"
#include "content/fish/FishMaterial.h"
#include "content/fish/FishModel.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

namespace content {
namespace {

// Holds scaled model units at first; x and y become pixels only once the bounds of the whole fish
// are known, while z keeps its units.
struct Corner {
    glm::vec3 screen; ///< x, y in pixels; z is the depth toward the viewer
    glm::vec2 uv;
};

// Shaded flat with one face normal. `depth` is the mean of the corners' z and serves only for
// sorting; visibility is tested per pixel.
struct Triangle {
    Corner c[3];
    glm::vec3 normal;
    float depth;
};

// Bilinear lookup, clamped at the borders. The half-texel shift puts texel centres on whole
// numbers: at width 4, u = 0.5 gives x = 1.5, an even mix of texels 1 and 2, while u = 0 gives
// -0.5, which clamps to texel 0 alone. The image must have at least one texel.
glm::vec4 Sample(const engine::Image& image, glm::vec2 uv) {
    float x = std::clamp(uv.x, 0.0f, 1.0f) * static_cast<float>(image.width) - 0.5f;
    float y = std::clamp(uv.y, 0.0f, 1.0f) * static_cast<float>(image.height) - 0.5f;
    int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, image.width - 1);
    int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, image.height - 1);
    int x1 = std::min(x0 + 1, image.width - 1);
    int y1 = std::min(y0 + 1, image.height - 1);
    float fx = std::clamp(x - static_cast<float>(x0), 0.0f, 1.0f);
    float fy = std::clamp(y - static_cast<float>(y0), 0.0f, 1.0f);
    auto at = [&](int px, int py) {
        const std::uint8_t* p = &image.rgba[(static_cast<size_t>(py) * image.width + px) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    };
    return glm::mix(glm::mix(at(x0, y0), at(x1, y0), fx), glm::mix(at(x0, y1), at(x1, y1), fx), fy);
}

// Takes and returns colour not multiplied by alpha, hence the division by the combined alpha.
// Half-opaque paint over a half-opaque pixel gives alpha 0.75, with the colours weighted 2/3 new
// to 1/3 old.
glm::vec4 Over(glm::vec4 dst, glm::vec3 colour, float alpha) {
    float a = alpha + dst.a * (1.0f - alpha);
    if (a <= 0.0f) {
        return glm::vec4(0.0f);
    }
    return {(colour * alpha + glm::vec3(dst) * dst.a * (1.0f - alpha)) / a, a};
}

} // namespace

engine::Image DrawFishPortrait(int id, const PortraitSettings& settings) {
    const FishKind& kind = KindOf(id);
    FishModel model = BuildFishModel(kind.shape);
    FishMaterial material = MakeFishMaterial(id);

    // Seen from the right (+x) side: screen right is the fish's forward (+z), screen up is +y.
    std::vector<Triangle> triangles;
    glm::vec2 lo(1e9f);
    glm::vec2 hi(-1e9f);
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const engine::MeshData& mesh = model.nodes[n].mesh;
        // The scale is applied last, so it stretches the offsets between nodes along with the
        // meshes.
        glm::mat4 m =
            glm::scale(glm::mat4(1.0f), glm::vec3(kind.scale)) * model.NodeMatrix(static_cast<int>(n));
        std::vector<glm::vec3> world;
        for (const glm::vec3& p : mesh.positions) {
            world.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
            lo = glm::min(lo, glm::vec2(world.back().z, world.back().y));
            hi = glm::max(hi, glm::vec2(world.back().z, world.back().y));
        }
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Triangle t{};
            glm::vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                std::uint32_t v = mesh.indices[i + static_cast<size_t>(k)];
                p[k] = world[v];
                t.c[k].screen = {p[k].z, p[k].y, p[k].x};
                t.c[k].uv = mesh.uvs[v];
            }
            glm::vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]);
            float length = glm::length(face);
            // The winding makes the cross product point outward, so a positive x faces the viewer.
            // The length test also keeps the division below away from zero.
            if (length < 1e-14f || face.x <= 0.0f) {
                continue; // degenerate, or facing away from the viewer
            }
            t.normal = face / length;
            t.depth = (p[0].x + p[1].x + p[2].x) / 3.0f;
            triangles.push_back(t);
        }
    }

    int ss = std::max(1, settings.supersampling);
    int w = settings.width * ss;
    int h = settings.height * ss;
    glm::vec2 centre = 0.5f * (lo + hi);
    // Without a given width, the view fits the fish plus 15 percent, with its height converted to
    // a width through the aspect ratio. A fish 2 long and 1 tall in a 400 by 100 picture needs
    // max(2, 4) * 1.15 = 4.6 units across, so its height takes about 87 of the 100 pixels.
    float across =
        settings.worldWidth > 0.0f
            ? settings.worldWidth
            : 1.15f * std::max(hi.x - lo.x, (hi.y - lo.y) * static_cast<float>(w) / static_cast<float>(h));
    float pixels = static_cast<float>(w) / across;
    for (Triangle& t : triangles) {
        for (Corner& c : t.c) {
            c.screen.x = (c.screen.x - centre.x) * pixels + 0.5f * static_cast<float>(w);
            // Flipped because image rows run downward while model y runs up.
            c.screen.y = 0.5f * static_cast<float>(h) - (c.screen.y - centre.y) * pixels;
        }
    }
    // Translucent parts are blended far to near after the opaque ones.
    std::stable_sort(triangles.begin(), triangles.end(),
                     [](const Triangle& a, const Triangle& b) { return a.depth < b.depth; });

    std::vector<glm::vec4> colour(static_cast<size_t>(w) * h, settings.background);
    // Greater z is nearer, so the buffer starts at a very distant negative value.
    std::vector<float> depth(static_cast<size_t>(w) * h, -1e9f);
    const glm::vec3 light = glm::normalize(glm::vec3(0.6f, 0.75f, 0.25f));
    // With a parallel view the direction to the viewer is +x everywhere, so one half vector serves
    // every triangle.
    const glm::vec3 half = glm::normalize(light + glm::vec3(1.0f, 0.0f, 0.0f));
    // The split is made per texel, so one triangle can contribute to both passes. Opaque depths
    // must be complete before blending starts, or fins hidden behind the body would show.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Triangle& t : triangles) {
            float diffuse = 0.5f + 0.5f * std::max(0.0f, glm::dot(t.normal, light));
            glm::vec3 highlight =
                material.specular * std::pow(std::max(0.0f, glm::dot(t.normal, half)), material.shininess);
            // Zero on faces turned straight to the viewer and strongest at the outline: a normal x
            // of 0.5 gives 0.125 of the full strength.
            glm::vec3 rim = material.rim * material.rimStrength * std::pow(1.0f - std::abs(t.normal.x), 3.0f);
            glm::vec3 a = t.c[0].screen;
            glm::vec3 b = t.c[1].screen;
            glm::vec3 c = t.c[2].screen;
            float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (std::abs(area) < 1e-9f) {
                continue;
            }
            int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    float px = static_cast<float>(x) + 0.5f;
                    float py = static_cast<float>(y) + 0.5f;
                    // Barycentric weights. Dividing by the signed area makes them positive inside
                    // for either winding on screen.
                    float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                    float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                    float w2 = 1.0f - w0 - w1;
                    if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
                        continue;
                    }
                    size_t i = static_cast<size_t>(y) * w + x;
                    float z = w0 * a.z + w1 * b.z + w2 * c.z;
                    if (z < depth[i]) {
                        continue;
                    }
                    glm::vec4 texel =
                        Sample(material.albedo, w0 * t.c[0].uv + w1 * t.c[1].uv + w2 * t.c[2].uv);
                    bool opaque = texel.a >= 0.9f;
                    if (opaque != (pass == 0)) {
                        continue;
                    }
                    glm::vec3 lit = glm::vec3(texel) * diffuse + highlight + rim;
                    if (opaque) {
                        // Blends with the background instead of the current pixel, so a farther
                        // surface drawn earlier cannot show through a texel whose alpha is
                        // slightly below 1.
                        colour[i] = Over(settings.background, lit, texel.a);
                        depth[i] = z;
                    } else {
                        // Depth stays unwritten here; the far-to-near order of the triangles alone
                        // layers the translucent surfaces.
                        colour[i] = Over(colour[i], lit, texel.a);
                    }
                }
            }
        }
    }

    engine::Image image{settings.width, settings.height,
                        std::vector<std::uint8_t>(static_cast<size_t>(settings.width) * settings.height * 4)};
    for (int y = 0; y < settings.height; ++y) {
        for (int x = 0; x < settings.width; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    glm::vec4 c = colour[static_cast<size_t>(y * ss + sy) * w + (x * ss + sx)];
                    // Weighting by alpha keeps clear samples from tinting the edges. One opaque
                    // red sample among four, the others fully clear, yields pure red at alpha
                    // 0.25, stored as 64.
                    sum += glm::vec4(glm::vec3(c) * c.a, c.a);
                }
            }
            sum /= static_cast<float>(ss * ss);
            glm::vec3 rgb = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
            std::uint8_t* p = &image.rgba[(static_cast<size_t>(y) * settings.width + x) * 4];
            for (int k = 0; k < 3; ++k) {
                // Highlight and rim can push a colour above 1, so it is clamped before the cast to
                // a byte.
                p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[k], 0.0f, 1.0f) * 255.0f));
            }
            p[3] = static_cast<std::uint8_t>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
        }
    }
    return image;
}

} // namespace content
