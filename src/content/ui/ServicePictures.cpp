/*
 * Paints banners and advert cards pixel by pixel from simple shapes. A Shape gives the distance
 * from a point to an outline, and Picture turns that distance into soft-edged coverage and blends
 * a colour over what is already there, so the order of calls decides what lies on top. Gradient
 * overwrites every pixel and so comes first; Finish converts the result to bytes and comes last.
 * PaintServicePicture picks the banner or card, and the marks are shared by both, sized by a
 * scale.
 */
#include "content/ui/ServicePictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace content {
namespace {

// Signed distance in pixels (negative inside), with the picture's top left at the origin, y down.
using Shape = std::function<float(glm::vec2)>;

Shape Disc(glm::vec2 centre, float radius) {
    return [=](glm::vec2 p) { return glm::length(p - centre) - radius; };
}

// `halfSize` includes the rounded corners: the box is shrunk by `radius`, then grown back by it,
// so `radius` should not exceed the smaller half side. For half sides 10 and 6 with radius 3, the
// centre gives q = (-7, -3) and a distance of -3 - 3 = -6, the way to the nearest edge.
Shape Box(glm::vec2 centre, glm::vec2 halfSize, float radius) {
    return [=](glm::vec2 p) {
        glm::vec2 q = glm::abs(p - centre) - halfSize + glm::vec2(radius);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}

// The result is zero on the outline but only approximate elsewhere. With radii 20 and 8, a point
// 10 pixels beyond the long end has k = 1.5 and gives 4, so edges come out softer there than along
// the flat sides. As y points down, a positive angle turns the ellipse clockwise. Neither radius
// may be zero.
Shape Ellipse(glm::vec2 centre, glm::vec2 radii, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return [=](glm::vec2 p) {
        glm::vec2 d = p - centre;
        glm::vec2 local(d.x * c + d.y * s, -d.x * s + d.y * c);
        const float k = glm::length(local / radii);
        return (k - 1.0f) * std::min(radii.x, radii.y);
    };
}

// Inside means inside `shape` and outside `hole`; negating the hole's distance swaps its two
// sides, and the larger value demands both.
Shape Cut(Shape shape, Shape hole) {
    return [=](glm::vec2 p) { return std::max(shape(p), -hole(p)); };
}

class Picture {
public:
    Picture(int width, int height) {
        _image.width = width;
        _image.height = height;
        _colour.assign(static_cast<size_t>(width) * height, glm::vec3(0.0f));
    }

    // A vertical gradient from `top` to `bottom`.
    void Gradient(glm::vec3 top, glm::vec3 bottom) {
        for (int y = 0; y < _image.height; ++y) {
            const float t = static_cast<float>(y) / static_cast<float>(_image.height - 1);
            for (int x = 0; x < _image.width; ++x) {
                At(x, y) = glm::mix(top, bottom, t);
            }
        }
    }

    // Lays `colour` over the picture inside `shape`, at `opacity`, with an edge `softness` pixels wide.
    void Fill(const Shape& shape, glm::vec3 colour, float opacity = 1.0f, float softness = 1.5f) {
        for (int y = 0; y < _image.height; ++y) {
            for (int x = 0; x < _image.width; ++x) {
                // Sampled at the pixel's centre, hence the half.
                const float d = shape({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                // The outline itself gets half coverage. At the default softness of 1.5, coverage
                // is full from 0.75 pixels inside and gone 0.75 pixels outside; the next line
                // eases both ends. `softness` must be above zero.
                float coverage = std::clamp(0.5f - d / softness, 0.0f, 1.0f);
                coverage = coverage * coverage * (3.0f - 2.0f * coverage);
                if (coverage > 0.0f) {
                    At(x, y) = glm::mix(At(x, y), colour, coverage * opacity);
                }
            }
        }
    }

    // Gentle sine waves across the band from y0 to y1: the calm water of every picture.
    void Waves(float y0, float y1, glm::vec3 colour, float opacity, float wavelength, float phase) {
        for (int y = 0; y < _image.height; ++y) {
            for (int x = 0; x < _image.width; ++x) {
                // The sine swings the water line between y0 and y1. `phase` counts whole
                // wavelengths, so 0.25 shifts the wave by a quarter of one.
                const float surface = y0 + (y1 - y0) * 0.5f +
                                      (y1 - y0) * 0.5f * std::sin((x / wavelength + phase) * 6.2831853f);
                // Negative below the water line, so the colour fills downward from it and is not
                // just a stroke along it.
                const float d = surface - (static_cast<float>(y) + 0.5f);
                const float coverage = std::clamp(0.5f - d / 2.0f, 0.0f, 1.0f);
                // The fill stops four band heights below y1. A band from 0.78 to 0.84 of the
                // height would end at 1.08, past the foot, so it reaches the bottom edge.
                if (coverage > 0.0f && y < y1 + (y1 - y0) * 4.0f) {
                    At(x, y) = glm::mix(At(x, y), colour, coverage * opacity);
                }
            }
        }
    }

    [[nodiscard]] glm::vec2 size() const {
        return {static_cast<float>(_image.width), static_cast<float>(_image.height)};
    }

    // Moves the image out, so the picture must not be painted on or finished again afterwards.
    engine::Image Finish() {
        _image.rgba.resize(_colour.size() * 4);
        for (size_t i = 0; i < _colour.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                // Clamped first because a value beyond 0 to 1 would not fit the byte; 0.5 becomes
                // 127.5 and rounds to 128.
                _image.rgba[i * 4 + c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(_colour[i][c], 0.0f, 1.0f) * 255.0f));
            }
            _image.rgba[i * 4 + 3] = 255;
        }
        return std::move(_image);
    }

private:
    glm::vec3& At(int x, int y) { return _colour[static_cast<size_t>(y) * _image.width + x]; }

    engine::Image _image;
    // Row by row from the top. Kept as floats until Finish so that many faint layers can be
    // stacked without rounding at each one.
    std::vector<glm::vec3> _colour;
};

constexpr glm::vec3 NIGHT_TOP{0.04f, 0.08f, 0.2f};
constexpr glm::vec3 NIGHT_LOW{0.1f, 0.2f, 0.34f};
constexpr glm::vec3 MOON{0.98f, 0.94f, 0.8f};
constexpr glm::vec3 GARDEN_TOP{0.12f, 0.28f, 0.26f};
constexpr glm::vec3 GARDEN_LOW{0.28f, 0.44f, 0.34f};
constexpr glm::vec3 LEAF{0.52f, 0.78f, 0.48f};
constexpr glm::vec3 LEAF_DARK{0.3f, 0.58f, 0.36f};
constexpr glm::vec3 GLASS{0.85f, 0.95f, 0.97f};
constexpr glm::vec3 WATER_TOP{0.05f, 0.25f, 0.35f};
constexpr glm::vec3 WATER_LOW{0.02f, 0.1f, 0.17f};

// The star-gazing app's mark: a crescent moon with three stars, around `centre`, `scale` pixels high.
void Crescent(Picture& picture, glm::vec2 centre, float scale) {
    // The glow goes down first so the moon and stars stay crisp over it.
    picture.Fill(Disc(centre, scale * 0.62f), MOON, 0.18f, scale * 0.3f);
    // The hole is shifted right and up and reaches past the disc there, which leaves the crescent
    // thickest at the lower left, about 0.29 of `scale`.
    picture.Fill(Cut(Disc(centre, scale * 0.42f),
                     Disc(centre + glm::vec2(scale * 0.2f, -scale * 0.12f), scale * 0.36f)),
                 MOON);
    // x and y are the offset from the centre and z the radius, all as shares of `scale`.
    for (glm::vec3 star :
         {glm::vec3(0.45f, -0.35f, 0.05f), glm::vec3(0.62f, 0.1f, 0.035f), glm::vec3(0.3f, 0.38f, 0.03f)}) {
        picture.Fill(Disc(centre + glm::vec2(star.x, star.y) * scale, star.z * scale), MOON);
    }
}

// The garden app's mark: a glass jar with two leaves growing in it.
void Jar(Picture& picture, glm::vec2 centre, float scale) {
    // The glass is painted before the leaves, so its pale tint does not wash over them.
    picture.Fill(
        Box(centre + glm::vec2(0.0f, scale * 0.08f), glm::vec2(scale * 0.3f, scale * 0.36f), scale * 0.12f),
        GLASS, 0.35f);
    picture.Fill(
        Box(centre - glm::vec2(0.0f, scale * 0.32f), glm::vec2(scale * 0.2f, scale * 0.05f), scale * 0.03f),
        GLASS, 0.7f);
    picture.Fill(
        Ellipse(centre + glm::vec2(-scale * 0.09f, scale * 0.05f), {scale * 0.2f, scale * 0.08f}, -0.9f),
        LEAF);
    picture.Fill(
        Ellipse(centre + glm::vec2(scale * 0.1f, scale * 0.12f), {scale * 0.17f, scale * 0.07f}, 0.8f),
        LEAF_DARK);
    picture.Fill(
        Box(centre + glm::vec2(0.0f, scale * 0.36f), glm::vec2(scale * 0.26f, scale * 0.06f), scale * 0.05f),
        glm::vec3(0.45f, 0.34f, 0.24f), 0.9f);
}

// A small fish swimming to the left, its body `length` pixels long.
void Fish(Picture& picture, glm::vec2 nose, float length, glm::vec3 colour) {
    // The body covers 0.9 of `length` and the tail runs on to 1.12, so a fish of 150 pixels takes
    // up 168. The eye comes last, to lie over the body.
    picture.Fill(Ellipse(nose + glm::vec2(length * 0.45f, 0.0f), {length * 0.45f, length * 0.2f}, 0.0f),
                 colour);
    picture.Fill(Ellipse(nose + glm::vec2(length * 0.98f, 0.0f), {length * 0.14f, length * 0.16f}, 0.0f),
                 colour * 0.85f);
    picture.Fill(Disc(nose + glm::vec2(length * 0.18f, -length * 0.04f), length * 0.035f), glm::vec3(0.05f));
}

engine::Image Banner(bool zorvik, bool japanese) {
    Picture picture(BANNER_WIDTH, BANNER_HEIGHT);
    const glm::vec2 size = picture.size();
    picture.Gradient(zorvik ? NIGHT_TOP : GARDEN_TOP, zorvik ? NIGHT_LOW : GARDEN_LOW);
    if (japanese) {
        // Rows of overlapping arcs along the foot: the Japanese banner's wave band.
        for (int row = 0; row < 2; ++row) {
            // The second row starts half a step across and sits 28 pixels lower, so its arcs fall
            // between those of the first. Running 80 pixels past the right edge keeps the arcs cut
            // by that edge.
            for (float x = row * 40.0f; x < size.x + 80.0f; x += 80.0f) {
                const glm::vec2 c(x, size.y - 10.0f + row * 28.0f);
                picture.Fill(Cut(Disc(c, 44.0f), Disc(c, 36.0f)), glm::vec3(0.8f, 0.92f, 0.96f), 0.16f);
            }
        }
    } else {
        picture.Waves(size.y * 0.78f, size.y * 0.84f, glm::vec3(0.75f, 0.9f, 0.95f), 0.12f, 180.0f, 0.2f);
    }
    // The mark sits at the left for the other languages and at the right for Japanese.
    const glm::vec2 mark(japanese ? size.x - 140.0f : 140.0f, size.y * 0.48f);
    picture.Fill(Disc(mark, 100.0f), glm::vec3(1.0f), 0.08f, 8.0f);
    if (zorvik) {
        Crescent(picture, mark, 170.0f);
    } else {
        Jar(picture, mark, 190.0f);
    }
    return picture.Finish();
}

engine::Image AdCard(ServicePicture which) {
    Picture picture(AD_CARD_WIDTH, AD_CARD_HEIGHT);
    const glm::vec2 size = picture.size();
    switch (which) {
    case ServicePicture::AdZorvik:
        picture.Gradient(NIGHT_TOP, NIGHT_LOW);
        for (int i = 0; i < 40; ++i) {
            // A fixed scatter of faint stars: the fractional parts of two irrational multiples.
            const float x = std::fmod(static_cast<float>(i) * 0.618034f, 1.0f) * size.x;
            const float y = std::fmod(static_cast<float>(i) * 0.414214f + 0.05f, 1.0f) * size.y * 0.62f;
            // Sizes and strengths cycle in threes: radius 1.5, 2.5, 3.5 with opacity 0.5, 0.65,
            // 0.8. The 0.62 above keeps star centres clear of the waves, which start at 0.74 of
            // the height.
            picture.Fill(Disc({x, y}, 1.5f + (i % 3)), MOON, 0.5f + 0.15f * (i % 3));
        }
        Crescent(picture, {size.x * 0.5f, size.y * 0.4f}, 300.0f);
        picture.Waves(size.y * 0.74f, size.y * 0.78f, glm::vec3(0.2f, 0.32f, 0.48f), 0.9f, 260.0f, 0.0f);
        break;
    case ServicePicture::AdKelmar:
        picture.Gradient(GARDEN_TOP, GARDEN_LOW);
        picture.Fill(Disc({size.x * 0.78f, size.y * 0.18f}, 70.0f), glm::vec3(1.0f, 0.95f, 0.75f), 0.35f,
                     30.0f);
        Jar(picture, {size.x * 0.5f, size.y * 0.52f}, 420.0f);
        break;
    default:
        picture.Gradient(WATER_TOP, WATER_LOW);
        picture.Waves(size.y * 0.08f, size.y * 0.12f, glm::vec3(0.4f, 0.7f, 0.78f), 0.25f, 300.0f, 0.3f);
        picture.Fill(Box({size.x * 0.5f, size.y * 0.96f}, {size.x * 0.6f, size.y * 0.08f}, 20.0f),
                     glm::vec3(0.55f, 0.48f, 0.36f), 0.8f, 6.0f);
        // The flake, and three fish gathering at it.
        picture.Fill(Box({size.x * 0.5f, size.y * 0.3f}, {10.0f, 6.0f}, 3.0f), glm::vec3(0.95f, 0.7f, 0.35f));
        // Fish face left and are placed by the nose, so offsets to the right of the flake leave
        // all three pointing toward its side.
        Fish(picture, {size.x * 0.5f + 30.0f, size.y * 0.36f}, 150.0f, glm::vec3(0.95f, 0.45f, 0.3f));
        Fish(picture, {size.x * 0.5f + 60.0f, size.y * 0.52f}, 120.0f, glm::vec3(0.35f, 0.65f, 0.95f));
        Fish(picture, {size.x * 0.5f + 120.0f, size.y * 0.22f}, 100.0f, glm::vec3(0.95f, 0.85f, 0.4f));
        break;
    }
    return picture.Finish();
}

} // namespace

engine::Image PaintServicePicture(ServicePicture picture) {
    switch (picture) {
    case ServicePicture::ZorvikBanner:
        return Banner(true, false);
    case ServicePicture::ZorvikBannerJa:
        return Banner(true, true);
    case ServicePicture::KelmarBanner:
        return Banner(false, false);
    case ServicePicture::KelmarBannerJa:
        return Banner(false, true);
    default:
        // Everything that is not a banner goes to AdCard, which chooses again. A new banner value
        // needs its own case here, or it would be painted as the underwater card at card size.
        return AdCard(picture);
    }
}

} // namespace content
