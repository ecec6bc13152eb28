/*
 * Draws the interface pictures into one square sheet and records where each one lies. Shapes are
 * functions giving a signed distance from a point, combined by taking minima and maxima; the
 * painter evaluates one at every texel of a cell and turns the distance into alpha over white.
 * Each cell is registered before it is filled, so drawing and later lookup use the same rectangle.
 * The image moves into the result only after the last fill.
 */
#include "content/ui/UiSheet.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace content {
namespace {

// Every cell must fit inside this square, because `Put` turns coordinates straight into an index.
constexpr int SHEET_SIZE = 512;

// Signed distance in pixels from a point to a shape: negative inside.
using Distance = std::function<float(glm::vec2)>;

// Folds the point into one quadrant and measures to a box shrunk by `radius`, then grows the
// result back, which rounds the corners. `halfSize` therefore includes the rounding. For half size
// 47 and radius 40, the point (47, 0) gives q = (40, -7) and distance 0, right on the edge.
float RoundedBox(glm::vec2 p, glm::vec2 halfSize, float radius) {
    glm::vec2 q = glm::abs(p) - halfSize + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Circle(glm::vec2 p, float radius) {
    return glm::length(p) - radius;
}

// Clamping `t` holds the nearest point between the ends, which makes both ends round. `a` and `b`
// must differ, since their squared distance is the divisor.
float Segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
    glm::vec2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t)) - halfWidth;
}

float Union(float a, float b) {
    return std::min(a, b);
}
// Inside the hole `-hole` is positive, so the maximum turns those points into outside ones.
float Cut(float shape, float hole) {
    return std::max(shape, -hole);
}

// Owns the sheet while it is being drawn: call `Fill` for each shape, then `Take` once at the end,
// as it moves the pixels out.
class Painter {
public:
    Painter() {
        _image.width = SHEET_SIZE;
        _image.height = SHEET_SIZE;
        _image.rgba.assign(static_cast<size_t>(SHEET_SIZE) * SHEET_SIZE * 4, 0);
    }

    // Fills `cell` with white wherever `distance` (with the cell's centre at the origin, y up) is below
    // zero, antialiased over one pixel. `softness` widens the edge for shadows.
    void Fill(const UiCell& cell, const Distance& distance, float softness = 1.0f) {
        glm::vec2 centre(static_cast<float>(cell.width) * 0.5f, static_cast<float>(cell.height) * 0.5f);
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                // Rows run downward but shapes are drawn y up, hence the flip. In a 128 cell, the
                // texel at column 0, row 0 samples (-63.5, 63.5).
                glm::vec2 p(static_cast<float>(x) + 0.5f - centre.x,
                            centre.y - (static_cast<float>(y) + 0.5f));
                float d = distance(p);
                // The edge itself gets half coverage. With softness 1 the ramp runs from 0.5
                // pixels inside to 0.5 outside; with 48 it runs from 24 inside to 24 outside.
                float coverage = std::clamp(0.5f - d / softness, 0.0f, 1.0f);
                if (softness > 1.0f) {
                    // A smooth fall-off reads as light scattering rather than a blurred edge.
                    coverage = coverage * coverage * (3.0f - 2.0f * coverage);
                }
                Put(cell.x + x, cell.y + y, coverage);
            }
        }
    }

    engine::Image Take() { return std::move(_image); }

private:
    void Put(int x, int y, float coverage) {
        auto* px = &_image.rgba[(static_cast<size_t>(y) * SHEET_SIZE + x) * 4];
        auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
        // White is written even at zero coverage, so filtering across a shape's edge inside its
        // cell blends alpha without pulling in black.
        px[0] = px[1] = px[2] = 255;
        // Keeps the stronger alpha, so filling over an earlier shape merges the two instead of
        // erasing or adding.
        px[3] = std::max(px[3], alpha);
    }

    engine::Image _image;
};

// Taking the absolute distance to a circle and subtracting 5 leaves a ring between radii 35 and
// 45. The hands point straight up and to about four o'clock.
float ClockIcon(glm::vec2 p) {
    float face = std::abs(Circle(p, 40.0f)) - 5.0f;
    float hands = Union(Segment(p, {0, 0}, {0, 26}, 5.0f), Segment(p, {0, 0}, {18, -10}, 5.0f));
    return Union(face, hands);
}

float GearIcon(glm::vec2 p) {
    float angle = std::atan2(p.y, p.x);
    // Eight teeth: the rim's radius steps up where a tooth stands.
    float tooth = std::cos(angle * 8.0f) > 0.3f ? 8.0f : 0.0f;
    // The outline alternates between radius 40 on a tooth and 32 in a gap: at angle 0 the cosine
    // is 1, at 22.5 degrees it is -1.
    float body = glm::length(p) - (32.0f + tooth);
    return Cut(body, Circle(p, 13.0f));
}

float BagIcon(glm::vec2 p) {
    float bag = RoundedBox(p - glm::vec2(0.0f, -10.0f), {34.0f, 28.0f}, 8.0f);
    // The ring's centre at y = 18 is level with the bag's top edge (-10 + 28), so the half that is
    // kept stands on the bag.
    float handle = std::abs(Circle(p - glm::vec2(0.0f, 18.0f), 17.0f)) - 4.5f;
    handle = std::max(handle, -(p.y - 18.0f)); // only the upper half of the ring
    return Union(bag, handle);
}

