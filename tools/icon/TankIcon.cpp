/*
 * Builds the tank icon as a list of flat polygons in icon units, with y pointing down. Small
 * helpers turn rounded boxes, ellipses, rings and leaves into point lists and pair them with a
 * solid or graded paint. The list order is the painting order, so moving an entry changes what
 * covers what. Shapes marked as in the water are clipped to the glass outline, which lets them be
 * drawn carelessly past its edge.
 */
#include "TankIcon.h"

#include <cmath>

namespace icon {
namespace {

constexpr float PI = 3.14159265f;
// Segments per quarter turn: a rounded corner gets 16, a whole ellipse 64.
constexpr int ARC_STEPS = 16;

glm::vec4 Rgb(unsigned hex, float alpha = 1.0f) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// The span stays at Paint's defaults, which doesn't matter as both ends have the same colour;
// ToSvg writes such a paint as a plain fill.
Paint Solid(glm::vec4 colour) {
    return {colour, colour};
}

Paint Gradient(glm::vec4 top, glm::vec4 bottom, float y0, float y1) {
    return {top, bottom, y0, y1};
}

// Walks clockwise on the screen from the top right corner. Corner 0 sweeps from -90 to 0 degrees,
// which is up to right because y points down, and each later corner starts a quarter turn further.
// Both ends of each arc are included, so the straight sides appear by joining one arc's last point
// to the next arc's first.
std::vector<glm::vec2> RoundedRect(glm::vec2 min, glm::vec2 max, float radius) {
    std::vector<glm::vec2> points;
    const glm::vec2 corners[4] = {{max.x - radius, min.y + radius},
                                  {max.x - radius, max.y - radius},
                                  {min.x + radius, max.y - radius},
                                  {min.x + radius, min.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= ARC_STEPS; ++i) {
            const float angle =
                (static_cast<float>(corner) - 1.0f + static_cast<float>(i) / ARC_STEPS) * PI / 2;
            points.push_back(corners[corner] + radius * glm::vec2(std::cos(angle), std::sin(angle)));
        }
    }
    return points;
}

std::vector<glm::vec2> Ellipse(glm::vec2 centre, glm::vec2 radii, float turn = 0.0f) {
    std::vector<glm::vec2> points;
    const glm::vec2 along(std::cos(turn), std::sin(turn));
    const glm::vec2 across(-along.y, along.x);
    // Stops one step before the full turn, since the polygon closes itself and the first point
    // need not come again.
    for (int i = 0; i < 4 * ARC_STEPS; ++i) {
        const float angle = 2 * PI * static_cast<float>(i) / (4 * ARC_STEPS);
        points.push_back(centre + along * radii.x * std::cos(angle) + across * radii.y * std::sin(angle));
    }
    return points;
}

// A ring: the outer circle and the inner one, which the even-odd rule leaves empty.
std::vector<glm::vec2> Ring(glm::vec2 centre, float radius, float width) {
    std::vector<glm::vec2> points = Ellipse(centre, glm::vec2(radius));
    // Both circles have to be closed by hand because they share one outline. The path goes round
    // the outer circle back to its start, crosses to the last inner point, goes round the inner
    // circle and returns to that point. The closing edge then runs back along the crossing, so the
    // two cancel out under the even-odd rule and leave no slit.
    points.push_back(points.front());
    std::vector<glm::vec2> inner = Ellipse(centre, glm::vec2(radius - width));
    points.insert(points.end(), inner.rbegin(), inner.rend());
    points.push_back(inner.back());
    return points;
}

// A leaf that grows from `base` with a sideways sway, `width` wide at the base and pointed at the tip.
std::vector<glm::vec2> Blade(glm::vec2 base, float height, float sway, float width) {
    constexpr int STEPS = 12;
    std::vector<glm::vec2> left;
    std::vector<glm::vec2> right;
    for (int i = 0; i <= STEPS; ++i) {
        const float t = static_cast<float>(i) / STEPS;
        // Squaring t keeps the leaf upright at the root and bends it more towards the tip. With
        // height 250, sway 30 and width 30, the middle (t = 0.5) is 125 up, 7.5 to the side and 15
        // wide. At t = 1 the width is 0 and both edges meet in one point.
        const glm::vec2 spine = base + glm::vec2(sway * t * t, -height * t);
        const float half = 0.5f * width * (1.0f - t);
        left.push_back(spine - glm::vec2(half, 0.0f));
        right.push_back(spine + glm::vec2(half, 0.0f));
    }
    left.insert(left.end(), right.rbegin(), right.rend());
    return left;
}

// A fish facing left (`facing` -1) or right (+1): body, tail, a stripe, the eye and its pupil.
void AddFish(std::vector<Shape>& shapes, glm::vec2 centre, float length, float facing, glm::vec4 body,
             glm::vec4 stripe) {
    const float half = length / 2;
    const float depth = length * 0.2f;
    // The tail starts inside the body, at 85% of the half length, and is painted first so that the
    // body hides the joint. For length 170 facing right, half is 85 and depth 34, so the tail is
    // rooted 72.25 behind the centre and its tips lie another 51 back.
    const glm::vec2 back = centre - glm::vec2(facing * half * 0.85f, 0.0f);
    shapes.push_back({{back, back + glm::vec2(-facing * depth * 1.5f, -depth * 1.3f),
                       back + glm::vec2(-facing * depth * 1.1f, 0.0f),
                       back + glm::vec2(-facing * depth * 1.5f, depth * 1.3f)},
                      Solid(body * glm::vec4(0.85f, 0.85f, 0.85f, 1.0f)),
                      true});
    shapes.push_back({Ellipse(centre, {half, depth}), Solid(body), true});
    shapes.push_back(
        {Ellipse(centre + glm::vec2(facing * half * 0.05f, -depth * 0.15f), {half * 0.7f, depth * 0.22f}),
         Solid(stripe), true});
    const glm::vec2 eye = centre + glm::vec2(facing * half * 0.62f, -depth * 0.25f);
    shapes.push_back({Ellipse(eye, glm::vec2(depth * 0.26f)), Solid(Rgb(0xffffff)), true});
    shapes.push_back({Ellipse(eye + glm::vec2(facing * depth * 0.06f, 0.0f), glm::vec2(depth * 0.14f)),
                      Solid(Rgb(0x10202a)), true});
}

} // namespace

Icon TankIcon() {
    Icon icon;
    // The frame is 18 units larger than the glass on each side (40 - 22), and its corner radius is
    // larger by the same 18 (44 against 26), so both corners curve round the same centre. Change
    // them together to keep the border even.
    const glm::vec2 glassMin{40.0f, 96.0f};
    const glm::vec2 glassMax{472.0f, 448.0f};
    icon.water = RoundedRect(glassMin, glassMax, 26.0f);
    std::vector<Shape>& shapes = icon.shapes;

    // The frame and the water behind everything.
    shapes.push_back({RoundedRect({22.0f, 78.0f}, {490.0f, 466.0f}, 44.0f), Solid(Rgb(0x22333d)), false});
    shapes.push_back({icon.water, Gradient(Rgb(0x8fe0d6), Rgb(0x1a5f86), glassMin.y, glassMax.y), false});
    // Light falls from the top left.
    shapes.push_back({{{150, 96}, {215, 96}, {175, 448}, {70, 448}}, Solid(Rgb(0xffffff, 0.16f)), true});
    shapes.push_back({{{255, 96}, {290, 96}, {265, 448}, {200, 448}}, Solid(Rgb(0xffffff, 0.12f)), true});

    // Plants at the back, a stone, then the sand in front of their roots.
    const glm::vec4 deepGreen = Rgb(0x2f7f3c);
    const glm::vec4 green = Rgb(0x47a84f);
    shapes.push_back({Blade({92, 420}, 250, 30, 30), Solid(deepGreen), true});
    shapes.push_back({Blade({120, 420}, 190, -40, 26), Solid(green), true});
    shapes.push_back({Blade({410, 420}, 270, -36, 30), Solid(deepGreen), true});
    shapes.push_back({Blade({385, 420}, 180, 34, 26), Solid(green), true});
    shapes.push_back({Blade({438, 420}, 150, 20, 22), Solid(green), true});
    shapes.push_back({Ellipse({330, 392}, {56, 34}), Gradient(Rgb(0xa3acb1), Rgb(0x6c767c), 358, 426), true});
    std::vector<glm::vec2> sand;
    for (int i = 0; i <= 24; ++i) {
        // The 25 points lie 18 units apart, and the wave keeps the surface between y = 386 and
        // 406. The leaves are rooted at y = 420, below its lowest dip, so the sand covers their
        // ends.
        const float x = glassMin.x + (glassMax.x - glassMin.x) * static_cast<float>(i) / 24;
        sand.push_back({x, 396.0f + 10.0f * std::sin(x / 60.0f)});
    }
    sand.push_back({glassMax.x, glassMax.y});
    sand.push_back({glassMin.x, glassMax.y});
    shapes.push_back({sand, Gradient(Rgb(0xecd9a0), Rgb(0xc29f62), 386, 448), true});

    // Two fish and the bubbles they swim past.
    AddFish(shapes, {236, 214}, 170, 1.0f, Rgb(0xf2783a), Rgb(0x47c1ff));
    AddFish(shapes, {352, 300}, 96, -1.0f, Rgb(0xffd23f), Rgb(0xff7a59));
    shapes.push_back({Ring({170, 330}, 13, 4), Solid(Rgb(0xffffff, 0.8f)), true});
    shapes.push_back({Ring({182, 290}, 9, 3), Solid(Rgb(0xffffff, 0.8f)), true});
    shapes.push_back({Ring({174, 262}, 6, 2.5f), Solid(Rgb(0xffffff, 0.8f)), true});

    // A glint on the glass and the rim over the top.
    shapes.push_back({{{60, 120}, {72, 120}, {72, 300}, {60, 300}}, Solid(Rgb(0xffffff, 0.28f)), true});
    // Painted last and not clipped, as it reaches outside the glass: its lower edge at y = 100
    // hides the water's top edge at 96.
    shapes.push_back({RoundedRect({12.0f, 62.0f}, {500.0f, 100.0f}, 14.0f),
                      Gradient(Rgb(0x3a5260), Rgb(0x1a2730), 62, 100), false});
    return icon;
}

} // namespace icon
