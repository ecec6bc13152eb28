#include "content/paint/Canvas.h"
#include "content/paint/Noise.h"
#include "content/paint/Stroke.h"
#include "content/scenery/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <vector>

// Ten backgrounds, each a mood, painted back to front as a tank is seen through its glass: water
// lighter toward the surface, a hazy far line of plants or hills, far plants, the far bank of sand, then
// stones, wood and plants nearer and nearer. Everything is painted into the water's colour by its
// distance (far things bluer and lighter) and lit from above. The middle of both axes is what portrait
// and landscape both see; the floor of the tank hides the picture below about 0.7 of its height.

namespace content {
namespace {

using glm::vec2;
using glm::vec3;

constexpr float PI = 3.14159265f;

// The colours of a mood: water, far line, plants, stones, wood and sand.
struct Palette {
    std::uint32_t top, bottom; ///< water, from the surface down to the floor
    std::uint32_t far;         ///< the hazy far line of plants or hills
    std::uint32_t leaf;        ///< plants
    std::uint32_t accent;      ///< second plant colour: red stems, moss, fallen leaves
    std::uint32_t stone;
    std::uint32_t wood;
    std::uint32_t sand;
};

// How much of each thing grows or lies in a mood.
struct Planting {
    int farRibbons;    ///< thin ribbons far off
    int nearRibbons;   ///< vallisneria ribbons in front
    int stems;         ///< round-leaf stem plants
    float accentShare; ///< fraction of stem plants in the accent colour
    int cushions;      ///< moss cushions on the bank; stones take moss too when there are any
    int stones;
    int trees;  ///< pieces of driftwood
    int carpet; ///< short grass blades on the bank
};

struct Mood {
    const char* name;
    Palette colours;
    float light;     ///< glow and streaks from the surface, 0..1
    float plantTall; ///< how high ribbons grow, as a fraction of the picture
    Planting planting;
    bool mossCrowns; ///< moss on the tips of the wood
    bool litter;     ///< fallen leaves on the bank
    bool glints;     ///< faint specks of light in the water
};

constexpr std::array<Mood, BACKGROUND_NUM> MOODS = {{
    {"planted",
     {0xb4e4d8, 0x2e6a58, 0x5e9e88, 0x4f9a3a, 0x9ccc4a, 0x8a8a84, 0x5a4430, 0xc8b890},
     0.5f,
     0.4f,
     {74, 35, 11, 0.0f, 4, 2, 0, 60},
     false,
     false,
     false},
    {"stones",
     {0xc0e6ec, 0x43767c, 0x88b0b0, 0x5a9a44, 0x6aa83e, 0x9a9ea0, 0x5a4430, 0xcfc6b4},
     0.55f,
     0.16f,
     {29, 5, 0, 0.0f, 7, 7, 0, 210},
     false,
     false,
     false},
    {"driftwood",
     {0xc4e0c0, 0x3e6444, 0x84a680, 0x4e8e3c, 0x5e9a38, 0x8a8a80, 0x6a4a30, 0xbfae8c},
     0.5f,
     0.3f,
     {45, 13, 6, 0.0f, 6, 1, 3, 45},
     false,
     false,
     false},
    {"blackwater",
     {0xa8804a, 0x24160a, 0x6a4e2a, 0x5a6a2a, 0x7a4a20, 0x5a5048, 0x3a2616, 0x7a5a38},
     0.35f,
     0.25f,
     {13, 8, 0, 0.0f, 0, 0, 4, 0},
     false,
     true,
     false},
    {"bright sand",
     {0xe6f8f6, 0x9ed4d0, 0xc4e4e0, 0x6ab07a, 0x9ad07a, 0xd8d0c0, 0x8a6a4a, 0xf0e6cc},
     0.6f,
     0.22f,
     {13, 10, 3, 0.0f, 0, 4, 0, 0},
     false,
     false,
     false},
    {"night blue",
     {0x3a5a8e, 0x08122a, 0x22365c, 0x24506a, 0x3a7a8a, 0x3a4658, 0x2a2a34, 0x3a4458},
     0.35f,
     0.36f,
     {64, 29, 7, 0.0f, 2, 2, 0, 30},
     false,
     false,
     true},
    {"moss forest",
     {0xb0dcc0, 0x2a5438, 0x78a684, 0x4a8a38, 0x5a9a34, 0x84847a, 0x5a4030, 0xb8a888},
     0.5f,
     0.2f,
     {42, 6, 0, 0.0f, 3, 1, 4, 45},
     true,
     false,
     false},
    {"red plants",
     {0xaedccc, 0x2e5444, 0x6a9a84, 0x4e9a3c, 0xd0503a, 0x8a8a84, 0x5a4430, 0xc4b48e},
     0.5f,
     0.36f,
     {48, 16, 25, 0.5f, 3, 1, 0, 45},
     false,
     false,
     false},
    {"open blue",
     {0x8ad0f8, 0x0c3e84, 0x3c7cb4, 0x3a7a9a, 0x4a90b0, 0x6a88a8, 0x4a4a50, 0x8ea4b8},
     0.8f,
     0.15f,
     {10, 0, 0, 0.0f, 0, 5, 0, 0},
     false,
     false,
     false},
    {"dawn",
     {0xf8e0d0, 0x6a8298, 0xd0bcc4, 0x6a9a78, 0xe0a090, 0xa8a0a8, 0x6a5050, 0xd8c4b8},
     0.55f,
     0.34f,
     {48, 19, 8, 0.4f, 2, 1, 0, 30},
     false,
     false,
     false},
}};

// One background being painted: the mood, the canvas and the helpers every layer uses.
class Painter {
public:
    Painter(const Mood& mood, std::uint32_t seed, int size)
        : _mood(mood), _seed(seed), _s(static_cast<float>(size)), _k(_s / 512.0f * 0.65f),
          _canvas(size, size), _water(static_cast<size_t>(size) * size) {}

