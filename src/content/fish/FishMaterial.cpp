/*
 * Paints the texture of one fish type pixel by pixel and derives its material values from the same
 * paint function. MakeFishMaterial turns a pixel into a Texel: SideTexel does so for the side view
 * in the upper rows, while the rows below hold flat strips for paired fins and limbs. The species
 * function then picks colour and opacity from that Texel, and FinDetail or Detail plus PaintEye
 * add what species have in common. The paint functions keep no state, so a Texel has to be filled
 * in completely, noise included, before it is painted.
 */
#include "content/fish/FishMaterial.h"

#include "content/fish/FishModel.h"
#include "content/fish/FishShape.h"
#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <optional>

// Every type's pattern as a paint function of body coordinates (t from the tail's base to the snout,
// s from the belly to the back) and fin coordinates (out from base to edge, across along the base).
// Index: the helpers, then one function per fish type id in id order, then the table; after it the side
// view's map of body and fins, the passes every fish shares (fin rays, scales, gill, countershading, eyes)
// and MakeFishMaterial.

namespace content {
namespace {

using glm::vec3;
using glm::vec4;

// Body is what a Texel starts as and what SideTexel leaves inside the outline. Limb occurs in the
// lower strip of the texture alone.
enum class Region { Body, Dorsal, Adipose, Anal, Caudal, Pectoral, Pelvic, Limb };

struct Texel {
    Region region = Region::Body;
    float t = 0.0f;      ///< along the body, 0 tail base to 1 snout (beyond on fins)
    float s = 0.0f;      ///< 0 belly to 1 back
    float out = 0.0f;    ///< fins: 0 at the base, 1 at the edge
    float across = 0.0f; ///< fins: 0 front (caudal: top) to 1 rear (bottom)
    glm::vec2 p{0.0f};   ///< side-view position (z, y), body lengths
    float noise = 0.0f;  ///< 0..1 mottling
    // Limbs count as body here, so a paint function that tests fin() first gives them its body
    // pattern, and MakeFishMaterial draws no fin rays on them.
    [[nodiscard]] bool fin() const { return region != Region::Body && region != Region::Limb; }
};

float Smooth(float a, float b, float x) {
    return glm::smoothstep(a, b, x);
}

/// 1 inside [lo, hi], fading over `soft` on both sides.
float Band(float x, float lo, float hi, float soft = 0.03f) {
    // Each side is half faded exactly at its limit: Band(x, 0.52, 0.66, 0.025) is 0 up to 0.495,
    // 0.5 at 0.52 and 1 from 0.545 to 0.635. A limit far outside the coordinate's range, such as
    // -1 or 1.5, leaves that side open.
    return Smooth(lo - soft, lo + soft, x) * (1.0f - Smooth(hi - soft, hi + soft, x));
}

// Two blends in a row: pure belly up to s 0.08, pure flank from 0.42 to 0.6, pure back from 0.95.
// At s 0.25 the first blend is halfway, which gives equal parts of belly and flank.
vec3 Shade(float s, vec3 belly, vec3 flank, vec3 back) {
    vec3 c = glm::mix(belly, flank, Smooth(0.08f, 0.42f, s));
    return glm::mix(c, back, Smooth(0.6f, 0.95f, s));
}

/// Ellipse mask at (z, y) with radii (rz, ry), soft edge.
float Blot(glm::vec2 p, glm::vec2 centre, glm::vec2 radius, float soft = 0.15f) {
    // Dividing by the radii turns the ellipse into a unit circle, so `soft` is a share of the
    // radius and not a length. With 0.15 the mask is 1 up to 0.85 of the radius, 0.5 on the
    // ellipse itself and 0 from 1.15.
    float d = glm::length((p - centre) / radius);
    return 1.0f - Smooth(1.0f - soft, 1.0f + soft, d);
}

/// Jittered dots on a grid of `cell` body lengths: 1 on a dot of `radius`.
float Dots(glm::vec2 p, float cell, float radius, std::uint32_t seed) {
    glm::vec2 q = p / cell;
    // Floor instead of a plain cast, because the side view has negative coordinates and truncation
    // would merge the two cells around zero.
    int cx = static_cast<int>(std::floor(q.x));
    int cy = static_cast<int>(std::floor(q.y));
    float best = 1e9f;
    // A dot can reach over its cell's border, so the eight neighbours are searched too. With a
    // cell of 0.045 and a radius of 0.016 a dot spans 0.36 cells to each side, and a centre at 0.2
    // reaches 0.16 into the next cell.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The jitter depends on the cell and the seed alone, so every pixel that looks at a
            // cell finds the same centre. The shifted seed gives y a hash of its own; with the
            // same one the centres would line up on diagonals.
            glm::vec2 centre(static_cast<float>(cx + dx) + 0.2f + 0.6f * Hash01(cx + dx, cy + dy, seed),
                             static_cast<float>(cy + dy) + 0.2f + 0.6f * Hash01(cx + dx, cy + dy, seed + 7u));
            best = std::min(best, glm::length(q - centre) * cell);
        }
    }
    return 1.0f - Smooth(radius * 0.7f, radius, best);
}

vec4 Fin(vec3 colour, float opacity) {
    return {colour, opacity};
}

vec4 Body(vec3 colour, float opacity = 1.0f) {
    return {colour, opacity};
}

// The clamp lets callers pass sums of masks, as CrystalRed and GalaxyRasbora do, without shooting
// past `colour`.
vec3 Over(vec3 base, vec3 colour, float amount) {
    return glm::mix(base, colour, std::clamp(amount, 0.0f, 1.0f));
}

// An iridescent stripe: a bright core in a deeper edge.
vec3 Stripe(vec3 base, float mask, vec3 edge, vec3 core, float coreMask) {
    // The core is multiplied by the outer mask, so it fades out together with the stripe's ends,
    // and it covers at most 60 percent of the edge colour.
    return Over(Over(base, edge, mask), core, mask * coreMask * 0.6f);
}

// Shared by the neon types, which differ in colours and in where the marks end. `stripeFrom` is
// the stripe's tail end, `redTo` the red's front end at height `redTop`; the red is open toward
// the tail and the belly. The stripe goes on last because the soft upper edge of the red can run
// into it: for NeonTetra the red fades out at s 0.54 while the stripe begins to show at 0.495.
vec4 NeonLike(const Texel& x, vec3 stripe, float stripeFrom, float redTo, float redTop, vec3 red, vec3 belly,
              vec3 flank, vec3 back) {
    if (x.fin()) {
        return Fin(vec3(0.95f), 0.22f);
    }
    vec3 c = Shade(x.s, belly, flank, back);
    // The red's front edge slants forward toward the belly, as on the living fish.
    float redEnd = redTo + 0.08f * (redTop - x.s);
    // With NeonTetra's values (`redTo` 0.5, `redTop` 0.48) the red ends at t 0.5 along its upper
    // edge and at about 0.54 on the belly line.
    c = Over(c, red, Band(x.s, -1.0f, redTop, 0.06f) * Band(x.t, -1.0f, redEnd, 0.05f));
    float stripeMask = Band(x.s, 0.52f, 0.66f, 0.025f) * Band(x.t, stripeFrom, 0.9f, 0.03f);
    return Body(Stripe(c, stripeMask, stripe, vec3(0.55f, 0.95f, 1.0f), Band(x.s, 0.56f, 0.62f, 0.02f)));
}

