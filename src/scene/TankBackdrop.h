#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine {
class Camera;
class MeshRenderer;
class RenderTarget;
class Texture;
} // namespace engine

namespace scene {

// Draws the far scenery (the background picture with its slow ripple, the water's surface and the light
// shafts) with a camera of its own into a picture at a fraction of the screen's resolution, which the
// tank's camera lays under everything it draws. The background is a soft picture seen magnified several
// times, so the smaller picture looks the same and costs a quarter of drawing it at full size. Sits on a
// child of the tank's camera, whose view it copies every frame; the picture follows the screen's size.
//
// The ripple and the shafts move a small fraction of a pixel per frame, so the picture is redrawn one band of
// rows per frame, the bands in turn: each frame pays for a part of it and no seam shows. Anything else that
// changes what the picture shows (the screen's size, the view, a watched picture moved, recoloured or
// given a new texture) redraws all of it in that frame.
//
// The picture is kept twice. While only the ripple moves, the tank lays down the one finished in the
// frame before, and the band is drawn after it into the other, which first takes the rows drawn in the
// frame before: laying down a picture drawn earlier in the same frame makes a software GL hold the
// frame until that picture is finished, at times for twice a frame's cost. Only a whole redraw, which
// must show in its own frame, is drawn before the tank's camera and laid down as it is drawn.
class TankBackdrop : public engine::Component {
public:
    // Screen pixels per backdrop pixel, along each axis.
    static constexpr int SCALE = 2;
    // Bands the picture is redrawn in while only the ripple moves.
    static constexpr int BANDS = 3;

    void OnEnable() override;
    void LateUpdate() override;

    // What the backdrop camera draws besides the ripple: the background plane, the water's surface.
    std::vector<engine::Handle<engine::MeshRenderer>> watched;

private:
    struct Look {
        glm::mat4 model{1.0f};
        glm::vec4 colour{0.0f};
        const engine::Texture* picture = nullptr;
        bool shown = false;
        bool operator==(const Look&) const = default;
    };

    // Follows the tank's camera and the screen; `frame` when called once for the frame about to be drawn.
    void Follow(bool frame);
    // True when anything but the ripple changed since the last frame.
    bool Changed(const engine::Camera& own);

    // The two pictures, and which of them was drawn into last, in which rows (all when `_freshRows` is 0).
    std::shared_ptr<engine::RenderTarget> _targets[2];
    int _drawn = 0;
    int _freshFirst = 0;
    int _freshRows = 0;
    bool _redraw = true;
    glm::mat4 _view{0.0f};
    std::vector<Look> _looks;
    int _band = 0;
};

} // namespace scene