    engine::Image Paint();

private:
    [[nodiscard]] float Random(int i, int k) const { return Hash01(i, k, _seed); }
    [[nodiscard]] float V(int y) const { return (static_cast<float>(y) + 0.5f) / _s; }

    // A colour seen through water: `haze` 0 is close to the glass, 1 is lost in the water.
    [[nodiscard]] vec3 Hazed(vec3 colour, float haze, int x, int y) const;
    // The top of the far bank of sand in a column, in pixels.
    [[nodiscard]] float BankTop(float x) const;

    void WaterAndFarLine();
    void Bank();
    void Ribbon(int i, float rootX, float rootY, float height, float width, float haze);
    void StemPlant(int i, float rootX, float rootY, float height, float haze);
    void Cushion(int i, vec2 centre, vec2 radius, float haze);
    void Stone(int i, vec2 centre, vec2 radius, float haze);
    void MossOnStone(int i, vec2 centre, vec2 radius, float haze);
    void Wood(int i, vec2 from, float angle, float length, float radius, int depth, float haze);
    void Shadow(vec2 centre, vec2 radius, float strength);
    void Pebbles();
    void Litter();
    void Glints();
    void Vignette();

    const Mood& _mood;
    std::uint32_t _seed;
    float _s;
    // Pixels per unit of the sizes below: plants, leaves and stones are drawn at tank scale, a ribbon
    // about as wide as a small fish is tall.
    float _k;
    Canvas _canvas;
    // The bare water at every pixel, worked out once: every layer's haze mixes toward it.
    std::vector<vec3> _water;
};

vec3 Painter::Hazed(vec3 colour, float haze, int x, int y) const {
    const int size = _canvas.width();
    const vec3 water =
        _water[static_cast<size_t>(std::clamp(y, 0, size - 1)) * size + std::clamp(x, 0, size - 1)];
    return glm::mix(colour, water * 1.04f, std::clamp(haze, 0.0f, 1.0f));
}

float Painter::BankTop(float x) const {
    const float u = x / _s;
    return _s * (0.615f + 0.012f * std::sin(u * 9.0f + 1.3f) + 0.02f * Fbm(u * 5.0f, 0.3f, _seed + 10u, 2));
}

void Painter::WaterAndFarLine() {
    const int size = _canvas.width();
    // A far line of plants or hills, soft-edged because the water blurs it.
    std::vector<float> farTops(static_cast<size_t>(size));
    for (int x = 0; x < size; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / _s;
        farTops[static_cast<size_t>(x)] = 0.5f - 0.12f * Fbm(u * 4.0f, 0.2f, _seed + 3u, 3);
    }
    const vec3 top = Hex(_mood.colours.top);
    const vec3 far = Hex(_mood.colours.far);
    for (int y = 0; y < size; ++y) {
        const float v = V(y);
        const vec3 depth = glm::mix(top, Hex(_mood.colours.bottom), std::pow(v, 0.9f));
        // The surface glows above, brightest over the middle, and sends faint streaks of light down.
        const vec3 glow = _mood.light * 0.35f * top * std::exp(-v * 7.0f);
        const vec3 streaks =
            _mood.light * 0.18f * (1.0f - glm::smoothstep(0.05f, 0.75f, v)) * vec3(1.0f, 0.98f, 0.92f);
        for (int x = 0; x < size; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / _s;
            const float streak = ValueNoise((u + 0.25f * v) * 11.0f, 0.5f, _seed + 2u);
            vec3 c = depth + glow * (1.0f - 0.5f * std::abs(u - 0.5f)) + streaks * (streak * streak * streak);
            _water[static_cast<size_t>(y) * size + x] = c;
            const float farTop = farTops[static_cast<size_t>(x)];
            const float cover = glm::smoothstep(farTop - 0.03f, farTop + 0.04f, v);
            if (cover > 0.0f) {
                const vec3 farColour =
                    glm::mix(far, c, 0.35f) * (0.9f + 0.15f * Fbm(u * 20.0f, v * 20.0f, _seed, 2));
                c = glm::mix(c, farColour, 0.7f * cover);
            }
            _canvas.at(x, y) = glm::vec4(c, 1.0f);
        }
    }
}

void Painter::Bank() {
    const int size = _canvas.width();
    const vec3 sand = Hex(_mood.colours.sand);
    for (int x = 0; x < size; ++x) {
        const float top = BankTop(static_cast<float>(x));
        for (int y = std::max(0, static_cast<int>(top) - 1); y < size; ++y) {
            const float cover = std::clamp(static_cast<float>(y) + 0.5f - top, 0.0f, 1.0f);
            const float u = (static_cast<float>(x) + 0.5f) / _s;
            const float grain = Fbm(u * 90.0f, V(y) * 160.0f, _seed + 11u, 2);
            // The bank is lit at its crest and darker where it runs down toward the tank's floor.
            const float depth = (static_cast<float>(y) - top) / (_s * 0.1f);
            vec3 c = sand * (0.92f + 0.16f * grain) * (1.0f - 0.25f * std::clamp(depth, 0.0f, 1.0f));
            _canvas.Blend(x, y, Hazed(c, 0.45f - 0.15f * std::clamp(depth, 0.0f, 1.0f), x, y), cover);
        }
    }
}

void Painter::Shadow(vec2 centre, vec2 radius, float strength) {
    _canvas.FillBody({.centre = centre,
                      .radius = radius,
                      .colour = Hex(_mood.colours.bottom) * 0.5f,
                      .alpha = strength,
                      .softness = radius.y * 2.5f,
                      .relief = 0.0f});
}

void Painter::Ribbon(int i, float rootX, float rootY, float height, float width, float haze) {
    const float lean = (Random(i, 21) - 0.5f) * height * 0.5f;
    const float wave = (Random(i, 22) - 0.5f) * width * 5.0f;
    const vec2 root(rootX, rootY);
    const Curve curve{root, root + vec2(wave, -height * 0.4f),
                      root + vec2(lean * 0.4f - wave, -height * 0.75f), root + vec2(lean, -height)};
    const float phase = Random(i, 23) * 6.28f;
    const vec3 dark = Hex(_mood.colours.leaf) * 0.55f;
    // Where the accent colours stem plants (red, pink) the ribbons keep nearly their own green.
    const float tint = _mood.planting.accentShare > 0.0f ? 0.12f : 0.5f;
    const vec3 light = glm::mix(Hex(_mood.colours.leaf), Hex(_mood.colours.accent), tint) * 1.15f;
    PaintStroke(
        _canvas, curve, [&](float s) { return width * 0.5f * std::min(1.0f, (1.0f - s) * 6.0f); },
        [&](float s, float across, int x, int y) {
            // A ribbon twists as it rises, showing its lighter and darker faces in turn.
            const float twist = 0.8f + 0.3f * (0.5f + 0.5f * std::sin(s * 7.0f + phase));
            const float vein =
                1.0f + 0.12f * (1.0f - std::abs(across) * 3.0f) * (std::abs(across) < 0.33f ? 1.0f : 0.0f);
            const float side = 1.0f - 0.18f * across;
            vec3 c = glm::mix(dark, light, std::sqrt(s)) * twist * vein * side;
            return Hazed(c, haze, x, y);
        });
}

void Painter::StemPlant(int i, float rootX, float rootY, float height, float haze) {
    const bool accent = Random(i, 31) < _mood.planting.accentShare;
    const vec3 base = accent ? Hex(_mood.colours.accent) : Hex(_mood.colours.leaf);
    const vec3 tip = accent ? glm::mix(Hex(_mood.colours.accent), vec3(1.0f, 0.6f, 0.45f), 0.35f)
                            : glm::mix(Hex(_mood.colours.leaf), Hex(_mood.colours.accent), 0.6f) * 1.1f;
    const float lean = (Random(i, 32) - 0.5f) * height * 0.35f;
    const vec2 root(rootX, rootY);
    const Curve stem{root, root + vec2(0.0f, -height * 0.35f), root + vec2(lean, -height * 0.7f),
                     root + vec2(lean * 1.2f, -height)};
    PaintStroke(
        _canvas, stem, [&](float) { return 1.1f * _k; },
        [&](float s, float, int x, int y) {
            return Hazed(glm::mix(base * 0.5f, tip * 0.7f, s), haze, x, y);
        });
    // Pairs of round leaves at each node, turned a quarter round from pair to pair, so that every other
    // pair is seen edge-on and shorter.
    const float leaf = (5.0f + 3.0f * Random(i, 33)) * _k;
    const int nodes = std::max(3, static_cast<int>(height / (leaf * 0.9f)));
    for (int j = 0; j < nodes; ++j) {
        const float s = (static_cast<float>(j) + 0.6f) / static_cast<float>(nodes);
        const vec2 at = stem.At(s);
        const float size = leaf * (1.0f - 0.4f * s) * (j % 2 == 0 ? 1.0f : 0.6f);
        const float tilt = 0.35f + 0.35f * s;
        for (float side : {-1.0f, 1.0f}) {
            const vec2 dir(side * std::cos(tilt), -std::sin(tilt));
            const vec3 colour =
                glm::mix(base, tip, s) * (0.85f + 0.3f * Random(i * 64 + j, side > 0 ? 34 : 35));
            _canvas.FillBody({.centre = at + dir * size * 0.85f,
                              .radius = {size, size * 0.55f},
                              .angle = std::atan2(dir.y, dir.x),
                              .colour = Hazed(colour, haze, static_cast<int>(at.x), static_cast<int>(at.y)),
                              .softness = 1.0f,
                              .relief = 0.35f});
        }
    }
}

void Painter::Cushion(int i, vec2 centre, vec2 radius, float haze) {
    Shadow(centre, vec2(radius.x * 1.05f, radius.y * 0.3f), 0.4f);
    const int tufts = static_cast<int>(radius.x * radius.y / (4.0f * _k * _k)) + 16;
    const vec3 moss = glm::mix(Hex(_mood.colours.leaf), Hex(_mood.colours.accent), 0.3f);
    for (int j = 0; j < tufts; ++j) {
        const int id = i * 997 + j;
        const float a = Random(id, 41) * 2.0f - 1.0f;
        // A dome built from the bottom up: each tuft lies a little higher than the last, so the lit top
        // tufts overlap the shaded ones below, and the outline stays ragged.
        const float rise = std::pow(static_cast<float>(j) / static_cast<float>(tufts), 0.7f);
        const float up = std::sqrt(std::max(0.0f, 1.0f - a * a)) * rise * (0.75f + 0.25f * Random(id, 42));
        const vec2 at = centre + vec2(a * radius.x, -up * radius.y);
        const float r = (1.0f + 1.8f * Random(id, 43)) * _k * 1.3f;
        const vec3 colour = moss * (0.4f + 0.75f * up) * (0.8f + 0.4f * Random(id, 44));
        _canvas.FillBody({.centre = at,
                          .radius = {r * 1.4f, r},
                          .angle = Random(id, 45) * PI,
                          .colour = Hazed(colour, haze, static_cast<int>(at.x), static_cast<int>(at.y)),
                          .softness = 1.0f,
                          .relief = 0.45f});
    }
}

void Painter::Stone(int i, vec2 centre, vec2 radius, float haze) {
    Shadow(centre + vec2(radius.x * 0.15f, radius.y * 0.75f), vec2(radius.x * 1.15f, radius.y * 0.3f), 0.45f);
    const vec3 stone = Hex(_mood.colours.stone) * (0.85f + 0.3f * Random(i, 51));
    const vec3 lightDir = glm::normalize(vec3(-0.35f, -0.8f, 0.5f));
    const int x0 = std::max(0, static_cast<int>(centre.x - radius.x * 1.2f));
    const int x1 = std::min(_canvas.width() - 1, static_cast<int>(centre.x + radius.x * 1.2f));
    const int y0 = std::max(0, static_cast<int>(centre.y - radius.y * 1.2f));
    const int y1 = std::min(_canvas.height() - 1, static_cast<int>(centre.y + radius.y * 1.2f));
    const float flatBase = 0.55f + 0.3f * Random(i, 52);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            vec2 d = (vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) - centre) / radius;
            // Stones sit half sunk in the sand: the lower part fades into the bank over a few pixels.
            const float sunk = glm::smoothstep(flatBase + 0.12f, flatBase - 0.04f, d.y);
            if (sunk <= 0.0f) {
                continue;
            }
            const float length = glm::length(d);
            const vec2 dir = length > 1e-4f ? d / length : vec2(0.0f);
            const float wobble =
                0.22f *
                (Fbm(dir.x * 1.5f + 4.0f, dir.y * 1.5f + static_cast<float>(i), _seed + 53u, 3) - 0.5f);
            const float edge = 1.0f + wobble;
            const float cover = std::clamp((edge - length) * std::min(radius.x, radius.y) * 0.7f, 0.0f, 1.0f);
            if (cover <= 0.0f) {
                continue;
            }
            const float r = std::min(length / edge, 1.0f);
            const vec3 normal(dir.x * r, dir.y * r, std::sqrt(std::max(0.0f, 1.0f - r * r)));
            const float lit = std::clamp((glm::dot(normal, lightDir) + 0.35f) / 1.35f, 0.0f, 1.0f);
            const float u = static_cast<float>(x) / _s;
            const float v = static_cast<float>(y) / _s;
            const std::uint32_t own = _seed + 54u + static_cast<std::uint32_t>(i);
            const float mottle = Fbm(u * 40.0f, v * 40.0f, own, 3);
            const float grain = ValueNoise(u * 220.0f, v * 220.0f, own + 1u);
            // Thin dark seams where the rock has weathered along its nearly level layers.
            const float layer = Fbm(u * 5.0f, v * 34.0f, own + 2u, 2);
            const float seam = 1.0f - glm::smoothstep(0.0f, 0.03f, std::abs(layer - 0.5f));
            // Less light reaches the foot of a stone, where the sand shades it.
            const float foot = 0.65f + 0.35f * glm::smoothstep(flatBase, flatBase - 0.35f, d.y);
            vec3 c = stone * (0.4f + 0.8f * lit) * (0.8f + 0.3f * mottle) * (0.92f + 0.12f * grain) *
                     (1.0f - 0.22f * seam) * foot;
            _canvas.Blend(x, y, Hazed(c, haze, x, y), cover * sunk);
        }
    }
}