vec4 NeonTetra(const Texel& x) {
    return NeonLike(x, Hex(0x1aa8ee), 0.22f, 0.5f, 0.48f, Hex(0xd81e2a), Hex(0xeee8e0), Hex(0xb5a47c),
                    Hex(0x5b4d30));
}

// The red runs on to t 0.9 here, against 0.5 in NeonTetra, and the stripe starts nearer the tail.
vec4 CardinalTetra(const Texel& x) {
    return NeonLike(x, Hex(0x1a9ef0), 0.1f, 0.9f, 0.5f, Hex(0xdc1a26), Hex(0xeee8e0), Hex(0xa89870),
                    Hex(0x4e4028));
}

vec4 GlowLight(const Texel& x) {
    // The coloured fin parts have to be tested before the general fin() case, which would
    // otherwise catch them. The same order holds in the other paint functions that single out a
    // region.
    if (x.region == Region::Dorsal && x.out > 0.35f && x.across < 0.6f) {
        return {Hex(0xff5a28), 0.75f};
    }
    if ((x.region == Region::Anal || x.region == Region::Pelvic) && x.out > 0.7f) {
        return {Hex(0xfafafa), 0.7f};
    }
    if (x.fin()) {
        return Fin(Hex(0xf4e8da), 0.22f);
    }
    vec3 c = Shade(x.s, Hex(0xf2e6da), Hex(0xd6c6b2), Hex(0x9c8e78));
    float line = Band(x.s, 0.5f, 0.58f, 0.02f) * Band(x.t, 0.06f, 1.02f, 0.03f);
    return Body(Stripe(c, line, Hex(0xff5020), Hex(0xffb070), 1.0f), 0.92f);
}

vec4 GreenNeon(const Texel& x) {
    return NeonLike(x, Hex(0x22c8c0), 0.02f, 0.36f, 0.4f, Hex(0xc8303a), Hex(0xe8e8e0), Hex(0x90987a),
                    Hex(0x3e4a36));
}

vec4 AlbinoNeon(const Texel& x) {
    return NeonLike(x, Hex(0xb8e4ee), 0.22f, 0.5f, 0.48f, Hex(0xe86070), Hex(0xfaf0ec), Hex(0xf0dcd4),
                    Hex(0xe2c4bc));
}

vec4 Espei(const Texel& x) {
    if (x.fin()) {
        return Fin(Hex(0xf0a060), x.region == Region::Caudal ? 0.4f : 0.32f);
    }
    vec3 c = Shade(x.s, Hex(0xf4e0cc), Hex(0xeb904c), Hex(0xa0603a));
    // The black "lamb chop" wedge: pointed at the tail, deepest under the dorsal fin.
    float w = std::clamp((x.t - 0.12f) / 0.46f, 0.0f, 1.0f);
    // The upper edge stays at s 0.64 while the lower one drops with `w`: 0.62 at t 0.12, 0.42 at t
    // 0.35 and 0.22 from t 0.58 on.
    float wedge = Band(x.t, 0.12f, 0.6f, 0.02f) * Band(x.s, 0.62f - 0.4f * w, 0.64f, 0.025f);
    return Body(Over(c, Hex(0x1c1410), 0.92f * wedge));
}

vec4 EyespotRasbora(const Texel& x) {
    if (x.region == Region::Dorsal) {
        // The black eyespot sits high on the fin in a thin pale ring; the fin around it stays clear.
        float spot = Blot({x.across, x.out}, {0.5f, 0.62f}, {0.28f, 0.2f});
        // The wider ellipse minus the spot leaves a ring. In the middle both masks are 1, so the
        // ring vanishes and the opacity is 0.35 + 0.55 = 0.9. The ellipses lie in fin coordinates
        // and therefore follow the fin's shape.
        float ring = std::max(0.0f, Blot({x.across, x.out}, {0.5f, 0.62f}, {0.36f, 0.27f}) - spot);
        return {Over(Over(Hex(0xf0c8a0), Hex(0xfff4d0), ring), Hex(0x101010), spot),
                0.35f + 0.55f * spot + 0.3f * ring};
    }
    if (x.fin()) {
        return Fin(Hex(0xf0b090), 0.28f);
    }
    vec3 c = Shade(x.s, Hex(0xe8ece6), Hex(0xc8d0c6), Hex(0x8c9888));
    c = Over(c, Hex(0x505850), 0.5f * Band(x.s, 0.47f, 0.53f, 0.02f) * Band(x.t, 0.04f, 0.82f));
    return Body(c, 0.9f);
}

vec4 Kubotai(const Texel& x) {
    if (x.fin()) {
        return Fin(Hex(0xe4f080), 0.25f);
    }
    vec3 c = Shade(x.s, Hex(0xecf2c8), Hex(0x9ed858), Hex(0x6a9a3a));
    c = Over(c, Hex(0xd0ff70), 0.5f * Band(x.s, 0.45f, 0.62f, 0.04f));
    return Body(c, 0.88f);
}

vec4 GalaxyRasbora(const Texel& x) {
    if (x.region == Region::Dorsal || x.region == Region::Anal) {
        float black = Band(x.out, 0.25f, 0.42f, 0.04f) + Band(x.out, 0.7f, 0.86f, 0.04f);
        return {Over(Hex(0xe8582a), Hex(0x141414), black), 0.75f - 0.35f * Smooth(0.86f, 1.0f, x.out)};
    }
    if (x.region == Region::Caudal) {
        // 0 in the middle of the tail fin and 1 at its top and bottom edges, so one set of bands
        // paints both lobes alike. The red's limit of 1.2 keeps it solid up to the edge.
        float lobe = std::abs(x.across - 0.5f) * 2.0f;
        float black = Band(lobe, 0.55f, 0.75f, 0.05f);
        float red = Band(lobe, 0.75f, 1.2f, 0.05f);
        return {Over(Over(Hex(0x6a7080), Hex(0x141414), black), Hex(0xe8502a), red),
                0.35f + 0.45f * (black + red)};
    }
    if (x.fin()) {
        return Fin(Hex(0xe87040), 0.3f);
    }
    vec3 c = Shade(x.s, Hex(0xd8702e), Hex(0x3e4c60), Hex(0x283242));
    // The two bands keep the pearls off the belly, the tail base and the head.
    float pearls = Dots(x.p, 0.045f, 0.016f, 81u) * Band(x.s, 0.16f, 0.95f, 0.05f) * Band(x.t, 0.06f, 0.84f);
    return Body(Over(c, Hex(0xf4e6b4), pearls));
}

// Later layers cover earlier ones: spangles, then the red edge, then the black front of the dorsal
// fin, which is solid up to `across` 0.1 and gone at 0.24. The dots use fin coordinates, so their
// size scales with the fin.
vec4 RamFin(const Texel& x, vec3 colour, vec3 spangle) {
    float spots = Dots({x.across * 1.5f, x.out}, 0.12f, 0.035f, 93u);
    vec3 c = Over(colour, spangle, spots);
    c = Over(c, Hex(0xff3c3c), Smooth(0.8f, 0.9f, x.out));
    if (x.region == Region::Dorsal) {
        c = Over(c, Hex(0x141414), 0.95f * (1.0f - Smooth(0.1f, 0.24f, x.across)));
    }
    return {c, 0.55f};
}

