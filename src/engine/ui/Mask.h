#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

/// Clips the children of its element to the element's rectangle (on the screen, the bounding box when
/// turned): nothing of them shows outside it and the pointer cannot hit them there. The graphic on the
/// same object, if any, is drawn only when showMaskGraphic is set.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

} // namespace engine::ui