void Painter::MossOnStone(int i, vec2 centre, vec2 radius, float haze) {
    // Moss settles on the lit shoulder of some stones.
    if (_mood.planting.cushions > 0 && Random(i, 56) < 0.6f) {
        const float side = (Random(i, 57) - 0.5f) * radius.x * 0.5f;
        Cushion(i + 700, centre + vec2(side, -radius.y * 0.72f), vec2(radius.x * 0.45f, radius.y * 0.3f),
                haze);
    }
}

void Painter::Wood(int i, vec2 from, float angle, float length, float radius, int depth, float haze) {
    const vec2 dir(std::sin(angle), -std::cos(angle));
    const float bend = (Random(i, 61) - 0.5f) * length * 0.3f;
    const vec2 side(-dir.y, dir.x);
    const vec2 to = from + dir * length;
    const Curve curve{from, from + dir * length * 0.33f + side * bend,
                      from + dir * length * 0.66f - side * bend * 0.5f, to};
    const vec3 wood = Hex(_mood.colours.wood);
    const float grainSeed = static_cast<float>(i) * 7.3f;
    PaintStroke(
        _canvas, curve, [&](float s) { return radius * (1.0f - 0.55f * s); },
        [&](float s, float across, int x, int y) {
            // A round branch lit from above and the left, with grain running along it.
            const float round = std::sqrt(std::max(0.0f, 1.0f - across * across));
            const float lit = 0.45f + 0.5f * round - 0.22f * across * (dir.x < 0.0f ? -1.0f : 1.0f);
            const float grain = ValueNoise(s * length * 0.12f + grainSeed, across * 3.0f, _seed + 62u);
            const float crack = glm::smoothstep(0.25f, 0.12f, grain);
            vec3 c = wood * lit * (0.75f + 0.4f * grain) * (1.0f - 0.45f * crack);
            return Hazed(c, haze, x, y);
        });
    if (depth <= 0) {
        if (_mood.mossCrowns) {
            Cushion(i + 300, to + vec2(0.0f, radius * 2.0f), vec2(radius * 6.0f, radius * 4.5f), haze);
        }
        return;
    }
    for (int b = 0; b < 2; ++b) {
        const float at = 0.5f + 0.35f * static_cast<float>(b) + 0.1f * Random(i * 5 + b, 63);
        const float turn = (b == 0 ? -1.0f : 1.0f) * (0.45f + 0.35f * Random(i * 5 + b, 64));
        Wood(i * 5 + b + 1, curve.At(at), angle + turn, length * (0.45f + 0.15f * Random(i * 5 + b, 65)),
             radius * (1.0f - 0.55f * at) * 0.85f, depth - 1, haze);
    }
}