vec4 GermanBlueRam(const Texel& x) {
    if (x.fin()) {
        return RamFin(x, Hex(0xe8c870), Hex(0x50b8ff));
    }
    vec3 c = Shade(x.s, Hex(0xf6dcb0), Hex(0xd6c890), Hex(0x96987a));
    c = Over(c, Hex(0xf2a630), Smooth(0.68f, 0.8f, x.t));
    // Blots are placed in side-view positions, where x is t - 0.5: this one is centred at t 0.6
    // and the dark flank spot below, at x 0.02, lies at t 0.52. The bar through the eye comes last
    // so that no spangle shows on it; PaintEye later draws the eye over it.
    c = Over(c, Hex(0xe2542e), 0.9f * Blot(x.p, {0.1f, -0.13f}, {0.2f, 0.1f}, 0.4f));
    float spangles = Dots(x.p, 0.04f, 0.012f, 44u) * Band(x.t, 0.04f, 0.72f, 0.04f);
    c = Over(c, Hex(0x48b4ff), spangles);
    c = Over(c, Hex(0x1a1a1a), 0.8f * Blot(x.p, {0.02f, 0.1f}, {0.045f, 0.05f}));
    c = Over(c, Hex(0x181818), Band(x.t, 0.81f, 0.88f, 0.015f) * Band(x.s, 0.3f, 1.1f, 0.05f));
    return Body(c);
}

vec4 ElectricBlueRam(const Texel& x) {
    if (x.fin()) {
        return RamFin(x, Hex(0x3a70e0), Hex(0x9ae0ff));
    }
    vec3 c = Shade(x.s, Hex(0x6a9ae0), Hex(0x2268e4), Hex(0x2a48b0));
    c = Over(c, Hex(0xf0a030), Smooth(0.8f, 0.92f, x.t) * Band(x.s, -1.0f, 0.7f, 0.1f));
    c = Over(c, Hex(0x90dcff), Dots(x.p, 0.035f, 0.01f, 45u));
    c = Over(c, Hex(0x102060), 0.6f * Band(x.t, 0.81f, 0.88f, 0.015f) * Band(x.s, 0.3f, 1.1f, 0.05f));
    return Body(c);
}

// The speckles go on before the fin test, so body, fins and legs share them. Fins take 80 percent
// of the opacity, for example 0.76 for RedCherry's 0.95.
vec4 ShrimpColour(const Texel& x, vec3 belly, vec3 flank, vec3 back, vec3 speckle, float opacity) {
    vec3 c = Shade(x.s, belly, flank, back);
    c = Over(c, speckle, 0.6f * Dots(x.p, 0.03f, 0.009f, 12u));
    if (x.fin()) {
        return {c, opacity * 0.8f};
    }
    return Body(c, opacity);
}

vec4 WildCherry(const Texel& x) {
    vec4 c = ShrimpColour(x, Hex(0xb0a080), Hex(0x847050), Hex(0x5c4a30), Hex(0x6a2a1c), 0.72f);
    // The noise is filled in for the side view alone; paired fins and limbs keep 0 and stay free
    // of this mottling.
    return {Over(vec3(c), Hex(0x3a2818), 0.5f * Smooth(0.55f, 0.8f, x.noise)), c.a};
}

vec4 RedCherry(const Texel& x) {
    return ShrimpColour(x, Hex(0xe23444), Hex(0xc8141e), Hex(0x9c0c16), Hex(0x700810), 0.95f);
}

vec4 YellowCherry(const Texel& x) {
    return ShrimpColour(x, Hex(0xf8e060), Hex(0xf0c420), Hex(0xd8a410), Hex(0xc08000), 0.94f);
}

vec4 BlueVelvet(const Texel& x) {
    return ShrimpColour(x, Hex(0x3456c8), Hex(0x1c3aa8), Hex(0x0c2070), Hex(0x081440), 0.94f);
}

vec4 CrystalRed(const Texel& x) {
    // Bands from the head: red, white, red, white, red tail.
    float red =
        Band(x.t, 0.72f, 1.5f, 0.02f) + Band(x.t, 0.38f, 0.55f, 0.02f) + Band(x.t, -1.0f, 0.22f, 0.02f);
    vec3 c = Over(Hex(0xfaf8f4), Hex(0xc01020), red * Smooth(0.05f, 0.3f, x.s));
    return {c, x.fin() ? 0.8f : 0.96f};
}

vec4 CoryFin(const Texel& x, vec3 spots) {
    float dots = Dots({x.across, x.out}, 0.18f, 0.05f, 17u);
    return {Over(Hex(0xf0ece4), spots, dots), 0.3f + 0.4f * dots};
}

vec4 Sterbai(const Texel& x) {
    // `across` starts at the front of a fin, so this colours the leading spine alone.
    if ((x.region == Region::Pectoral || x.region == Region::Pelvic) && x.across < 0.22f) {
        return {Hex(0xf08020), 0.9f};
    }
    if (x.fin()) {
        return CoryFin(x, Hex(0x3a3430));
    }
    vec3 c = Shade(x.s, Hex(0xe0d8cc), Hex(0x4c4642), Hex(0x38322e));
    float spots = Dots(x.p, 0.032f, 0.01f, 16u) * Smooth(0.15f, 0.3f, x.s);
    return Body(Over(c, Hex(0xf4f0e8), spots));
}

vec4 Panda(const Texel& x) {
    float mask = Blot(x.p, {0.35f, 0.06f}, {0.07f, 0.15f});
    if (x.region == Region::Dorsal) {
        return {Over(Hex(0xf0ece4), Hex(0x141414), 1.0f - Smooth(0.4f, 0.8f, x.out)),
                0.5f + 0.4f * (1.0f - x.out)};
    }
    // Centred at t 0.05, the spot reaches past the tail base. Body and fins both test it in
    // side-view positions, so it runs on over the tail fin without a break. Paired fins are
    // painted at x 0, far from it.
    float tail = Blot(x.p, {-0.45f, 0.0f}, {0.06f, 0.06f});
    if (x.fin()) {
        return {Over(Hex(0xf2eee8), Hex(0x141414), tail), 0.28f + 0.6f * tail};
    }
    vec3 c = Shade(x.s, Hex(0xf6f0ea), Hex(0xece0d2), Hex(0xdccab4));
    c = Over(c, Hex(0x141414), mask);
    c = Over(c, Hex(0x141414), Band(x.t, 0.45f, 0.64f, 0.03f) * Smooth(0.55f, 0.7f, x.s));
    return Body(Over(c, Hex(0x141414), tail));
}

vec4 Adolfoi(const Texel& x) {
    if (x.fin()) {
        return Fin(Hex(0xf2eee8), 0.28f);
    }
    vec3 c = Shade(x.s, Hex(0xf6f2ea), Hex(0xeee8dc), Hex(0xdcd2c0));
    c = Over(c, Hex(0xf08a30), Blot(x.p, {0.45f, 0.05f}, {0.08f, 0.06f}));
    c = Over(c, Hex(0x161616), Band(x.t, 0.82f, 0.88f, 0.015f) * Smooth(0.2f, 0.3f, x.s));
    c = Over(c, Hex(0x161616), Smooth(0.62f, 0.72f, x.s) * Band(x.t, 0.04f, 0.62f, 0.03f));
    return Body(c);
}

vec4 RedPlaty(const Texel& x) {
    if (x.fin()) {
        return Fin(Hex(0xe8402a), 0.7f);
    }
    return Body(Shade(x.s, Hex(0xf46040), Hex(0xe42c1a), Hex(0xb01c12)));
}

vec4 SunsetPlaty(const Texel& x) {
    vec3 front = Shade(x.s, Hex(0xfff0a0), Hex(0xffc830), Hex(0xf0a020));
    vec3 rear = Shade(x.s, Hex(0xf88040), Hex(0xf05a20), Hex(0xd04018));
    if (x.fin()) {
        vec3 c = x.region == Region::Dorsal ? Hex(0xf8b030) : Hex(0xf05a20);
        return Fin(c, 0.68f);
    }
    return Body(glm::mix(rear, front, Smooth(0.25f, 0.8f, x.t)));
}

