/*
 * Every painter computes each texel's colour from its coordinates and writes it to a canvas of its
 * own, which becomes the returned image. Nothing is shared between calls and all noise seeds are
 * fixed, so the same size gives the same picture. The tiling pictures hand the noise a period
 * equal to the number of noise cells across the picture; the sprites measure from texel centres
 * and fade by distance instead. Order matters in two places: the sand must be laid before its
 * pebbles, and the ripple heights must be complete before their slopes are taken.
 */
#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"
#include "content/scenery/Scenery.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

// The small scenery pictures: sand floor, light shaft, ripple normal map, bubble.

namespace content {

engine::Image PaintSandFloor(int size) {
    Canvas canvas(size, size);
    const int period = 6;
    // Column `size` would land on u = 6, exactly one period, where the noise starts over. At 512
    // one cell is about 85 texels wide.
    const float cell = static_cast<float>(period) / static_cast<float>(size);
    // Grains a few texels wide: the floor is seen far off at a slant, and single-texel grain would
    // sparkle there.
    const int grainPeriod = size / 3;
    // The integer period keeps the wrap exact: at 512 it is 170, so a grain cell is about 3.01
    // texels and x = 512 gives gx = 170.
    const float grainCell = static_cast<float>(grainPeriod) / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) * cell;
            const float v = static_cast<float>(y) * cell;
            // Every layer repeats on the picture's edge, so the floor tiles without seams.
            const float dunes = Fbm(u, v, 11u, 3, period);
            const float gx = static_cast<float>(x) * grainCell;
            const float gy = static_cast<float>(y) * grainCell;
            const float grain = Fbm(gx, gy, 12u, 2, grainPeriod, 0.6f);
            // Doubling the coordinates requires doubling the period too; with either changed alone
            // the specks would break at the tile's edge.
            const float speck = ValueNoise(gx * 2.0f, gy * 2.0f, 14u, grainPeriod * 2);
            glm::vec3 c = glm::mix(Hex(0xc4ae8a), Hex(0xeadcbc), dunes);
            // Low ripples left by the current, whole waves per tile, bent by the dunes; each lit on
            // its far slope.
            const float ripple = std::sin(6.2831853f * (v + 1.5f * dunes));
            // The ripple swings from -1 to 1, so its factor stays between 0.93 and 1.01: it
            // darkens troughs more than it lifts crests.
            c *= (0.9f + 0.2f * grain) * (0.97f + 0.04f * ripple);
            // Scattered dark and light grains.
            c = glm::mix(c, Hex(0x7a6a58), 0.5f * glm::smoothstep(0.8f, 0.9f, speck));
            canvas.at(x, y) = glm::vec4(c, 1.0f);
        }
    }
    // Pebbles, each painted at its wrapped copies too, with a soft shadow on the side away from the light.
    const float s = static_cast<float>(size);
    const glm::vec3 tones[] = {Hex(0x9a8c7a), Hex(0x6e6a66), Hex(0xb8a88e), Hex(0x8a7a6a), Hex(0x5e5450)};
    const int pebbles = 34;
    // The second hash argument separates a pebble's properties, so a new property needs a number
    // not used here. Later pebbles are painted over earlier ones.
    for (int i = 0; i < pebbles; ++i) {
        const glm::vec2 centre(Hash01(i, 1, 15u) * s, Hash01(i, 2, 15u) * s);
        // Multiplying two hashes favours small stones: with both at 0.5 only a quarter of the
        // range is added, giving r = 0.01 * s, or about 5 pixels at 512.
        const float r = s * (0.006f + 0.016f * Hash01(i, 3, 15u) * Hash01(i, 4, 15u));
        const glm::vec2 radius(r * (1.0f + 0.5f * Hash01(i, 5, 15u)), r);
        const float angle = 3.14159f * Hash01(i, 6, 15u);
        const glm::vec3 tone = tones[static_cast<size_t>(i) % std::size(tones)];
        for (float ox : {-s, 0.0f, s}) {
            for (float oy : {-s, 0.0f, s}) {
                const glm::vec2 at = centre + glm::vec2(ox, oy);
                // Drops copies lying more than 2r off the picture. At size 512, a pebble at x = 5
                // with r = 8 keeps its copy at x = 517, since 517 - 16 is below 512, while the one
                // at x = -507 is skipped.
                if (at.x + 2.0f * r < 0.0f || at.y + 2.0f * r < 0.0f || at.x - 2.0f * r > s ||
                    at.y - 2.0f * r > s) {
                    continue;
                }
                // The shadow goes first so that the pebble covers most of it; being 15% larger and
                // shifted toward greater x and y, it shows on that side.
                canvas.FillBody({.centre = at + glm::vec2(0.3f, 0.35f) * r,
                                 .radius = radius * 1.15f,
                                 .angle = angle,
                                 .colour = Hex(0x4a3e30),
                                 .alpha = 0.35f,
                                 .softness = r * 0.6f,
                                 .relief = 0.0f});
                canvas.FillBody({.centre = at,
                                 .radius = radius,
                                 .angle = angle,
                                 .colour = tone,
                                 .softness = 1.2f,
                                 .relief = 0.45f});
            }
        }
    }
    return canvas.ToImage();
}

