/*
 * Supplies the proportions of each fish template and answers geometric questions about them. The
 * template functions return plain tables, which MakeShapes gathers in enum order and ShapeOf hands
 * out by reference. SliceAt turns the sparse outline keys into a smooth curve; FinRayAt, EyeCentre
 * and SideBoxOf measure from that curve, so editing an outline key also moves fin roots, eyes and
 * the side-view box. Outlines and fin bases are stored as t, while limb points, fin rays and eye
 * centres use model space, where z is t - 0.5. Each outline needs at least two keys in strictly
 * rising t.
 */
#include "content/fish/FishShape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>

// The thirteen templates in numbers: outlines in body lengths, fins as base ranges and edge offsets.
// Index: tetra, rasbora, slim rasbora, galaxy rasbora, ram, shrimp, corydoras, platy, brigittae, phantom,
// dwarf gourami, apisto, puffer (the order of FishTemplate).

namespace content {
namespace {

using V = glm::vec2;
using P = FinPlace;

// The base runs 0.045 towards the tail, so `end` is the smaller t: a fin at 0.8 spans 0.8 to
// 0.755. Node names and flutter keep their defaults, which leaves the fin on the body without
// flutter; Platy and Puffer set them on the returned copy.
FinSpec Pectoral(float at, float level, float splay, std::vector<V> edge) {
    return {.place = P::Pectoral,
            .start = at,
            .end = at - 0.045f,
            .edge = std::move(edge),
            .level = level,
            .splay = splay};
}

// The base is pinned at 3% of the flank's height, just above the belly line, so templates vary
// only its place along the body, its splay and its edge.
FinSpec Pelvic(float at, float splay, std::vector<V> edge) {
    return {.place = P::Pelvic,
            .start = at,
            .end = at - 0.04f,
            .edge = std::move(edge),
            .level = 0.03f,
            .splay = splay};
}

// Two edge points give a straight outer edge. The size is fixed in body lengths, so a caller
// chooses only the place and a longer fish gets a proportionally larger fin.
FinSpec Adipose(float at) {
    return {.place = P::Adipose, .start = at, .end = at - 0.06f, .edge = {{-0.02f, 0.04f}, {-0.03f, 0.025f}}};
}

FinSpec ForkedCaudal(float length, float spread, float notch) {
    return {.place = P::Caudal,
            .edge = {{-length, spread},
                     {-notch - 0.02f, spread * 0.2f},
                     {-notch, 0.0f},
                     {-notch - 0.02f, -spread * 0.2f},
                     {-length, -spread}}};
}

// `length` is reached only by the middle ray; the rays fall to 95% and then 78% towards the
// corners, which rounds the edge. For a length of 0.3 the corners lie 0.234 behind the base.
FinSpec RoundCaudal(float length, float spread) {
    return {.place = P::Caudal,
            .edge = {{-length * 0.78f, spread},
                     {-length * 0.95f, spread * 0.5f},
                     {-length, 0.0f},
                     {-length * 0.95f, -spread * 0.5f},
                     {-length * 0.78f, -spread}}};
}

// The last key has zero half-width, which narrows the snout to a short upright edge from 0 to
// -0.02. The other templates end their outlines with zero half-width too.
FishShape Tetra() {
    return {.length = 0.16f,
            .profile = {{0.0f, 0.04f, -0.04f, 0.018f},
                        {0.1f, 0.05f, -0.052f, 0.024f},
                        {0.3f, 0.105f, -0.115f, 0.048f},
                        {0.5f, 0.135f, -0.145f, 0.062f},
                        {0.68f, 0.125f, -0.13f, 0.062f},
                        {0.84f, 0.09f, -0.09f, 0.052f},
                        {0.94f, 0.05f, -0.05f, 0.034f},
                        {1.0f, 0.0f, -0.02f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.56f,
                      .end = 0.44f,
                      .edge = {{-0.03f, 0.14f}, {-0.06f, 0.12f}, {-0.06f, 0.05f}}},
                     Adipose(0.2f),
                     {.place = P::Anal,
                      .start = 0.4f,
                      .end = 0.14f,
                      .edge = {{-0.03f, -0.1f}, {-0.04f, -0.07f}, {-0.03f, -0.05f}, {-0.02f, -0.04f}}},
                     ForkedCaudal(0.28f, 0.16f, 0.1f),
                     Pectoral(0.8f, 0.32f, 30.0f, {{-0.12f, -0.03f}, {-0.1f, -0.05f}}),
                     Pelvic(0.56f, 25.0f, {{-0.08f, -0.06f}, {-0.06f, -0.05f}})},
            .eyeT = 0.86f,
            .eyeLevel = 0.6f,
            .eyeRadius = 0.052f};
}

// `depth` scales only the heights of the inner keys. The tail's base, the snout and all widths
// stay fixed, so the caudal fin joins the same base on a slim or a deep fish: at 1.15 the back
// peaks at a key of 0.184, at 0.78 at 0.125. Fin offsets are not scaled either, but the roots of
// the median fins follow the changed outline.
FishShape Rasbora(float depth, float length) {
    return {.length = length,
            .profile = {{0.0f, 0.05f, -0.05f, 0.022f},
                        {0.2f, 0.09f * depth, -0.09f * depth, 0.04f},
                        {0.45f, 0.16f * depth, -0.15f * depth, 0.06f},
                        {0.65f, 0.15f * depth, -0.14f * depth, 0.06f},
                        {0.85f, 0.1f * depth, -0.09f * depth, 0.05f},
                        {0.94f, 0.055f * depth, -0.05f * depth, 0.033f},
                        {1.0f, 0.0f, -0.02f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.55f,
                      .end = 0.45f,
                      .edge = {{-0.02f, 0.14f}, {-0.05f, 0.11f}, {-0.05f, 0.04f}}},
                     {.place = P::Anal,
                      .start = 0.36f,
                      .end = 0.22f,
                      .edge = {{-0.03f, -0.1f}, {-0.04f, -0.07f}, {-0.03f, -0.04f}}},
                     ForkedCaudal(0.3f, 0.17f, 0.1f),
                     Pectoral(0.8f, 0.32f, 30.0f, {{-0.12f, -0.03f}, {-0.1f, -0.05f}}),
                     Pelvic(0.56f, 25.0f, {{-0.08f, -0.06f}, {-0.06f, -0.05f}})},
            .eyeT = 0.86f,
            .eyeLevel = 0.6f,
            .eyeRadius = 0.056f};
}

// The dorsal fin starts at the same t as the anal fin, 0.42, and so sits directly above it,
// further back than on the other rasboras.
FishShape GalaxyRasbora() {
    return {.length = 0.17f,
            .profile = {{0.0f, 0.045f, -0.045f, 0.02f},
                        {0.2f, 0.075f, -0.075f, 0.035f},
                        {0.5f, 0.12f, -0.12f, 0.05f},
                        {0.7f, 0.12f, -0.11f, 0.05f},
                        {0.88f, 0.08f, -0.07f, 0.04f},
                        {0.95f, 0.045f, -0.04f, 0.028f},
                        {1.0f, 0.0f, -0.015f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.42f,
                      .end = 0.28f,
                      .edge = {{-0.03f, 0.1f}, {-0.05f, 0.08f}, {-0.04f, 0.03f}}},
                     {.place = P::Anal,
                      .start = 0.42f,
                      .end = 0.22f,
                      .edge = {{-0.03f, -0.1f}, {-0.04f, -0.08f}, {-0.03f, -0.04f}}},
                     ForkedCaudal(0.22f, 0.12f, 0.15f),
                     Pectoral(0.8f, 0.32f, 30.0f, {{-0.11f, -0.03f}, {-0.09f, -0.05f}}),
                     Pelvic(0.58f, 25.0f, {{-0.08f, -0.06f}, {-0.06f, -0.05f}})},
            .eyeT = 0.87f,
            .eyeLevel = 0.6f,
            .eyeRadius = 0.05f};
}

// The dorsal edge alternates tall and short points to draw separate spines. Points are spread
// evenly over the base, here 0.58 / 8 = 0.0725 apart, so adding or removing one shifts all the
// inner ones. The pelvic fin's front point reaches much further than its rear one, which gives a
// trailing streamer.
FishShape Ram() {
    return {.length = 0.17f,
            .profile = {{0.0f, 0.07f, -0.07f, 0.03f},
                        {0.2f, 0.16f, -0.15f, 0.05f},
                        {0.45f, 0.26f, -0.22f, 0.07f},
                        {0.65f, 0.26f, -0.2f, 0.075f},
                        {0.85f, 0.17f, -0.12f, 0.06f},
                        {1.0f, 0.0f, -0.04f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.72f,
                      .end = 0.14f,
                      .edge = {{-0.01f, 0.21f},
                               {-0.02f, 0.12f},
                               {-0.02f, 0.17f},
                               {-0.02f, 0.11f},
                               {-0.03f, 0.15f},
                               {-0.04f, 0.12f},
                               {-0.06f, 0.15f},
                               {-0.09f, 0.16f},
                               {-0.08f, 0.08f}}},
                     {.place = P::Anal,
                      .start = 0.38f,
                      .end = 0.12f,
                      .edge = {{-0.03f, -0.12f}, {-0.06f, -0.13f}, {-0.07f, -0.1f}, {-0.05f, -0.05f}}},
                     RoundCaudal(0.3f, 0.14f),
                     Pectoral(0.78f, 0.35f, 40.0f, {{-0.12f, -0.02f}, {-0.1f, -0.05f}}),
                     Pelvic(0.64f, 20.0f, {{-0.2f, -0.14f}, {-0.08f, -0.05f}})},
            .eyeT = 0.84f,
            .eyeLevel = 0.64f,
            .eyeRadius = 0.055f};
}

// The back at the tail's end lies at -0.07, below the body's axis, so the abdomen curves downwards
// and the tail fan, which hangs from that end, starts low as well. `bendFrom` is below the
// default, which keeps the bend to the rear part of the abdomen.
FishShape Shrimp() {
    FishShape s{.length = 0.11f,
                .profile = {{0.0f, -0.07f, -0.13f, 0.035f},
                            {0.12f, 0.0f, -0.1f, 0.05f},
                            {0.3f, 0.07f, -0.07f, 0.075f},
                            {0.5f, 0.11f, -0.06f, 0.09f},
                            {0.65f, 0.12f, -0.07f, 0.1f},
                            {0.85f, 0.1f, -0.06f, 0.085f},
                            {0.95f, 0.06f, -0.01f, 0.04f},
                            {1.0f, 0.05f, 0.03f, 0.0f}},
                .squareness = 2.2f,
                .keel = 0.0f,
                .fins = {{.place = P::Caudal,
                          .edge = {{-0.1f, 0.02f}, {-0.15f, -0.03f}, {-0.16f, -0.08f}, {-0.12f, -0.12f}}}},
                .eyeT = 0.92f,
                .eyeLevel = 0.72f,
                .eyeRadius = 0.035f,
                .segments = 6,
                .segmentEnd = 0.56f,
                .bendFrom = 0.4f};
    // Five walking legs, four swimmerets, two short antennules; the long feelers sit on their own nodes.
    for (int i = 0; i < 5; ++i) {
        // Leg roots run from z 0.12 to 0.34, which is t 0.62 to 0.84, ahead of the ringed abdomen
        // that ends at 0.56. `pair` stays true, so each entry yields a left and a right leg.
        float z = 0.12f + 0.055f * static_cast<float>(i);
        s.tubes.push_back(
            {.points = {{0.04f, -0.06f, z}, {0.1f, -0.11f, z + 0.01f}, {0.11f, -0.2f, z - 0.03f}},
             .radius = 0.009f});
    }
    for (int i = 0; i < 4; ++i) {
        // The roots run from z -0.3 to -0.03, or t 0.2 to 0.47, which keeps them under the ringed
        // part.
        float z = -0.3f + 0.09f * static_cast<float>(i);
        s.tubes.push_back({.points = {{0.03f, -0.07f, z}, {0.04f, -0.11f, z - 0.02f}}, .radius = 0.008f});
    }
    // The snout is at z 0.5, so these start just inside the head and reach 0.18 beyond it.
    s.tubes.push_back(
        {.points = {{0.015f, 0.03f, 0.47f}, {0.04f, 0.07f, 0.6f}, {0.05f, 0.06f, 0.68f}}, .radius = 0.006f});
    // The line first goes forward past the snout, then turns outwards and sweeps back to z -0.75,
    // behind the tail's base at -0.5 and the end of the tail fan at -0.66.
    s.tubes.push_back({.points = {{0.03f, 0.0f, 0.46f},
                                  {0.07f, 0.03f, 0.62f},
                                  {0.16f, 0.06f, 0.56f},
                                  {0.23f, 0.08f, 0.2f},
                                  {0.26f, 0.06f, -0.3f},
                                  {0.25f, 0.02f, -0.75f}},
                       .radius = 0.007f,
                       .nodeL = "higeL",
                       .nodeR = "higeR"});
    return s;
}

// An armoured catfish: the back rises steeply from a blunt, rounded snout to a tall spined dorsal fin
// just behind the head and falls straight to a deep tail stalk, over a flat belly; the mouth sits under
// the snout between short barbels, and the spined pectoral fins stand out flat.
FishShape Corydoras() {
    // The higher `squareness` and the zero `keel` give a boxy section without a narrowed belly.
    // The pectoral base sits at level 0.06, almost on the belly line, and the two tube entries
    // make four barbels because each is mirrored.
    return {.length = 0.16f,
            .profile = {{0.0f, 0.055f, -0.045f, 0.025f},
                        {0.2f, 0.1f, -0.07f, 0.05f},
                        {0.42f, 0.18f, -0.1f, 0.08f},
                        {0.62f, 0.24f, -0.115f, 0.1f},
                        {0.78f, 0.2f, -0.115f, 0.1f},
                        {0.9f, 0.12f, -0.105f, 0.085f},
                        {0.96f, 0.065f, -0.095f, 0.07f},
                        {1.0f, -0.01f, -0.06f, 0.0f}},
            .squareness = 2.6f,
            .keel = 0.0f,
            .fins = {{.place = P::Dorsal,
                      .start = 0.66f,
                      .end = 0.52f,
                      .edge = {{-0.03f, 0.21f}, {-0.08f, 0.15f}, {-0.06f, 0.04f}}},
                     Adipose(0.17f),
                     {.place = P::Anal,
                      .start = 0.3f,
                      .end = 0.19f,
                      .edge = {{-0.05f, -0.08f}, {-0.04f, -0.05f}}},
                     ForkedCaudal(0.27f, 0.17f, 0.1f),
                     Pectoral(0.84f, 0.06f, 70.0f, {{-0.17f, -0.03f}, {-0.12f, -0.04f}}),
                     Pelvic(0.52f, 35.0f, {{-0.1f, -0.04f}, {-0.08f, -0.04f}})},
            .tubes = {{.points = {{0.02f, -0.08f, 0.47f}, {0.04f, -0.12f, 0.52f}}, .radius = 0.009f},
                      {.points = {{0.045f, -0.075f, 0.455f}, {0.09f, -0.105f, 0.47f}}, .radius = 0.008f}},
            .eyeT = 0.85f,
            .eyeLevel = 0.72f,
            .eyeRadius = 0.045f,
            .bendFrom = 0.6f};
}

FishShape Platy() {
    // Built apart from the table because the helper sets no node names; with them the left and
    // right fins get their own nodes instead of joining the body.
    FinSpec pectoral = Pectoral(0.78f, 0.4f, 40.0f, {{-0.14f, -0.04f}, {-0.12f, -0.07f}});
    pectoral.nodeL = "fin.L";
    pectoral.nodeR = "fin.R";
    return {.length = 0.15f,
            .profile = {{0.0f, 0.06f, -0.06f, 0.03f},
                        {0.2f, 0.14f, -0.12f, 0.05f},
                        {0.45f, 0.22f, -0.18f, 0.08f},
                        {0.65f, 0.21f, -0.16f, 0.08f},
                        {0.85f, 0.13f, -0.1f, 0.06f},
                        {1.0f, 0.03f, 0.0f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.62f,
                      .end = 0.38f,
                      .edge = {{-0.02f, 0.14f}, {-0.05f, 0.13f}, {-0.06f, 0.1f}, {-0.04f, 0.05f}}},
                     {.place = P::Anal,
                      .start = 0.4f,
                      .end = 0.26f,
                      .edge = {{-0.04f, -0.09f}, {-0.04f, -0.07f}, {-0.03f, -0.04f}}},
                     RoundCaudal(0.3f, 0.15f),
                     pectoral,
                     Pelvic(0.5f, 25.0f, {{-0.09f, -0.05f}, {-0.07f, -0.05f}})},
            .eyeT = 0.86f,
            .eyeLevel = 0.62f,
            .eyeRadius = 0.056f};
}

// The first dorsal offset has a positive dz, so the fin's front corner leans ahead of its base: z
// 0.1 becomes 0.12. The fin adds 0.3 to a back of about 0.25, and this height enlarges the
// side-view box and thus the texture mapping of the whole fish.
FishShape Phantom() {
    return {.length = 0.15f,
            .profile = {{0.0f, 0.06f, -0.06f, 0.025f},
                        {0.2f, 0.14f, -0.14f, 0.045f},
                        {0.45f, 0.25f, -0.25f, 0.065f},
                        {0.62f, 0.25f, -0.23f, 0.065f},
                        {0.82f, 0.16f, -0.13f, 0.055f},
                        {1.0f, 0.01f, -0.03f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.6f,
                      .end = 0.44f,
                      .edge = {{0.02f, 0.3f}, {-0.04f, 0.28f}, {-0.08f, 0.2f}, {-0.06f, 0.08f}}},
                     Adipose(0.2f),
                     {.place = P::Anal,
                      .start = 0.52f,
                      .end = 0.1f,
                      .edge = {{-0.02f, -0.16f},
                               {-0.04f, -0.14f},
                               {-0.05f, -0.1f},
                               {-0.05f, -0.08f},
                               {-0.04f, -0.05f}}},
                     ForkedCaudal(0.3f, 0.17f, 0.12f),
                     Pectoral(0.78f, 0.35f, 45.0f, {{-0.12f, -0.03f}, {-0.1f, -0.05f}}),
                     Pelvic(0.62f, 25.0f, {{-0.1f, -0.09f}, {-0.07f, -0.06f}})},
            .eyeT = 0.85f,
            .eyeLevel = 0.6f,
            .eyeRadius = 0.062f};
}

// There is no pelvic fin; a pair of long feelers takes its place. They start inside the belly's
// outline, so no gap shows at the root, and hang to y -0.47.
FishShape DwarfGourami() {
    return {.length = 0.17f,
            .profile = {{0.0f, 0.08f, -0.08f, 0.03f},
                        {0.2f, 0.17f, -0.17f, 0.05f},
                        {0.5f, 0.24f, -0.22f, 0.07f},
                        {0.7f, 0.22f, -0.2f, 0.07f},
                        {0.88f, 0.13f, -0.11f, 0.055f},
                        {1.0f, 0.02f, 0.0f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.62f,
                      .end = 0.08f,
                      .edge = {{-0.01f, 0.06f},
                               {-0.02f, 0.07f},
                               {-0.03f, 0.08f},
                               {-0.05f, 0.1f},
                               {-0.08f, 0.12f},
                               {-0.1f, 0.09f}}},
                     {.place = P::Anal,
                      .start = 0.72f,
                      .end = 0.06f,
                      .edge = {{-0.01f, -0.06f},
                               {-0.02f, -0.1f},
                               {-0.03f, -0.12f},
                               {-0.05f, -0.13f},
                               {-0.08f, -0.13f},
                               {-0.1f, -0.09f}}},
                     RoundCaudal(0.3f, 0.16f),
                     Pectoral(0.76f, 0.4f, 40.0f, {{-0.12f, -0.02f}, {-0.1f, -0.05f}})},
            .tubes = {{.points = {{0.03f, -0.19f, 0.17f},
                                  {0.06f, -0.32f, 0.06f},
                                  {0.08f, -0.42f, -0.14f},
                                  {0.08f, -0.47f, -0.42f}},
                       .radius = 0.009f}},
            .eyeT = 0.86f,
            .eyeLevel = 0.6f,
            .eyeRadius = 0.05f};
}

// The caudal edge is written out because neither helper fits: the corners (0.34) and the middle
// (0.33) both reach further than the points between them (0.31).
FishShape Apisto() {
    return {
        .length = 0.19f,
        .profile = {{0.0f, 0.06f, -0.06f, 0.03f},
                    {0.2f, 0.11f, -0.1f, 0.045f},
                    {0.5f, 0.17f, -0.15f, 0.065f},
                    {0.7f, 0.16f, -0.14f, 0.065f},
                    {0.88f, 0.1f, -0.08f, 0.05f},
                    {0.95f, 0.055f, -0.05f, 0.032f},
                    {1.0f, 0.0f, -0.03f, 0.0f}},
        .fins =
            {{.place = P::Dorsal,
              .start = 0.76f,
              .end = 0.1f,
              .edge = {{-0.01f, 0.09f},
                       {-0.01f, 0.15f},
                       {-0.02f, 0.1f},
                       {-0.02f, 0.15f},
                       {-0.02f, 0.11f},
                       {-0.03f, 0.15f},
                       {-0.03f, 0.12f},
                       {-0.05f, 0.16f},
                       {-0.09f, 0.18f},
                       {-0.1f, 0.1f}}},
             {.place = P::Anal,
              .start = 0.35f,
              .end = 0.08f,
              .edge = {{-0.03f, -0.1f}, {-0.07f, -0.13f}, {-0.09f, -0.11f}, {-0.06f, -0.05f}}},
             {.place = P::Caudal,
              .edge = {{-0.34f, 0.17f}, {-0.31f, 0.08f}, {-0.33f, 0.0f}, {-0.31f, -0.08f}, {-0.34f, -0.17f}}},
             Pectoral(0.8f, 0.3f, 40.0f, {{-0.11f, -0.02f}, {-0.09f, -0.04f}}),
             Pelvic(0.68f, 20.0f, {{-0.2f, -0.12f}, {-0.07f, -0.04f}})},
        .eyeT = 0.86f,
        .eyeLevel = 0.64f,
        .eyeRadius = 0.045f};
}

// Flutter adds to the splay, so at full weight of the blend shape the pectoral fins stand 40 + 45
// = 85 degrees out.
FishShape Puffer() {
    FinSpec pectoral = Pectoral(0.68f, 0.45f, 40.0f, {{-0.1f, 0.05f}, {-0.13f, 0.0f}, {-0.1f, -0.05f}});
    pectoral.flutter = 45.0f;
    return {.length = 0.11f,
            .profile = {{0.0f, 0.05f, -0.05f, 0.03f},
                        {0.15f, 0.12f, -0.12f, 0.07f},
                        {0.35f, 0.24f, -0.22f, 0.16f},
                        {0.6f, 0.28f, -0.24f, 0.19f},
                        {0.82f, 0.24f, -0.2f, 0.16f},
                        {0.95f, 0.13f, -0.1f, 0.09f},
                        {1.0f, 0.04f, -0.03f, 0.0f}},
            .fins = {{.place = P::Dorsal,
                      .start = 0.3f,
                      .end = 0.18f,
                      .edge = {{-0.06f, 0.11f}, {-0.07f, 0.07f}, {-0.05f, 0.04f}}},
                     {.place = P::Anal,
                      .start = 0.28f,
                      .end = 0.18f,
                      .edge = {{-0.06f, -0.1f}, {-0.06f, -0.06f}}},
                     RoundCaudal(0.22f, 0.1f),
                     pectoral},
            .eyeT = 0.8f,
            .eyeLevel = 0.76f,
            .eyeRadius = 0.1f,
            .bendFrom = 0.45f};
}

// The order must match FishTemplate, since ShapeOf uses the enum value as the index. An array with
// too few entries still compiles and fills the rest with default shapes, whose empty outline
// SliceAt cannot read, so a new template needs its entry here at the same time.
std::array<FishShape, FISH_TEMPLATE_NUM> MakeShapes() {
    FishShape brigittae = Rasbora(0.8f, 0.15f);
    brigittae.eyeRadius = 0.065f;
    return {Tetra(),
            Rasbora(1.15f, 0.16f),
            Rasbora(0.78f, 0.16f),
            GalaxyRasbora(),
            Ram(),
            Shrimp(),
            Corydoras(),
            Platy(),
            brigittae,
            Phantom(),
            DwarfGourami(),
            Apisto(),
            Puffer()};
}

// Cubic through p0 at s = 0 and p1 at s = 1. The slopes m0 and m1 are per unit of s, not of t, so
// the caller multiplies them by the span's width first.
float Hermite(float p0, float p1, float m0, float m1, float s) {
    float s2 = s * s;
    float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * p1 + (s3 - s2) * m1;
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. The index is not checked: `shape` must be one of the real templates.
const FishShape& ShapeOf(FishTemplate shape) {
    static const std::array<FishShape, FISH_TEMPLATE_NUM> SHAPES = MakeShapes();
    return SHAPES[static_cast<size_t>(shape)];
}

// Finds the two keys around `t` and blends each field with a cubic. For the tetra at t 0.2 the
// keys are 0.1 and 0.3, s is 0.5, and the back comes out at about 0.078, between 0.05 and 0.105.
ProfileKey SliceAt(const FishShape& shape, float t) {
    const std::vector<ProfileKey>& keys = shape.profile;
    t = std::clamp(t, keys.front().t, keys.back().t);
    size_t i = 1;
    // Stops at the first key at or beyond `t`, so a `t` that falls on an inner key ends the span
    // before it with s = 1 and returns that key's values. The bound keeps `i` on a valid key.
    while (i + 1 < keys.size() && keys[i].t < t) {
        ++i;
    }
    const ProfileKey& a = keys[i - 1];
    const ProfileKey& b = keys[i];
    float span = b.t - a.t;
    float s = (t - a.t) / span;
    // Catmull-Rom tangents, scaled to this span; one-sided at the ends.
    auto tangent = [&](size_t k, float ProfileKey::*field) {
        // At either end of the outline the missing neighbour is replaced by the key itself,
        // leaving the slope of the single adjoining span.
        size_t lo = k > 0 ? k - 1 : k;
        size_t hi = k + 1 < keys.size() ? k + 1 : k;
        return (keys[hi].*field - keys[lo].*field) / (keys[hi].t - keys[lo].t) * span;
    };
    auto value = [&](float ProfileKey::*field) {
        return Hermite(a.*field, b.*field, tangent(i - 1, field), tangent(i, field), s);
    };
    // The cubic can overshoot its keys, and a negative half-width would flip the body's sides, so
    // it is cut at zero. Back and belly are left alone because they may rightly be negative, as at
    // the shrimp's tail.
    return {t, value(&ProfileKey::top), value(&ProfileKey::bottom),
            std::max(0.0f, value(&ProfileKey::halfWidth))};
}

// Needs at least one edge point and `f` within 0..1; a negative `f` cannot be turned into an
// index. A single point applies to the whole base. With three points, f = 0.75 gives x = 1.5,
// halfway between the second and the third.
glm::vec2 FinEdgeOffset(const FinSpec& fin, float f) {
    const std::vector<glm::vec2>& edge = fin.edge;
    if (edge.size() == 1) {
        return edge.front();
    }
    float x = f * static_cast<float>(edge.size() - 1);
    // At f = 1 the plain index would be the last point, with none after it; holding it one lower
    // gives a weight of 1 and returns exactly the last point.
    auto i = std::min(static_cast<size_t>(x), edge.size() - 2);
    return glm::mix(edge[i], edge[i + 1], x - static_cast<float>(i));
}

// Meant for median fins only: a paired fin would be rooted on the belly line, as its `level` is
// not read here.
FinRay FinRayAt(const FishShape& shape, const FinSpec& fin, float f) {
    glm::vec2 root;
    if (fin.place == FinPlace::Caudal) {
        ProfileKey k = SliceAt(shape, 0.0f);
        // The caudal base is upright, so `f` moves down the tail's end instead of along the body.
        // For the tetra f = 0 gives the root (-0.5, 0.04) and the tip (-0.78, 0.2).
        root = {-0.5f, glm::mix(k.top, k.bottom, f)};
    } else {
        float t = glm::mix(fin.start, fin.end, f);
        ProfileKey k = SliceAt(shape, t);
        bool upper = fin.place == FinPlace::Dorsal || fin.place == FinPlace::Adipose;
        root = {t - 0.5f, upper ? k.top : k.bottom};
    }
    return {root, root + FinEdgeOffset(fin, f)};
}

// Measured back from the eye's centre, so a larger eye pushes the gill edge further back: the
// tetra gets 0.86 - 0.1144 - 0.02, about 0.726.
float GillT(const FishShape& shape) {
    return shape.eyeT - 2.2f * shape.eyeRadius - 0.02f;
}

// Treats the cross-section as an ellipse, leaving out `squareness` and `keel`. The body must have
// some height at `eyeT`, since half of it is the divisor.
glm::vec3 EyeCentre(const FishShape& shape) {
    ProfileKey k = SliceAt(shape, shape.eyeT);
    float y = k.bottom + (k.top - k.bottom) * shape.eyeLevel;
    float halfHeight = 0.5f * (k.top - k.bottom);
    // Height of the eye relative to the section's middle, -1 at the belly and 1 at the back. It
    // equals 2 * eyeLevel - 1, so a level of 0.76 gives 0.52 and puts the surface at about 85% of
    // the half-width.
    float across = (y - 0.5f * (k.top + k.bottom)) / halfHeight;
    float x = k.halfWidth * std::sqrt(std::max(0.0f, 1.0f - across * across));
    // Sunk a little more than half into the head: the eye bulges without looking stuck on.
    return {std::max(0.0f, x - 0.55f * shape.eyeRadius), y, shape.eyeT - 0.5f};
}

// Both the texture coordinates and the painted picture depend on this box, so any change to an
// outline, a median fin or an eye that moves it shifts the whole mapping.
SideBox SideBoxOf(const FishShape& shape) {
    glm::vec2 lo(-0.5f, 1e9f);
    glm::vec2 hi(0.5f, -1e9f);
    for (int i = 0; i <= 64; ++i) {
        // The curve is sampled rather than read from its keys because it can bulge past them in
        // between.
        ProfileKey k = SliceAt(shape, static_cast<float>(i) / 64.0f);
        lo.y = std::min(lo.y, k.bottom);
        hi.y = std::max(hi.y, k.top);
    }
    for (const FinSpec& fin : shape.fins) {
        // Paired fins, like the limbs, take their colour from the strip below the side view, so
        // they must not enlarge the box.
        if (fin.place == FinPlace::Pectoral || fin.place == FinPlace::Pelvic) {
            continue;
        }
        for (size_t c = 0; c < fin.edge.size(); ++c) {
            // Each `f` lands on one edge point. A lone point uses 0, which avoids dividing zero by
            // zero. Roots need no test, as they lie on the outline already sampled.
            float f =
                fin.edge.size() > 1 ? static_cast<float>(c) / static_cast<float>(fin.edge.size() - 1) : 0.0f;
            glm::vec2 tip = FinRayAt(shape, fin, f).tip;
            lo = glm::min(lo, tip);
            hi = glm::max(hi, tip);
        }
    }
    // Only the height is tested: in each template the eye ends short of the snout, within the
    // length the box starts with.
    glm::vec3 eye = EyeCentre(shape);
    lo.y = std::min(lo.y, eye.y - shape.eyeRadius);
    hi.y = std::max(hi.y, eye.y + shape.eyeRadius);
    // Taken from the size before either corner moves, so both sides grow equally. The tetra spans
    // z -0.78 to 0.5, which adds 0.0384 at each end.
    glm::vec2 margin = 0.03f * (hi - lo);
    return {lo - margin, hi + margin};
}

} // namespace content
