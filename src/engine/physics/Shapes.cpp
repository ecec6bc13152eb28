#include "engine/physics/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float EPSILON = 1e-12f;

float SquaredLength(glm::vec3 v) {
    return glm::dot(v, v);
}

float PointBoxDistanceSquared(glm::vec3 local, glm::vec3 halfExtents) {
    glm::vec3 outside = glm::max(glm::abs(local) - halfExtents, glm::vec3(0.0f));
    return SquaredLength(outside);
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating-axis test over the 15 candidate axes (three face normals of each box and the nine
    // edge cross products), all expressed in a's frame.
    glm::mat3 r;
    glm::mat3 absR;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            // The small bias keeps nearly parallel edges from producing a null cross-product axis.
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    }
    glm::vec3 offset = b.center - a.center;
    glm::vec3 t(glm::dot(offset, a.axes[0]), glm::dot(offset, a.axes[1]), glm::dot(offset, a.axes[2]));
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float projected = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(projected) > ra + eb[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3;
        int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3;
            int j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

bool RoundShapeBoxOverlap(const RoundShape& round, const WorldShape& box) {
    float distance2 =
        SegmentBoxDistanceSquared(round.center - round.halfSegment, round.center + round.halfSegment,
                                  box.center, box.axes, box.halfExtents);
    return distance2 <= round.radius * round.radius;
}

RoundShape RoundShapeOf(const WorldShape& shape) {
    // Rounded up by ten parts in a million, so that the bound never misses a pair that the exact test,
    // working from the same values, finds touching.
    constexpr float MARGIN = 1.0f + 1e-5f;
    RoundShape round;
    round.center = shape.center;
    if (shape.kind == ShapeKind::Box) {
        round.radius = std::sqrt(SquaredLength(shape.halfExtents)) * MARGIN;
        round.reach = round.radius;
        return round;
    }
    round.radius = shape.radius;
    if (shape.kind == ShapeKind::Capsule) {
        round.halfSegment = shape.halfSegment;
    }
    round.reach = (shape.radius + std::sqrt(SquaredLength(round.halfSegment))) * MARGIN;
    return round;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    bool aBox = a.kind == ShapeKind::Box;
    bool bBox = b.kind == ShapeKind::Box;
    if (aBox && bBox) {
        return BoxesOverlap(a, b);
    }
    if (aBox) {
        return RoundShapeBoxOverlap(RoundShapeOf(b), a);
    }
    if (bBox) {
        return RoundShapeBoxOverlap(RoundShapeOf(a), b);
    }
    return RoundShapesOverlap(RoundShapeOf(a), RoundShapeOf(b));
}

float SegmentSegmentDistanceSquared(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    glm::vec3 d1 = q1 - p1;
    glm::vec3 d2 = q2 - p2;
    glm::vec3 r = p1 - p2;
    float a = SquaredLength(d1);
    float e = SquaredLength(d2);
    float f = glm::dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= EPSILON && e <= EPSILON) {
        return SquaredLength(r);
    }
    if (a <= EPSILON) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = glm::dot(d1, r);
        if (e <= EPSILON) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = glm::dot(d1, d2);
            float denominator = a * e - b * b;
            // Parallel segments: any s gives the same line distance; the clamps below find the ends.
            s = denominator > 1e-7f * a * e ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return SquaredLength((p1 + d1 * s) - (p2 + d2 * t));
}

float SegmentBoxDistanceSquared(glm::vec3 a, glm::vec3 b, glm::vec3 center, const glm::mat3& axes,
                                glm::vec3 halfExtents) {
    glm::mat3 toLocal = glm::transpose(axes);
    glm::vec3 p = toLocal * (a - center);
    glm::vec3 d = toLocal * (b - a);
    float start = PointBoxDistanceSquared(p, halfExtents);
    if (start == 0.0f) {
        // Commonly a body well inside its boundary box.
        return 0.0f;
    }
    // Along the segment p + t d the squared distance to the box is a sum of per-axis terms, each zero
    // inside the slab and a square outside it. Between the points where the segment crosses a slab face
    // the sum is one quadratic in t, so its minimum over each such piece is exact and closed-form.
    std::array<float, 8> cuts{};
    int count = 0;
    cuts[count++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) <= EPSILON) {
            continue;
        }
        for (float face : {-halfExtents[i], halfExtents[i]}) {
            float t = (face - p[i]) / d[i];
            if (t > 0.0f && t < 1.0f) {
                cuts[count++] = t;
            }
        }
    }
    cuts[count++] = 1.0f;
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) {
            std::swap(cuts[j - 1], cuts[j]);
        }
    }
    float best = start;
    for (int k = 0; k + 1 < count; ++k) {
        float t0 = cuts[k];
        float t1 = cuts[k + 1];
        float middle = 0.5f * (t0 + t1);
        float qa = 0.0f;
        float qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float x = p[i] + d[i] * middle;
            if (x > halfExtents[i] || x < -halfExtents[i]) {
                float offset = p[i] - (x > 0.0f ? halfExtents[i] : -halfExtents[i]);
                qa += d[i] * d[i];
                qb += 2.0f * d[i] * offset;
            }
        }
        float t = qa > EPSILON ? std::clamp(-qb / (2.0f * qa), t0, t1) : t1;
        best = std::min(best, PointBoxDistanceSquared(p + d * t, halfExtents));
    }
    return best;
}

glm::vec3 ClosestPointOn(const WorldShape& shape, glm::vec3 point) {
    if (shape.kind == ShapeKind::Box) {
        glm::vec3 local = glm::transpose(shape.axes) * (point - shape.center);
        return shape.center + shape.axes * glm::clamp(local, -shape.halfExtents, shape.halfExtents);
    }
    glm::vec3 a = shape.center - shape.halfSegment;
    glm::vec3 ab = 2.0f * shape.halfSegment;
    float length2 = SquaredLength(ab);
    float t = length2 > EPSILON ? std::clamp(glm::dot(point - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 core = a + ab * t;
    glm::vec3 away = point - core;
    float distance = std::sqrt(SquaredLength(away));
    if (distance <= shape.radius) {
        return point;
    }
    return core + away * (shape.radius / distance);
}

} // namespace engine