// One large blot on the tail base (x -0.44 is t 0.06) and two smaller ones behind it on the tail
// fin. Taking the maximum keeps overlaps at 1, and callers apply the mark to body and fins alike
// so that it crosses the border between them.
float Mickey(const Texel& x) {
    return std::max({Blot(x.p, {-0.44f, 0.0f}, {0.07f, 0.07f}), Blot(x.p, {-0.53f, 0.075f}, {0.04f, 0.04f}),
                     Blot(x.p, {-0.53f, -0.075f}, {0.04f, 0.04f})});
}

vec4 WhiteMickey(const Texel& x) {
    float mark = Mickey(x);
    if (x.fin()) {
        return {Over(Hex(0xf8f6f2), Hex(0x121212), mark), 0.45f + 0.5f * mark};
    }
    return Body(Over(Shade(x.s, Hex(0xfaf8f4), Hex(0xeeeae4), Hex(0xdad6ce)), Hex(0x121212), mark));
}

vec4 RedTopMickey(const Texel& x) {
    float mark = Mickey(x);
    if (x.region == Region::Dorsal) {
        return Fin(Hex(0xf04a22), 0.75f);
    }
    if (x.fin()) {
        return {Over(Hex(0xf8f6f2), Hex(0x121212), mark), 0.45f + 0.5f * mark};
    }
    vec3 c = Shade(x.s, Hex(0xfaf8f4), Hex(0xf0ece6), Hex(0xe0dcd4));
    c = Over(c, Hex(0xf04a22), Smooth(0.5f, 0.78f, x.s));
    return Body(Over(c, Hex(0x121212), mark));
}

vec4 Brigittae(const Texel& x) {
    if ((x.region == Region::Dorsal || x.region == Region::Anal) && x.across < 0.18f) {
        return {Hex(0x201010), 0.8f};
    }
    if (x.fin()) {
        return Fin(Hex(0xf04424), 0.55f);
    }
    vec3 c = Shade(x.s, Hex(0xf4a878), Hex(0xea5428), Hex(0xc03818));
    c = Over(c, Hex(0x3a1a10), 0.8f * Band(x.s, 0.42f, 0.54f, 0.03f) * Band(x.t, 0.02f, 0.92f));
    return Body(c);
}

// The halo is a larger ellipse around the same centre minus the patch, which leaves a pale rim.
// `spot` weakens the dark patch but not the halo.
vec4 PhantomBody(const Texel& x, vec3 belly, vec3 flank, vec3 back, float spot, float opacity) {
    vec3 c = Shade(x.s, belly, flank, back);
    float patch = Blot(x.p, {0.2f, 0.04f}, {0.05f, 0.085f});
    float halo = Blot(x.p, {0.2f, 0.04f}, {0.075f, 0.11f}) - patch;
    c = Over(Over(c, glm::mix(flank, vec3(1.0f), 0.5f), halo * 0.6f), Hex(0x101010), patch * spot);
    return Body(c, opacity);
}

vec4 BlackPhantom(const Texel& x) {
    if (x.region == Region::Dorsal || x.region == Region::Anal) {
        return {Hex(0x121212), 0.88f};
    }
    if (x.region == Region::Pelvic && x.out > 0.6f) {
        return {Hex(0xfafafa), 0.8f};
    }
    if (x.fin()) {
        return Fin(Hex(0xb8bcc0), 0.3f);
    }
    return PhantomBody(x, Hex(0xe6e6e6), Hex(0xaeb2b6), Hex(0x6e7276), 1.0f, 1.0f);
}

vec4 RedPhantom(const Texel& x) {
    if (x.region == Region::Dorsal) {
        return {Over(Hex(0x141010), Hex(0xfafafa), Smooth(0.78f, 0.86f, x.out)), 0.85f};
    }
    if (x.region == Region::Anal) {
        return {Over(Hex(0xe84030), Hex(0x141010), Smooth(0.75f, 0.85f, x.out)), 0.7f};
    }
    if (x.fin()) {
        return Fin(Hex(0xe84838), 0.55f);
    }
    return PhantomBody(x, Hex(0xf4c0b0), Hex(0xe47464), Hex(0xb85848), 0.85f, 0.95f);
}

vec4 GoldenHoney(const Texel& x) {
    if (x.fin()) {
        return Fin(Hex(0xf2c23c), 0.55f);
    }
    // Needed because a limb is not a fin() and would otherwise take the flank's shading.
    if (x.region == Region::Limb) {
        return Body(Hex(0xf8d860), 0.9f);
    }
    return Body(Shade(x.s, Hex(0xfae08a), Hex(0xf2bc34), Hex(0xd89a20)));
}

vec4 CobaltGourami(const Texel& x) {
    if (x.region == Region::Dorsal) {
        return {Over(Hex(0x2a4cc0), Hex(0xe83030), Smooth(0.75f, 0.9f, x.out)), 0.65f};
    }
    if (x.fin()) {
        return Fin(Hex(0x3454c4), 0.6f);
    }
    vec3 c = Shade(x.s, Hex(0x5a80e0), Hex(0x1f4ad2), Hex(0x16309c));
    // The sine repeats every 2 pi / 55, about 0.114 of the body, which gives nearly nine faint
    // bars. They show where the sine exceeds 0.6, so they are narrower than the gaps.
    c = Over(c, Hex(0x102070), 0.25f * Smooth(0.6f, 1.0f, std::sin(x.t * 55.0f)));
    return Body(c);
}

vec4 SunsetGourami(const Texel& x) {
    if (x.region == Region::Dorsal) {
        return {Over(Hex(0x3a64d0), Hex(0xf06030), Smooth(0.8f, 0.95f, x.out)), 0.65f};
    }
    if (x.region == Region::Anal) {
        return {Over(Hex(0xf07030), Hex(0xd02010), Smooth(0.75f, 0.9f, x.out)), 0.65f};
    }
    if (x.fin()) {
        return Fin(Hex(0xf06a30), 0.6f);
    }
    vec3 c = Shade(x.s, Hex(0xf8a870), Hex(0xf25c22), Hex(0xd63e16));
    c = Over(c, Hex(0x5a78c8), 0.7f * Band(x.s, -1.0f, 0.3f, 0.08f) * Smooth(0.65f, 0.8f, x.t));
    return Body(c);
}

// `red` is the least share of red in the tail and dorsal fins: at 0 the margins alone are red, at
// 0.85 nearly the whole fin is. The maximum keeps the margin at full strength in both cases.
vec4 ApistoFin(const Texel& x, float red) {
    vec3 inner = Hex(0x8aa0b8);
    if (x.region == Region::Caudal) {
        float edge = std::max(Smooth(0.3f, 0.45f, std::abs(x.across - 0.5f)), Smooth(0.7f, 0.85f, x.out));
        return {Over(inner, Hex(0xe42818), std::max(edge, red)), 0.7f};
    }
    if (x.region == Region::Dorsal) {
        return {Over(inner, Hex(0xe42818), std::max(Smooth(0.6f, 0.8f, x.out), red)), 0.68f};
    }
    return Fin(glm::mix(Hex(0xd8d0b0), Hex(0xe84a28), red), 0.4f);
}

