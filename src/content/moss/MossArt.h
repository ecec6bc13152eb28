#pragma once

#include "engine/render/Image.h"

#include <glm/vec3.hpp>

namespace content {

/// Size of the moss picture: the glass's portrait frame, one pixel per canvas pixel.
inline constexpr int MOSS_PICTURE_WIDTH = 540;
inline constexpr int MOSS_PICTURE_HEIGHT = 960;

/// The colour of a clean pixel of the glass (fully transparent). It is the film's own colour, so that
/// where moss is stamped next to clean glass the smooth sampling blends into nothing rather than a dark
/// seam.
inline constexpr glm::vec3 MOSS_CLEAR_COLOUR{0.36f, 0.42f, 0.2f};

/// Algae grown over the whole glass: a translucent green-brown film, thicker in drifts, dotted with
/// small round colonies that catch the light on one side. Alpha carries how much of the tank the algae
/// hide; nowhere is it opaque. Rows from the top, MOSS_PICTURE_WIDTH x MOSS_PICTURE_HEIGHT.
engine::Image PaintMossPicture();

/// Where one patch of moss shows: a ragged, soft-edged blot (white, alpha is the patch's density),
/// `size` x `size`. Patches a grid cell apart overlap into one film.
engine::Image PaintMossBrush(int size = 256);

/// The finger's eraser, `size` x `size`: alpha 0 outside a disc (the glass there is left alone), just
/// above 0 over most of it (almost all moss goes), rising to 1 over a thin rim, so a wipe leaves a clean
/// band with a slightly soft edge.
engine::Image PaintEraserBrush(int size = 88);

/// A glint of the cleaning sparkle: a bright point with four soft rays (white, alpha carries the light),
/// `size` x `size`; drawn additively.
engine::Image PaintSparkle(int size = 64);

} // namespace content
