/*
 * Turns an icon into SVG text in one pass over its shapes. Each shape adds a path to the body in
 * the order given, so that later shapes cover earlier ones, and a shape whose paint changes colour
 * also adds a gradient to the defs. The water outline becomes a single clip path, which the shapes
 * inside the tank refer to by its id.
 */
#include "IconSvg.h"

#include <cmath>
#include <cstdio>

namespace icon {
namespace {

// Two decimals are printed first, so the loop stops at the point at the latest: 512 goes from
// "512.00" to "512." to "512", and 2.5 ends as "2.5".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    std::string out = text;
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

std::string Path(const std::vector<glm::vec2>& outline) {
    std::string d;
    for (size_t i = 0; i < outline.size(); ++i) {
        d += (i == 0 ? "M" : "L") + Number(outline[i].x) + "," + Number(outline[i].y);
    }
    return d + "Z";
}

// Alpha is dropped here; the callers write it as an opacity attribute of its own when it is below
// 1.
std::string Colour(glm::vec4 colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(colour.r * 255.0f)),
                  static_cast<int>(std::lround(colour.g * 255.0f)),
                  static_cast<int>(std::lround(colour.b * 255.0f)));
    return text;
}

std::string Stop(float offset, glm::vec4 colour) {
    std::string stop = "<stop offset=\"" + Number(offset) + "\" stop-color=\"" + Colour(colour) + "\"";
    if (colour.a < 1.0f) {
        stop += " stop-opacity=\"" + Number(colour.a) + "\"";
    }
    return stop + "/>";
}

} // namespace

std::string ToSvg(const Icon& icon) {
    const std::string side = Number(ICON_UNITS);
    std::string defs = "<clipPath id=\"water\"><path d=\"" + Path(icon.water) + "\"/></clipPath>";
    std::string body;
    int gradients = 0;
    for (const Shape& shape : icon.shapes) {
        const Paint& paint = shape.paint;
        std::string fill;
        if (paint.top == paint.bottom) {
            fill = "fill=\"" + Colour(paint.top) + "\"";
            if (paint.top.a < 1.0f) {
                fill += " fill-opacity=\"" + Number(paint.top.a) + "\"";
            }
        } else {
            // The counter keeps the ids unique: g0, g1 and so on. With userSpaceOnUse, y0 and y1
            // are read in icon units, as Paint::At does, and not as fractions of the shape's box.
            const std::string id = "g" + std::to_string(gradients++);
            defs += "<linearGradient id=\"" + id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" +
                    Number(paint.y0) + "\" x2=\"0\" y2=\"" + Number(paint.y1) + "\">" + Stop(0, paint.top) +
                    Stop(1, paint.bottom) + "</linearGradient>";
            fill = "fill=\"url(#" + id + ")\"";
        }
        body += "<path fill-rule=\"evenodd\" " + fill + (shape.inWater ? " clip-path=\"url(#water)\"" : "") +
                " d=\"" + Path(shape.outline) + "\"/>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side + "\">\n<defs>" + defs +
           "</defs>\n" + body + "</svg>\n";
}

} // namespace icon