vec4 ApistoBody(const Texel& x, float red) {
    vec3 c = Shade(x.s, Hex(0xf4e2b2), Hex(0xacb4bc), Hex(0x6e7880));
    c = Over(c, Hex(0xe8602a), red * Band(x.s, -1.0f, 0.45f, 0.08f));
    c = Over(c, Hex(0x2e2e2e), 0.7f * Band(x.s, 0.45f, 0.55f, 0.025f) * Band(x.t, 0.1f, 0.86f));
    // The cheek lines follow the side-view height and not s, so they stay level where the head
    // tapers. One line and its gap take 2 pi / 160, about 0.04 body lengths.
    float cheek = Smooth(0.74f, 0.8f, x.t) * Band(x.s, 0.1f, 0.55f, 0.05f) *
                  Smooth(0.4f, 0.9f, std::sin(x.p.y * 160.0f));
    return Body(Over(c, Hex(0x3ca0ff), 0.8f * cheek));
}

vec4 DoubleRed(const Texel& x) {
    return x.fin() ? ApistoFin(x, 0.0f) : ApistoBody(x, 0.0f);
}

vec4 FireRed(const Texel& x) {
    return x.fin() ? ApistoFin(x, 0.85f) : ApistoBody(x, 0.6f);
}

vec4 AlbinoCory(const Texel& x) {
    if (x.fin()) {
        return Fin(Hex(0xf8e8e2), 0.28f);
    }
    return Body(Shade(x.s, Hex(0xfaeae2), Hex(0xf4d8cc), Hex(0xeac6b6)));
}

vec4 RummyNose(const Texel& x) {
    if (x.region == Region::Caudal) {
        // Distance from the fin's middle, 0 to 1, so the three bands become five bars: one in the
        // middle and two mirrored pairs.
        float a = std::abs(x.across - 0.5f) * 2.0f;
        float black =
            Band(a, -1.0f, 0.14f, 0.03f) + Band(a, 0.42f, 0.62f, 0.04f) + Band(a, 0.86f, 1.5f, 0.04f);
        return {Over(Hex(0xfafafa), Hex(0x121212), black * Smooth(0.05f, 0.2f, x.out)), 0.85f};
    }
    if (x.fin()) {
        return Fin(Hex(0xf4f4f0), 0.25f);
    }
    vec3 c = Shade(x.s, Hex(0xf4f4f0), Hex(0xd6dcd6), Hex(0xa2aca2));
    c = Over(c, Hex(0xe21a1a), Smooth(0.7f, 0.8f, x.t));
    return Body(c);
}

vec4 Snowball(const Texel& x) {
    vec3 c = Shade(x.s, Hex(0xfaf6ec), Hex(0xf2f0ea), Hex(0xe0e2e0));
    return {c, x.fin() ? 0.7f : 0.86f};
}

vec4 DwarfPuffer(const Texel& x) {
    if (x.fin()) {
        return Fin(Hex(0xf0ecd8), 0.28f);
    }
    vec3 c = Shade(x.s, Hex(0xfaf8f0), Hex(0xdcc478), Hex(0xb09848));
    // Blotches appear where the noise passes about 0.57 and fade out below mid-height, which
    // leaves the belly plain.
    float blotch = Smooth(0.52f, 0.62f, x.noise) * Smooth(0.4f, 0.55f, x.s);
    c = Over(c, Hex(0x4a4222), 0.85f * blotch);
    return Body(c);
}

// What sets one fish type apart from others of the same template. Rows are found by fish type id,
// so the table has to keep the order of FISH_KINDS: RedPhantom is id 28 and follows SunsetGourami
// instead of standing beside BlackPhantom at 24.
struct Species {
    vec4 (*paint)(const Texel&);
    vec3 iris;
    vec3 rim;
    float shininess;
};

// Rims follow the colour of the body so that the outline glows rather than looks cut out.
constexpr std::array<Species, FISH_TYPE_NUM> SPECIES = {{
    {NeonTetra, {0.75f, 0.72f, 0.55f}, {0.5f, 0.8f, 1.0f}, 32.0f},
    {CardinalTetra, {0.75f, 0.72f, 0.55f}, {0.5f, 0.8f, 1.0f}, 32.0f},
    {GlowLight, {0.9f, 0.45f, 0.3f}, {1.0f, 0.8f, 0.6f}, 28.0f},
    {GreenNeon, {0.7f, 0.72f, 0.6f}, {0.5f, 1.0f, 0.9f}, 32.0f},
    {AlbinoNeon, {0.85f, 0.15f, 0.2f}, {1.0f, 0.85f, 0.85f}, 28.0f},
    {Espei, {0.85f, 0.7f, 0.45f}, {1.0f, 0.75f, 0.5f}, 24.0f},
    {EyespotRasbora, {0.8f, 0.8f, 0.7f}, {0.85f, 0.95f, 0.9f}, 28.0f},
    {Kubotai, {0.7f, 0.8f, 0.5f}, {0.8f, 1.0f, 0.6f}, 28.0f},
    {GalaxyRasbora, {0.8f, 0.55f, 0.3f}, {0.6f, 0.7f, 0.9f}, 24.0f},
    {GermanBlueRam, {0.85f, 0.12f, 0.1f}, {0.6f, 0.8f, 1.0f}, 30.0f},
    {ElectricBlueRam, {0.85f, 0.12f, 0.1f}, {0.5f, 0.75f, 1.0f}, 36.0f},
    {WildCherry, {0.1f, 0.1f, 0.1f}, {0.8f, 0.7f, 0.5f}, 20.0f},
    {RedCherry, {0.1f, 0.1f, 0.1f}, {1.0f, 0.5f, 0.5f}, 22.0f},
    {YellowCherry, {0.1f, 0.1f, 0.1f}, {1.0f, 0.9f, 0.5f}, 22.0f},
    {BlueVelvet, {0.1f, 0.1f, 0.1f}, {0.5f, 0.6f, 1.0f}, 26.0f},
    {CrystalRed, {0.1f, 0.1f, 0.1f}, {1.0f, 0.9f, 0.9f}, 20.0f},
    {Sterbai, {0.7f, 0.6f, 0.4f}, {0.8f, 0.8f, 0.7f}, 16.0f},
    {Panda, {0.7f, 0.6f, 0.4f}, {0.9f, 0.9f, 0.85f}, 16.0f},
    {Adolfoi, {0.7f, 0.6f, 0.4f}, {0.95f, 0.9f, 0.8f}, 16.0f},
    {RedPlaty, {0.75f, 0.6f, 0.35f}, {1.0f, 0.6f, 0.45f}, 24.0f},
    {SunsetPlaty, {0.75f, 0.6f, 0.35f}, {1.0f, 0.8f, 0.5f}, 24.0f},
    {WhiteMickey, {0.75f, 0.6f, 0.35f}, {0.9f, 0.92f, 1.0f}, 24.0f},
    {RedTopMickey, {0.75f, 0.6f, 0.35f}, {1.0f, 0.85f, 0.8f}, 24.0f},
    {Brigittae, {0.85f, 0.35f, 0.2f}, {1.0f, 0.6f, 0.45f}, 24.0f},
    {BlackPhantom, {0.8f, 0.75f, 0.55f}, {0.85f, 0.9f, 1.0f}, 30.0f},
    {GoldenHoney, {0.8f, 0.55f, 0.2f}, {1.0f, 0.85f, 0.5f}, 26.0f},
    {CobaltGourami, {0.85f, 0.3f, 0.2f}, {0.5f, 0.7f, 1.0f}, 32.0f},
    {SunsetGourami, {0.85f, 0.3f, 0.2f}, {1.0f, 0.7f, 0.45f}, 28.0f},
    {RedPhantom, {0.85f, 0.4f, 0.3f}, {1.0f, 0.75f, 0.7f}, 28.0f},
    {DoubleRed, {0.85f, 0.6f, 0.25f}, {0.7f, 0.85f, 1.0f}, 28.0f},
    {FireRed, {0.85f, 0.5f, 0.2f}, {1.0f, 0.7f, 0.5f}, 28.0f},
    {AlbinoCory, {0.85f, 0.15f, 0.2f}, {1.0f, 0.9f, 0.88f}, 16.0f},
    {RummyNose, {0.9f, 0.25f, 0.2f}, {0.9f, 0.95f, 1.0f}, 32.0f},
    {Snowball, {0.1f, 0.1f, 0.1f}, {1.0f, 1.0f, 1.0f}, 20.0f},
    {DwarfPuffer, {0.55f, 0.75f, 0.3f}, {1.0f, 0.95f, 0.7f}, 30.0f},
}};