// Uses the same wrapping scheme as the sand, with 3 coarse cells per side. Alpha is built from a
// constant base, a broad glow and the thin net.
engine::Image PaintSurfaceShimmer(int size) {
    Canvas canvas(size, size);
    const int period = 3;
    const float cell = static_cast<float>(period) / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) * cell;
            const float v = static_cast<float>(y) * cell;
            // The creases of folded noise make the net of light a rippling surface throws.
            const float ridge = 1.0f - std::abs(2.0f * Fbm(u, v, 41u, 3, period, 0.45f) - 1.0f);
            const float glow = Fbm(u, v, 42u, 2, period);
            // The high power thins the creases into lines: a ridge of 0.9 keeps 0.53, while 0.5
            // falls to about 0.016.
            const float net = std::pow(ridge, 6.0f);
            // The three weights add up to 1, so full glow on a full crease just reaches opaque,
            // and the 0.3 base shows between the lines.
            const float alpha = 0.3f + 0.15f * glow + 0.55f * net;
            canvas.at(x, y) = glm::vec4(glm::mix(glm::vec3(0.78f, 0.92f, 0.96f), glm::vec3(1.0f), net),
                                        std::clamp(alpha, 0.0f, 1.0f));
        }
    }
    return canvas.ToImage();
}

engine::Image PaintSunShaft(int width, int height) {
    Canvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        // Sampling at texel centres keeps the shaft symmetric about u = 0.5 for both even and odd
        // widths.
        float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            // The shaft widens downward; faint streaks inside keep it from looking like a gradient.
            float half = 0.22f + 0.2f * v;
            // Distance from the axis in units of the half width, which grows from 0.22 at the top
            // to 0.42 at the bottom. At across = 1 the body below has dropped to about 0.08.
            float across = std::abs(u - 0.5f) / half;
            float body = std::exp(-across * across * 2.5f);
            // Fourteen noise cells across but only 1.5 down stretch the noise into long vertical
            // streaks. No period is passed, as this picture is not meant to tile.
            float streaks = 0.75f + 0.25f * ValueNoise(u * 14.0f, v * 1.5f, 21u);
            // Rises over the top 8%, holds full strength until v = 0.35, then dies away to zero at
            // the bottom; at v = 0.675 it is one half. The short rise avoids a hard upper edge.
            float fade = glm::smoothstep(0.0f, 0.08f, v) * (1.0f - glm::smoothstep(0.35f, 1.0f, v));
            canvas.at(x, y) =
                glm::vec4(1.0f, 0.98f, 0.9f, std::clamp(body * streaks * fade * 0.8f, 0.0f, 1.0f));
        }
    }
    return canvas.ToImage();
}