void Painter::Pebbles() {
    for (int j = 0; j < 70; ++j) {
        const float x = Random(j, 76) * _s;
        const float y = BankTop(x) + _s * (0.015f + 0.1f * Random(j, 77));
        const float r = (1.5f + 3.0f * Random(j, 78) * Random(j, 79)) * _k;
        const vec3 colour = glm::mix(Hex(_mood.colours.stone), Hex(_mood.colours.sand), Random(j, 80)) *
                            (0.6f + 0.4f * Random(j, 84));
        const int px = static_cast<int>(x);
        const int py = static_cast<int>(y);
        _canvas.FillBody({.centre = {x + 0.4f * r, y + 0.5f * r},
                          .radius = {r * 1.5f, r * 0.7f},
                          .colour = Hazed(Hex(_mood.colours.bottom) * 0.5f, 0.3f, px, py),
                          .alpha = 0.4f,
                          .softness = r,
                          .relief = 0.0f});
        _canvas.FillBody({.centre = {x, y},
                          .radius = {r * 1.3f, r},
                          .angle = (Random(j, 85) - 0.5f) * 0.6f,
                          .colour = Hazed(colour, 0.3f, px, py),
                          .softness = 1.0f,
                          .relief = 0.45f});
    }
}

void Painter::Litter() {
    for (int j = 0; j < 160; ++j) {
        const float x = Random(j, 71) * _s;
        const float y = BankTop(x) + Random(j, 72) * _s * 0.12f;
        const vec3 colour = Hex(_mood.colours.accent) * (0.5f + 0.6f * Random(j, 73));
        _canvas.FillBody({.centre = {x, y},
                          .radius = vec2(8.0f, 2.2f) * _k * (0.6f + 0.6f * Random(j, 74)),
                          .angle = (Random(j, 75) - 0.5f) * 0.8f,
                          .colour = Hazed(colour, 0.3f, static_cast<int>(x), static_cast<int>(y)),
                          .softness = 1.0f,
                          .relief = 0.2f});
    }
}