// The stretch of the body a fin stands on, in t. `front` is nearer the snout and so the larger
// value; `height` is the farthest its edge reaches up or down.
struct FinRange {
    Region region;
    float front;
    float rear;
    float height;
};

// Gathers what SideTexel falls back on for points that no fan covers. The tail fin gets no range;
// its length comes back through `caudalLength`, whose incoming value is overwritten. It starts at
// 0.2, so the later division by it never meets zero.
std::vector<FinRange> MedianFins(const FishShape& shape, float& caudalLength) {
    std::vector<FinRange> ranges;
    caudalLength = 0.2f;
    for (const FinSpec& fin : shape.fins) {
        float height = 0.0f;
        for (const glm::vec2& e : fin.edge) {
            height = std::max(height, std::abs(e.y));
            if (fin.place == FinPlace::Caudal) {
                // Edge points of the tail fin lie behind the base at negative x, hence the sign.
                caudalLength = std::max(caudalLength, -e.x);
            }
        }
        if (fin.place == FinPlace::Dorsal) {
            ranges.push_back({Region::Dorsal, fin.start, fin.end, height});
        } else if (fin.place == FinPlace::Adipose) {
            ranges.push_back({Region::Adipose, fin.start, fin.end, height});
        } else if (fin.place == FinPlace::Anal) {
            ranges.push_back({Region::Anal, fin.start, fin.end, height});
        }
    }
    return ranges;
}

Region RegionOf(FinPlace place) {
    switch (place) {
    case FinPlace::Dorsal:
        return Region::Dorsal;
    case FinPlace::Adipose:
        return Region::Adipose;
    case FinPlace::Anal:
        return Region::Anal;
    case FinPlace::Caudal:
        return Region::Caudal;
    case FinPlace::Pectoral:
        return Region::Pectoral;
    case FinPlace::Pelvic:
        return Region::Pelvic;
    }
    return Region::Body;
}

// A median fin as a fan of lines from its base to its edge, sampled once per painting.
struct FinFan {
    Region region = Region::Body;
    std::vector<FinRay> rays;
    glm::vec2 lo{1e9f};
    glm::vec2 hi{-1e9f};

    // Number of strips between rays; the constructor stores one ray more, since both ends of the
    // base are included.
    static constexpr int RAYS = 48;

    FinFan(const FishShape& shape, const FinSpec& fin) : region(RegionOf(fin.place)) {
        for (int i = 0; i <= RAYS; ++i) {
            rays.push_back(FinRayAt(shape, fin, static_cast<float>(i) / RAYS));
            lo = glm::min(lo, glm::min(rays.back().root, rays.back().tip));
            hi = glm::max(hi, glm::max(rays.back().root, rays.back().tip));
        }
    }

    // Where `p` lies on the fin: (f along the base, 0..1 out from base to edge), or nothing.
    [[nodiscard]] std::optional<glm::vec2> At(glm::vec2 p) const {
        // The bounding box, grown from all roots and tips in the constructor, spares most far-off
        // pixels the walk over the rays.
        if (p.x < lo.x || p.y < lo.y || p.x > hi.x || p.y > hi.y) {
            return std::nullopt;
        }
        auto side = [&](const FinRay& ray) {
            glm::vec2 d = ray.tip - ray.root;
            glm::vec2 q = p - ray.root;
            // The cross product's sign tells on which side of the ray's line `q` lies, and its
            // size grows with the distance from that line.
            return d.x * q.y - d.y * q.x;
        };
        float previous = side(rays.front());
        for (size_t i = 1; i < rays.size(); ++i) {
            float next = side(rays[i]);
            // A change of sign means that `p` lies between the lines of two neighbouring rays. It
            // also rules out equal values, so the division below is never by zero. With 0.02 and
            // -0.06, `k` is 0.25: a quarter of the way from the earlier ray to the later one.
            if ((previous <= 0.0f) != (next <= 0.0f)) {
                float k = previous / (previous - next);
                glm::vec2 root = glm::mix(rays[i - 1].root, rays[i].root, k);
                glm::vec2 d = glm::mix(rays[i - 1].tip, rays[i].tip, k) - root;
                float out = glm::dot(p - root, d) / std::max(glm::dot(d, d), 1e-8f);
                // The lines run on beyond root and tip, so a change of sign alone does not prove
                // that the fin covers `p`; if the check fails, the search goes on with the next
                // strip. Points up to 15 percent behind the base still count and are moved to 0,
                // which bridges small gaps between the fin's base and the body.
                if (out >= -0.15f && out <= 1.0f) {
                    return glm::vec2((static_cast<float>(i - 1) + k) / RAYS, std::max(out, 0.0f));
                }
            }
            previous = next;
        }
        return std::nullopt;
    }
};

// Unlike MedianFins this includes the tail fin. Pectoral and pelvic fins are left out because they
// are painted in the strip below the side view.
std::vector<FinFan> MedianFans(const FishShape& shape) {
    std::vector<FinFan> fans;
    for (const FinSpec& fin : shape.fins) {
        if (fin.place != FinPlace::Pectoral && fin.place != FinPlace::Pelvic) {
            fans.emplace_back(shape, fin);
        }
    }
    return fans;
}