engine::Image PaintDistortionNormalMap(int size) {
    const int period = 4;
    float cell = static_cast<float>(period) / static_cast<float>(size);
    auto height = [&](int x, int y) {
        int wx = (x % size + size) % size;
        int wy = (y % size + size) % size;
        return Fbm(static_cast<float>(wx) * cell, static_cast<float>(wy) * cell, 31u, 3, period, 0.45f);
    };
    // Heights are stored first so that each slope needs four lookups rather than four noise
    // evaluations.
    std::vector<float> field(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            field[static_cast<size_t>(y) * size + x] = height(x, y);
        }
    }
    // Adding `size` before the second remainder matters because % keeps the sign in C++: with size
    // 256, -1 % 256 is -1, and -1 + 256 gives column 255.
    auto at = [&](int x, int y) {
        return field[static_cast<size_t>((y % size + size) % size) * size + (x % size + size) % size];
    };
    Canvas canvas(size, size);
    // Slopes per pixel shrink as the map grows; scaling keeps the ripples equally gentle at any size.
    const float strength = 6.0f * static_cast<float>(size) / 256.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Central differences that wrap around, so the right edge's slope matches the left's.
            float dx = (at(x + 1, y) - at(x - 1, y)) * strength;
            float dy = (at(x, y + 1) - at(x, y - 1)) * strength;
            // The normal leans against the slope, and z = 1 keeps the vector from having zero
            // length. At size 256 a height difference of 0.05 along x gives dx = 0.3 and n of
            // about (-0.29, 0, 0.96), stored as (0.36, 0.5, 0.98); flat water stores (0.5, 0.5,
            // 1).
            glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1.0f));
            canvas.at(x, y) = glm::vec4(n * 0.5f + 0.5f, 1.0f);
        }
    }
    return canvas.ToImage();
}

engine::Image PaintBubble(int size) {
    Canvas canvas(size, size);
    // Leaves 1.5 pixels around the rim so that its fade ends before the picture's border; at size
    // 64 the radius is 30.5.
    float r = 0.5f * static_cast<float>(size) - 1.5f;
    float c = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = (static_cast<float>(x) + 0.5f - c) / r;
            float dy = (static_cast<float>(y) + 0.5f - c) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            float inside = 1.0f - glm::smoothstep(0.96f, 1.0f, d);
            // Climbs toward the rim and is cut off by `inside` just beyond it; squaring it in the
            // alpha narrows the band further.
            float ring = glm::smoothstep(0.6f, 0.97f, d) * inside;
            // A round highlight off centre, toward smaller x and y. It falls to about 0.05 at 0.32
            // radii from its own middle.
            float glint = std::exp(-((dx + 0.35f) * (dx + 0.35f) + (dy + 0.4f) * (dy + 0.4f)) * 30.0f);
            // The centre keeps only the 0.08 film, and the rim peaks near 0.63 away from the
            // highlight. The clamp is needed where the terms overlap.
            float alpha = std::clamp(0.08f * inside + 0.55f * ring * ring + 0.9f * glint, 0.0f, 1.0f);
            canvas.at(x, y) =
                glm::vec4(glm::mix(glm::vec3(0.8f, 0.92f, 1.0f), glm::vec3(1.0f), glint), alpha);
        }
    }
    return canvas.ToImage();
}

engine::Image PaintSoftShadow(int size) {
    Canvas canvas(size, size);
    const float c = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - c) / c;
            const float dy = (static_cast<float>(y) + 0.5f - c) / c;
            // Reaches zero at the middle of each side, and the corners, being farther out, stay at
            // zero. Squaring tightens the dark core: halfway out alpha is 0.25 rather than 0.5.
            const float falloff = 1.0f - glm::smoothstep(0.0f, 1.0f, std::sqrt(dx * dx + dy * dy));
            canvas.at(x, y) = glm::vec4(0.0f, 0.0f, 0.0f, falloff * falloff);
        }
    }
    return canvas.ToImage();
}

} // namespace content
