#pragma once

namespace engine {

/// Easing curves of value animations. OutQuad is the default of every tween.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic };

/// The eased progress for linear progress t in [0, 1] (clamped); 0 maps to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

} // namespace engine