// Which fin or body part the side view shows at (z, y), and where on it. A texel that a fin covers
// gets that fin's own coordinates, so that its rays run from the base to the edge; texels just outside
// every fin continue the nearest one (texture filtering reads them at the fins' edges).
Texel SideTexel(const FishShape& shape, const std::vector<FinRange>& fins, const std::vector<FinFan>& fans,
                float caudalLength, glm::vec2 p, const ProfileKey& k) {
    Texel x;
    x.p = p;
    x.t = p.x + 0.5f;
    // The lower limit avoids a division by zero where the outline closes. Points above or below
    // the body are clamped to 1 or 0.
    x.s = std::clamp((p.y - k.bottom) / std::max(1e-4f, k.top - k.bottom), 0.0f, 1.0f);
    bool above = p.y > k.top;
    bool below = p.y < k.bottom;
    // The body wins over any fin that overlaps it, so fins show outside the outline alone.
    if (x.t >= 0.0f && !above && !below) {
        return x;
    }
    float nearest = 1e9f;
    for (const FinFan& fan : fans) {
        std::optional<glm::vec2> at = fan.At(p);
        // Where fans overlap, the fin whose base is nearer, measured as a share of its own length,
        // takes the texel.
        if (at && at->y < nearest) {
            nearest = at->y;
            x.region = fan.region;
            x.across = at->x;
            x.out = at->y;
        }
    }
    if (nearest < 1e8f) {
        return x;
    }
    // Behind the tail base but on no fan: the tail fin is continued as a simple wedge. With a
    // length of 0.2, t -0.1 gives `out` 0.5.
    if (x.t < 0.0f) {
        ProfileKey root = SliceAt(shape, 0.0f);
        x.region = Region::Caudal;
        x.out = std::clamp(-x.t / caudalLength, 0.0f, 1.0f);
        float spread = 0.0f;
        for (const FinSpec& fin : shape.fins) {
            if (fin.place == FinPlace::Caudal) {
                spread = std::max(spread, std::abs(fin.edge.front().y));
            }
        }
        float centre = 0.5f * (root.top + root.bottom);
        // The wedge widens from the tail base by `spread` at full length. With a root from -0.05
        // to 0.05, a spread of 0.15 and `out` 0.5, half the width is 0.125, and a point 0.0625
        // above the centre gets `across` 0.25.
        float half = std::max(0.5f * (root.top - root.bottom) + spread * x.out, 1e-3f);
        x.across = std::clamp(0.5f - 0.5f * (p.y - centre) / half, 0.0f, 1.0f);
        return x;
    }
    float best = 1e9f;
    for (const FinRange& fin : fins) {
        // Anal is the one region in the list that hangs below the body, so a point is compared
        // with fins on its own side alone.
        bool upper = fin.region != Region::Anal;
        if (upper != above) {
            continue;
        }
        // Distance along the body to the fin's stretch, 0 anywhere within it.
        float distance = std::max({fin.rear - x.t, x.t - fin.front, 0.0f});
        if (distance < best) {
            best = distance;
            x.region = fin.region;
            x.across = std::clamp((fin.front - x.t) / std::max(1e-3f, fin.front - fin.rear), 0.0f, 1.0f);
            x.out = std::clamp((above ? p.y - k.top : k.bottom - p.y) / fin.height, 0.0f, 1.0f);
        }
    }
    // Without a fin on this side the texel is still marked as one, so that it gets a fin's colour
    // and opacity and not the body's; `out` and `across` stay 0.
    if (best > 1e8f) {
        x.region = above ? Region::Dorsal : Region::Anal;
    }
    return x;
}

// Rays, base and edge of every fin: the membrane is clearest between the rays and toward the edge, the
// base is nearly as solid as the body it grows from. Faint fins are lifted so that they read over any
// background.
vec4 FinDetail(const Texel& x, vec4 colour) {
    // The cosine peaks wherever `rays * across` is a whole number, so a ray runs along both the
    // first and the last edge. The sixth power makes the rays thin: a quarter of the spacing away
    // the value is 0.5^6, about 0.016.
    float rays = x.region == Region::Caudal ? 18.0f : (x.region == Region::Adipose ? 0.0f : 11.0f);
    float ray =
        rays > 0.0f ? std::pow(0.5f + 0.5f * std::cos(glm::two_pi<float>() * rays * x.across), 6.0f) : 0.0f;
    // Rays branch and soften toward the edge.
    ray *= 1.0f - 0.5f * Smooth(0.5f, 1.0f, x.out);
    // An opacity of 0.22 becomes 0.415 here. The next line turns that into about 0.46 near the
    // base and 0.31 at the edge, to which rays add up to 0.1 there.
    float alpha = 0.25f + 0.75f * colour.a;
    alpha *= 1.1f - 0.35f * Smooth(0.1f, 1.0f, x.out);
    // Lifts the base to at least 0.8; the effect is gone at `out` 0.12.
    alpha = glm::mix(alpha, std::max(alpha, 0.8f), 1.0f - Smooth(0.0f, 0.12f, x.out));
    alpha = std::min(0.95f, alpha + 0.2f * ray);
    vec3 c = glm::mix(vec3(colour), vec3(colour) * 0.7f + 0.3f, 0.6f * ray);
    return {c, alpha};
}

// The light and build every fish body shares: a darker back and a paler belly, rows of scales behind
// the head, the gill cover's edge and the mouth.
vec3 BodyDetail(const FishShape& s, const Texel& x, vec3 c) {
    c *= glm::mix(1.08f, 0.68f, Smooth(0.5f, 1.0f, x.s));
    c = glm::mix(c, vec3(1.0f), 0.2f * (1.0f - Smooth(0.0f, 0.3f, x.s)));
    float gill = GillT(s);
    if (x.t < gill + 0.01f) {
        // Overlapping scales in offset rows, each with a darker rear rim and a lit front.
        constexpr float SIZE = 0.032f;
        glm::vec2 q = x.p / SIZE;
        float row = std::floor(q.y);
        // Every other row shifts by half a scale. fmod keeps the sign of its argument, so the
        // absolute value is needed for rows below the body's axis to shift the same way.
        q.x += 0.5f * std::fmod(std::abs(row), 2.0f);
        glm::vec2 local = q - glm::vec2(std::floor(q.x), row) - 0.5f;
        float d = glm::length(local * glm::vec2(1.0f, 1.25f));
        // x grows toward the snout, so negative `local.x` is the rear half of a scale, where the
        // rim is drawn at full strength.
        float rim = Smooth(0.32f, 0.5f, d) * (local.x < 0.0f ? 1.0f : 0.4f);
        float lit = (1.0f - Smooth(0.0f, 0.3f, d)) * 0.5f;
        // Fades to 0 exactly at gill + 0.01, the limit of the surrounding test, so the scales end
        // without a visible step.
        float fade = Smooth(0.0f, 0.05f, x.t) * (1.0f - Smooth(gill - 0.04f, gill + 0.01f, x.t)) *
                     Smooth(0.05f, 0.35f, x.s);
        c *= 1.0f + fade * (0.09f * lit - 0.16f * rim);
    }
    // The gill cover's rear edge bows back at mid-height; just ahead of it the cover shines a little.
    float height = Band(x.s, 0.12f, 0.88f, 0.06f);
    // The edge lies at `gill` for s 0.1 and 0.9 and 0.04 nearer the tail at s 0.5.
    float edge = gill - 0.04f * std::sin(glm::pi<float>() * std::clamp((x.s - 0.1f) / 0.8f, 0.0f, 1.0f));
    float behind = x.t - edge;
    // A narrow dark line: 30 percent darker on the edge itself, about 11 percent at a distance of
    // 0.007.
    c *= 1.0f - height * 0.3f * std::exp(-(behind * behind) / (0.007f * 0.007f));
    c = glm::mix(c, vec3(1.0f), height * 0.1f * Band(behind, 0.006f, 0.06f, 0.01f));
    // The mouth: a short dark cleft at the snout.
    c *= 1.0f - 0.45f * Smooth(0.955f, 0.985f, x.t) * Band(x.s, 0.36f, 0.46f, 0.03f);
    return c;
}

