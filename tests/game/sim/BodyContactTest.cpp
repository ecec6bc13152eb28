/*
 * Checks the push that separates two round-ended fish bodies and the count of pairs that overlap.
 * A body is a segment with a radius, so the distance between segments, not between centres,
 * decides contact. ContactPush returns the share of its first argument; with the arguments swapped
 * it returns the other body's share.
 */
#include "game/sim/BodyContact.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A fish body 0.08 long and 0.014 thick along z (as the tetra's), at `centre`, turned toward `along`.
engine::RoundShape Body(glm::vec3 centre, glm::vec3 along = {0.0f, 0.0f, 1.0f}) {
    constexpr float RADIUS = 0.014f;
    // The half segment is 0.04 - 0.014 = 0.026 long, and the rounded end adds 0.014 to make the
    // full reach of 0.04. Since `along` is normalised, its length does not matter, but it must not
    // be zero.
    return {.center = centre,
            .reach = 0.04f,
            .halfSegment = glm::normalize(along) * (0.04f - RADIUS),
            .radius = RADIUS};
}

TEST(BodyContact, BodiesThatNearlyTouchArePushedApartByHalfTheirOverlapAndOthersNotAtAll) {
    // Segments closer than this are pushed. The case at 0.03 needs a margin above 0.002, because
    // the two radii alone make 0.028.
    const float touching = 2.0f * 0.014f + game::CONTACT_MARGIN;
    struct Case {
        const char* name;
        engine::RoundShape own;
        engine::RoundShape other;
        glm::vec3 push;
    };
    // Bodies in line at 0.09 leave 0.09 - 2 * 0.04 = 0.01 between their ends, hence no push. The
    // offset of 0.01 along z in the third case adds nothing to the push, because the segments
    // still lie beside each other.
    const Case cases[] = {
        {"apart side by side", Body({0.0f, 0.0f, 0.0f}), Body({0.05f, 0.0f, 0.0f}), glm::vec3(0.0f)},
        {"one ahead of the other", Body({0.0f, 0.0f, 0.0f}), Body({0.0f, 0.0f, 0.09f}), glm::vec3(0.0f)},
        {"side by side, a little inside",
         Body({0.0f, 0.0f, 0.0f}),
         Body({0.03f, 0.0f, 0.01f}),
         {-0.5f * (touching - 0.03f), 0.0f, 0.0f}},
        {"the other above, crossing",
         Body({0.0f, 0.0f, 0.0f}),
         Body({0.0f, 0.025f, 0.0f}, {1.0f, 0.0f, 0.0f}),
         {0.0f, -0.5f * (touching - 0.025f), 0.0f}},
        {"deep inside: at most the step's push",
         Body({0.0f, 0.0f, 0.0f}),
         Body({0.002f, 0.0f, 0.0f}),
         {-game::MAX_CONTACT_PUSH, 0.0f, 0.0f}},
        {"on one another: apart along x",
         Body({0.01f, 0.0f, 0.0f}),
         Body({0.01f, 0.0f, 0.0f}),
         {game::MAX_CONTACT_PUSH, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 push = game::ContactPush(c.own, c.other);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(push[axis], c.push[axis], 1e-5f) << "axis " << axis;
        }
    }
    // Both sides of a pair move apart by the same amount: together, out of the margin.
    const engine::RoundShape a = Body({0.0f, 0.0f, 0.0f});
    // At 0.02 the slanted body is well inside the 0.028 of two radii, so both pushes are above
    // zero.
    const engine::RoundShape b = Body({0.0f, 0.02f, 0.0f}, {1.0f, 0.0f, 1.0f});
    const glm::vec3 pushA = game::ContactPush(a, b);
    const glm::vec3 pushB = game::ContactPush(b, a);
    EXPECT_GT(glm::length(pushA), 0.0f);
    EXPECT_NEAR(glm::length(pushA + pushB), 0.0f, 1e-5f);
}

TEST(BodyContact, CountsThePairsThatPassThroughEachOther) {
    // The overlapping pairs are 0.02 and 0.01 apart, under the 0.028 of two radii. The pair in
    // line has 0.1 - 0.08 = 0.02 free between its ends.
    const std::vector<engine::RoundShape> bodies = {
        Body({0.0f, 0.0f, 0.0f}),
        Body({0.02f, 0.0f, 0.0f}), // inside each other
        Body({0.5f, 0.0f, 0.0f}),
        Body({0.5f, 0.0f, 0.1f}), // one behind the other, apart
        Body({-0.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}),
        Body({-0.5f, 0.01f, 0.0f}), // crossing
    };
    EXPECT_EQ(game::CountInterpenetratingPairs(bodies), 2);
    EXPECT_EQ(game::CountInterpenetratingPairs({}), 0);
}

} // namespace
