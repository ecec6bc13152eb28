#include "IconRaster.h"

#include <algorithm>
#include <cmath>

namespace icon {
namespace {

constexpr int SUB_ROWS = 16;

// How much of each pixel the even-odd inside of `outline` covers, from 0 to 1.
std::vector<float> Coverage(const std::vector<glm::vec2>& outline, int size) {
    std::vector<float> coverage(static_cast<size_t>(size) * size, 0.0f);
    const float scale = static_cast<float>(size) / ICON_UNITS;
    std::vector<float> crossings;
    for (int row = 0; row < size; ++row) {
        float* line = &coverage[static_cast<size_t>(row) * size];
        for (int sub = 0; sub < SUB_ROWS; ++sub) {
            const float y = (static_cast<float>(row) + (static_cast<float>(sub) + 0.5f) / SUB_ROWS) / scale;
            crossings.clear();
            for (size_t i = 0; i < outline.size(); ++i) {
                const glm::vec2 a = outline[i];
                const glm::vec2 b = outline[(i + 1) % outline.size()];
                if ((a.y <= y) != (b.y <= y)) {
                    crossings.push_back((a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x)) * scale);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
                const float x0 = std::clamp(crossings[i], 0.0f, static_cast<float>(size));
                const float x1 = std::clamp(crossings[i + 1], 0.0f, static_cast<float>(size));
                for (int x = static_cast<int>(x0); x < size && static_cast<float>(x) < x1; ++x) {
                    const float covered =
                        std::min(x1, static_cast<float>(x + 1)) - std::max(x0, static_cast<float>(x));
                    line[x] += covered / SUB_ROWS;
                }
            }
        }
    }
    return coverage;
}

} // namespace

engine::Image Rasterize(const Icon& icon, int size) {
    // Premultiplied colour while painting, so that edges blend without dark fringes.
    std::vector<glm::vec4> canvas(static_cast<size_t>(size) * size, glm::vec4(0.0f));
    const std::vector<float> water = Coverage(icon.water, size);
    const float unitsPerPixel = ICON_UNITS / static_cast<float>(size);
    for (const Shape& shape : icon.shapes) {
        const std::vector<float> coverage = Coverage(shape.outline, size);
        for (int y = 0; y < size; ++y) {
            const glm::vec4 colour = shape.paint.At((static_cast<float>(y) + 0.5f) * unitsPerPixel);
            for (int x = 0; x < size; ++x) {
                const size_t i = static_cast<size_t>(y) * size + x;
                const float alpha =
                    std::min(coverage[i], 1.0f) * (shape.inWater ? water[i] : 1.0f) * colour.a;
                canvas[i] = glm::vec4(glm::vec3(colour) * alpha, alpha) + canvas[i] * (1.0f - alpha);
            }
        }
    }
    engine::Image image{size, size, std::vector<std::uint8_t>(static_cast<size_t>(size) * size * 4)};
    for (size_t i = 0; i < canvas.size(); ++i) {
        const glm::vec4 pixel = canvas[i];
        const glm::vec3 straight = pixel.a > 0.0f ? glm::vec3(pixel) / pixel.a : glm::vec3(0.0f);
        const glm::vec4 out(straight, pixel.a);
        for (int c = 0; c < 4; ++c) {
            image.rgba[i * 4 + c] =
                static_cast<std::uint8_t>(std::lround(std::clamp(out[c], 0.0f, 1.0f) * 255.0f));
        }
    }
    return image;
}

} // namespace icon