// Surface detail that belongs to the template rather than the species: scales, armour plates, joints.
vec3 Detail(FishTemplate shape, const FishShape& s, const Texel& x, vec3 c) {
    // Shrimps, corydoras and puffers return early and so get none of BodyDetail's scales, gill
    // edge or mouth.
    if (shape == FishTemplate::Shrimp) {
        // Counts segments from the tail base, so joints fall on whole numbers. With a `segmentEnd`
        // of 0.5 and 5 segments, t 0.2 gives 2 and lies on a joint.
        float p = x.t / s.segmentEnd * static_cast<float>(s.segments);
        float joint = x.t < s.segmentEnd ? 1.0f - Smooth(0.0f, 0.12f, std::abs(p - std::round(p))) : 0.0f;
        float carapace = Band(x.t, 0.6f, 0.64f, 0.01f);
        return c * (1.0f - 0.25f * std::max(joint, carapace));
    }
    if (shape == FishTemplate::Corydoras) {
        // Two rows of bony plates meet along the flank; their edges sweep back toward the back and the
        // belly, so the rows read as chevrons.
        float slant = x.t + 0.12f * std::abs(x.s - 0.5f);
        float phase = slant * 18.0f;
        float edge = 1.0f - Smooth(0.0f, 0.12f, std::abs(phase - std::round(phase)));
        float seam = Band(x.s, 0.49f, 0.51f, 0.012f);
        float armour = Band(x.t, 0.02f, GillT(s), 0.02f);
        float lit = Smooth(0.5f, 1.0f, phase - std::floor(phase));
        return c * (1.0f - armour * (0.1f * std::max(edge, seam) - 0.04f * lit));
    }
    if (shape == FishTemplate::Puffer) {
        return c * glm::mix(1.04f, 0.85f, Smooth(0.6f, 1.0f, x.s));
    }
    return BodyDetail(s, x, c);
}

// `offset` is measured in eye radii from the eye's centre. The layers go from the outside in, and
// their falling edges (larger limit first) make each mask 1 toward the centre and 0 beyond, so
// pixels away from the eye keep their colour.
vec3 PaintEye(vec3 c, glm::vec2 offset, vec3 iris) {
    float d = glm::length(offset);
    c = Over(c, Hex(0x202020), Smooth(1.05f, 0.92f, d));
    c = Over(c, iris, Smooth(0.95f, 0.85f, d));
    c = Over(c, glm::mix(iris, vec3(1.0f), 0.4f), 0.5f * Band(d, 0.55f, 0.75f, 0.05f));
    c = Over(c, Hex(0x050505), Smooth(0.5f, 0.42f, d));
    // A small catchlight up and forward on the pupil, the window of light above the tank; larger, it
    // reads as a cartoon's eye.
    float glint = glm::length(offset - glm::vec2(0.18f, 0.22f));
    return Over(c, vec3(1.0f), 0.85f * (1.0f - Smooth(0.05f, 0.1f, glint)));
}

} // namespace

FishMaterial MakeFishMaterial(int id) {
    // The same fallback as KindOf, applied first because the id also indexes SPECIES and seeds the
    // noise.
    if (id < 0 || id >= FISH_TYPE_NUM) {
        id = 0;
    }
    const Species& species = SPECIES[static_cast<size_t>(id)];
    FishTemplate shapeId = KindOf(id).shape;
    const FishShape& shape = ShapeOf(shapeId);
    SideBox box = SideBoxOf(shape);
    float caudalLength = 0.0f;
    std::vector<FinRange> fins = MedianFins(shape, caudalLength);
    std::vector<FinFan> fans = MedianFans(shape);
    glm::vec3 eye = EyeCentre(shape);

    // The outline depends on the column only.
    std::vector<ProfileKey> columns;
    for (int px = 0; px < FISH_TEXTURE_WIDTH; ++px) {
        float u = (static_cast<float>(px) + 0.5f) / FISH_TEXTURE_WIDTH;
        // Adding 0.5 turns the side-view x into t. The pixel centre has to be computed exactly as
        // in the painting loop below, or outline and position would disagree.
        columns.push_back(SliceAt(shape, glm::mix(box.min.x, box.max.x, u) + 0.5f));
    }
    Canvas canvas(FISH_TEXTURE_WIDTH, FISH_TEXTURE_HEIGHT);
    const int sideRows = static_cast<int>(std::lround(FISH_SIDE_V * FISH_TEXTURE_HEIGHT));
    for (int py = 0; py < FISH_TEXTURE_HEIGHT; ++py) {
        for (int px = 0; px < FISH_TEXTURE_WIDTH; ++px) {
            float u = (static_cast<float>(px) + 0.5f) / FISH_TEXTURE_WIDTH;
            float v = (static_cast<float>(py) + 0.5f) / FISH_TEXTURE_HEIGHT;
            Texel x;
            vec4 colour;
            if (py < sideRows) {
                float side = v / FISH_SIDE_V;
                // Rows count downward while y points up, so the top row takes the box's largest y.
                glm::vec2 p(glm::mix(box.min.x, box.max.x, u), glm::mix(box.max.y, box.min.y, side));
                x = SideTexel(shape, fins, fans, caudalLength, p, columns[static_cast<size_t>(px)]);
                // Has to be set before the paint call, which reads it. The id in the seed gives
                // each type its own mottling.
                x.noise = Fbm(p.x * 14.0f, p.y * 14.0f, static_cast<std::uint32_t>(id) + 3u, 3);
                colour = species.paint(x);
                if (x.fin()) {
                    colour = FinDetail(x, colour);
                } else {
                    colour = vec4(Detail(shapeId, shape, x, vec3(colour)), colour.a);
                    // `p` holds (z, y), so the eye's z is compared with its first component.
                    glm::vec2 offset = (p - glm::vec2(eye.z, eye.y)) / shape.eyeRadius;
                    colour = vec4(PaintEye(vec3(colour), offset, species.iris),
                                  glm::length(offset) < 1.0f ? 1.0f : colour.a);
                }
            } else {
                float out = (v - FISH_SIDE_V) / (1.0f - FISH_SIDE_V);
                // The strip is divided by width: pectoral up to 0.5, pelvic up to 0.75, limb for
                // the rest, with `across` running from 0 to 1 in each. A `u` of 0.6 is a pelvic
                // texel with `across` 0.4.
                x.region = u < 0.5f ? Region::Pectoral : (u < 0.75f ? Region::Pelvic : Region::Limb);
                x.across = u < 0.5f ? u / 0.5f : (u < 0.75f ? (u - 0.5f) / 0.25f : (u - 0.75f) / 0.25f);
                x.out = out;
                // Fixed body coordinates, mid-length and 30 percent up from the belly, so that
                // paint functions using t, s or p give paired fins and limbs the colour of that
                // one place.
                x.t = 0.5f;
                x.s = 0.3f;
                x.p = {0.0f, glm::mix(SliceAt(shape, 0.5f).bottom, SliceAt(shape, 0.5f).top, 0.3f)};
                colour = species.paint(x);
                if (x.fin()) {
                    colour = FinDetail(x, colour);
                }
            }
            canvas.at(px, py) = colour;
        }
    }

    FishMaterial material;
    material.albedo = canvas.ToImage();
    material.rim = species.rim;
    material.shininess = species.shininess;
    // Typical fin and body values, read back from the painting where the fins and the flank are.
    Texel finTexel{.region = Region::Caudal, .t = -0.1f, .s = 0.5f, .out = 0.5f, .across = 0.3f};
    // Both samples call the paint function anew instead of reading the canvas. The fin goes
    // through FinDetail so that its values match the painted fins; the body needs no such step,
    // since Detail leaves the opacity alone.
    Texel flank{.region = Region::Body, .t = 0.5f, .s = 0.5f};
    vec4 fin = FinDetail(finTexel, species.paint(finTexel));
    material.finColour = vec3(fin);
    material.finOpacity = fin.a;
    material.bodyOpacity = species.paint(flank).a;
    bool shell = shapeId == FishTemplate::Shrimp || shapeId == FishTemplate::Corydoras;
    material.specular = vec3(shell ? 0.25f : 0.4f);
    material.rimStrength = shell ? 0.25f : 0.4f;
    return material;
}

} // namespace content