void Painter::Glints() {
    for (int j = 0; j < 70; ++j) {
        const vec2 at(Random(j, 81) * _s, Random(j, 82) * _s * 0.65f);
        _canvas.FillEllipse(at.x, at.y, 1.2f, 1.2f, vec3(0.75f, 0.9f, 1.0f), 0.25f + 0.35f * Random(j, 83),
                            1.5f);
    }
}

void Painter::Vignette() {
    const int size = _canvas.width();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const vec2 d((static_cast<float>(x) + 0.5f) / _s - 0.5f, V(y) - 0.45f);
            glm::vec4& p = _canvas.at(x, y);
            p = glm::vec4(vec3(p) * (1.0f - 0.4f * glm::dot(d, d)), 1.0f);
        }
    }
}

engine::Image Painter::Paint() {
    WaterAndFarLine();
    // Far ribbons root behind the bank's crest, which hides their feet.
    for (int i = 0; i < _mood.planting.farRibbons; ++i) {
        const float x =
            (static_cast<float>(i) + Random(i, 1)) / static_cast<float>(_mood.planting.farRibbons) * _s;
        const float tall = _mood.plantTall * (0.4f + 0.7f * Fbm(x / _s * 4.0f, 0.7f, _seed + 5u, 2)) * _s;
        Ribbon(i, x, BankTop(x) + 3.0f * _k, tall * (0.7f + 0.3f * Random(i, 2)),
               (2.5f + 1.5f * Random(i, 3)) * _k, 0.6f);
    }
    Bank();
    Pebbles();
    for (int i = 0; i < _mood.planting.trees; ++i) {
        const float x = (0.2f + 0.6f * (static_cast<float>(i) + Random(i, 4)) /
                                    static_cast<float>(_mood.planting.trees)) *
                        _s;
        const float y = BankTop(x) + _s * (0.04f + 0.04f * Random(i, 5));
        // Moss trees stand upright and branch twice; plain driftwood leans across, thick and barely forked.
        const bool tree = _mood.mossCrowns;
        const float lean =
            (i % 2 == 0 ? -1.0f : 1.0f) * (tree ? 0.5f * Random(i, 6) : 0.35f + 0.55f * Random(i, 6));
        const float radius = (tree ? 13.0f + 6.0f * Random(i, 8) : 17.0f + 8.0f * Random(i, 8)) * _k;
        Shadow({x, y}, vec2(34.0f, 5.0f) * _k, 0.5f);
        Wood(i * 40 + 1, {x, y}, lean, _s * (0.22f + 0.1f * Random(i, 7)), radius, tree ? 2 : 1,
             0.12f + 0.1f * Random(i, 9));
    }
    for (int i = 0; i < _mood.planting.stones; ++i) {
        const float x = (0.08f + 0.84f * (static_cast<float>(i) + Random(i, 10)) /
                                     static_cast<float>(_mood.planting.stones)) *
                        _s;
        const float base = BankTop(x) + _s * (0.03f + 0.05f * Random(i, 11));
        const float wide = (0.045f + 0.06f * Random(i, 12)) * _s;
        const vec2 radius(wide, wide * (0.45f + 0.5f * Random(i, 13)));
        const float haze = 0.1f + 0.25f * Random(i, 14);
        Stone(i, {x, base - radius.y * 0.6f}, radius, haze);
        MossOnStone(i, {x, base - radius.y * 0.6f}, radius, haze);
    }
    for (int i = 0; i < _mood.planting.cushions; ++i) {
        const float x = Random(i, 15) * _s;
        const float y = BankTop(x) + _s * (0.04f + 0.05f * Random(i, 16));
        Cushion(i, {x, y}, vec2(18.0f + 20.0f * Random(i, 17), 9.0f + 8.0f * Random(i, 18)) * _k, 0.15f);
    }
    for (int i = 0; i < _mood.planting.stems; ++i) {
        const float x =
            (static_cast<float>(i) + Random(i, 19)) / static_cast<float>(_mood.planting.stems) * _s;
        const float y = BankTop(x) + _s * (0.05f + 0.05f * Random(i, 20));
        StemPlant(i, x, y, _s * (0.14f + 0.2f * Random(i, 24)), 0.08f + 0.2f * Random(i, 25));
    }
    for (int i = 0; i < _mood.planting.nearRibbons; ++i) {
        const float x =
            (static_cast<float>(i) + Random(i, 26)) / static_cast<float>(_mood.planting.nearRibbons) * _s;
        const float y = BankTop(x) + _s * (0.06f + 0.05f * Random(i, 27));
        // Taller toward the sides, lower in the middle, where the fish swim.
        const float sides = 0.75f + 0.45f * glm::smoothstep(0.15f, 0.45f, std::abs(x / _s - 0.5f));
        const float tall =
            _mood.plantTall * sides * (0.55f + 0.65f * Fbm(x / _s * 3.0f, 0.1f, _seed + 6u, 2)) * _s;
        Ribbon(i + 500, x, y, tall * (0.8f + 0.3f * Random(i, 28)), (4.5f + 2.5f * Random(i, 29)) * _k, 0.1f);
    }
    for (int i = 0; i < _mood.planting.carpet; ++i) {
        const float x = Random(i, 30) * _s;
        const float y = BankTop(x) + _s * (0.03f + 0.08f * Random(i, 36));
        Ribbon(i + 900, x, y, (8.0f + 14.0f * Random(i, 37)) * _k, 2.0f * _k, 0.15f);
    }
    if (_mood.litter) {
        Litter();
    }
    if (_mood.glints) {
        Glints();
    }
    Vignette();
    return _canvas.ToImage();
}

} // namespace

glm::vec3 BackgroundSand(int type) {
    return Hex(MOODS[(type >= 0 && type < BACKGROUND_NUM) ? static_cast<size_t>(type) : 0].colours.sand);
}

const char* BackgroundName(int type) {
    return MOODS[(type >= 0 && type < BACKGROUND_NUM) ? static_cast<size_t>(type) : 0].name;
}

engine::Image PaintBackground(int type, int size) {
    const size_t index = (type >= 0 && type < BACKGROUND_NUM) ? static_cast<size_t>(type) : 0;
    return Painter(MOODS[index], static_cast<std::uint32_t>(100 + index * 17), size).Paint();
}

} // namespace content