float Sparkle(glm::vec2 p, glm::vec2 centre, float size) {
    glm::vec2 q = glm::abs(p - centre);
    // A four-pointed star: a diamond pinched toward its axes.
    return std::sqrt(q.x) + std::sqrt(q.y) - std::sqrt(size);
}

float CleanupIcon(glm::vec2 p) {
    float sponge = RoundedBox(p - glm::vec2(-8.0f, -14.0f), {30.0f, 18.0f}, 9.0f);
    float stars = Union(Sparkle(p, {24.0f, 26.0f}, 18.0f), Sparkle(p, {-14.0f, 28.0f}, 9.0f));
    // Sparkle values change more slowly than pixel distances, which would smear the points under
    // the one-pixel ramp. Scaling by 4 sharpens them and leaves the outline, where the value is
    // zero, in place.
    return Union(sponge, stars * 4.0f);
}

// Needs a cell taller than the icons: the fingertip reaches y = 74 and the cuff ends at -78,
// within the 80 either way of a 160-high cell.
float HandPicture(glm::vec2 p) {
    // A raised index finger over a closed fist, drawn round and simple.
    float finger = Segment(p, {-6.0f, 60.0f}, {-6.0f, -5.0f}, 14.0f);
    float fist = RoundedBox(p - glm::vec2(6.0f, -32.0f), {34.0f, 30.0f}, 16.0f);
    float thumb = Segment(p, {-34.0f, -20.0f}, {-20.0f, -2.0f}, 11.0f);
    float cuff = RoundedBox(p - glm::vec2(8.0f, -70.0f), {26.0f, 8.0f}, 4.0f);
    return Union(Union(finger, fist), Union(thumb, cuff));
}

float BatteryFrame(glm::vec2 p) {
    // Only a wall 5 pixels thick, leaving the inside empty. Its outer right side is at x = 48.5,
    // just overlapping the nub that starts at 48, so the two join without a gap.
    float body = std::abs(RoundedBox(p - glm::vec2(-6.0f, 0.0f), {52.0f, 24.0f}, 7.0f)) - 2.5f;
    float nub = RoundedBox(p - glm::vec2(52.0f, 0.0f), {4.0f, 9.0f}, 2.0f);
    return Union(body, nub);
}

float Bolt(glm::vec2 p) {
    // Two slanted strokes meeting in a step: the usual lightning mark.
    float upper = Segment(p, {8.0f, 26.0f}, {-8.0f, 0.0f}, 5.0f);
    // Shares its end points with both slanted strokes, so the round ends fuse into one shape.
    float middle = Segment(p, {-8.0f, 0.0f}, {8.0f, 0.0f}, 5.0f);
    float lower = Segment(p, {8.0f, 0.0f}, {-8.0f, -26.0f}, 5.0f);
    return Union(upper, Union(middle, lower));
}

} // namespace

UiSheet PaintUiSheet() {
    UiSheet sheet;
    // Records the rectangle under its picture and hands back the stored cell for `Fill`. Cells
    // should not overlap, since shapes in shared texels would merge.
    auto place = [&sheet](UiPicture picture, int x, int y, int w, int h, glm::vec4 border = glm::vec4(0.0f)) {
        sheet.cells[static_cast<size_t>(picture)] = {x, y, w, h, border};
        return sheet.cell(picture);
    };
    Painter painter;
    // The rounded corners end 41 texels from the cell's edge (1 of margin plus radius 40), so the
    // border of 44 contains them whole and leaves a plain 8-texel middle.
    painter.Fill(place(UiPicture::Panel, 0, 0, 96, 96, glm::vec4(44.0f)), [](glm::vec2 p) {
        return RoundedBox(p, {47.0f, 47.0f}, 40.0f);
    });
    // The blur reaches 24 texels beyond the half size of 36, to 60 of the 64 available, so the
    // shadow fades out before the cell ends.
    painter.Fill(
        place(UiPicture::Shadow, 96, 0, 128, 128, glm::vec4(62.0f)),
        [](glm::vec2 p) {
            return RoundedBox(p, {36.0f, 36.0f}, 30.0f);
        },
        48.0f);
    painter.Fill(place(UiPicture::Ring, 224, 0, 128, 128),
                 [](glm::vec2 p) { return std::abs(Circle(p, 56.0f)) - 3.5f; });
    painter.Fill(place(UiPicture::Dot, 352, 0, 32, 32), [](glm::vec2 p) { return Circle(p, 14.0f); });
    painter.Fill(place(UiPicture::IconClock, 0, 128, 128, 128), ClockIcon);
    painter.Fill(place(UiPicture::IconOptions, 128, 128, 128, 128), GearIcon);
    painter.Fill(place(UiPicture::IconShop, 256, 128, 128, 128), BagIcon);
    painter.Fill(place(UiPicture::IconCleanup, 384, 128, 128, 128), CleanupIcon);
    painter.Fill(place(UiPicture::Hand, 0, 256, 128, 160), HandPicture);
    painter.Fill(place(UiPicture::BatteryFrame, 128, 256, 128, 64), BatteryFrame);
    painter.Fill(place(UiPicture::Bolt, 256, 256, 64, 64), Bolt);
    sheet.image = painter.Take();
    return sheet;
}

} // namespace content
