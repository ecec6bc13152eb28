#pragma once

#include "engine/core/Component.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine::ui {

class RectTransform;

/// The root of a screen-space UI: its element covers the whole screen and its children are laid out in
/// canvas units. A canvas scaler turns canvas units into pixels: a reference resolution and how much it
/// follows the screen's width or height. Matching width (0) makes the canvas exactly
/// referenceResolution.x units wide on every screen; matching height (1) makes it referenceResolution.y
/// units high; values between blend the two on a log scale.
///
/// Each frame the drawing backend calls Build (after the 3D scene is drawn), and the event system asks
/// Raycast which element is under the pointer. Elements draw in hierarchy order, children after their
/// parent, so later siblings are on top; a graphic far outside the clip of its masks is left out. Needs a
/// RectTransform on the same object (added if missing).
class Canvas : public Component {
public:
    static constexpr float MATCH_WIDTH = 0.0f;
    static constexpr float MATCH_HEIGHT = 1.0f;

    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = MATCH_WIDTH;
    /// Canvases draw by rising order, and the pointer tries the highest first.
    int sortingOrder = 0;

    /// Screen pixels per canvas unit for a screen of `screen` pixels.
    [[nodiscard]] static float ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match);
    /// Screen pixels per canvas unit on the current screen (engine::Screen).
    [[nodiscard]] float scaleFactor() const;
    /// The canvas's size in canvas units on the current screen.
    [[nodiscard]] glm::vec2 size() const;

    /// Fits the canvas to the current screen size; Build and Raycast do this themselves.
    void Layout();
    /// Writes what the canvas shows this frame into `out` (cleared first), in pixels.
    void Build(DrawList& out);
    /// The topmost raycast-target graphic under `screenPoint` (pixels), or nullptr.
    [[nodiscard]] GameObject* Raycast(glm::vec2 screenPoint);

    /// The enabled canvases, sorted by sortingOrder (stable).
    static const std::vector<Canvas*>& All();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Node;
    void BuildNode(RectTransform& element, const Node& node, DrawList& out);
    void RaycastNode(RectTransform& element, const Node& node, glm::vec2 point, GameObject*& hit);
    Node RootNode();
    static bool MayShowIn(const Node& node);
    template <typename Visit>
    static void ForEachChild(const RectTransform& element, const Node& node, Visit visit);

    RectTransform* _root = nullptr;
    MeshContext _context;
};

} // namespace engine::ui
