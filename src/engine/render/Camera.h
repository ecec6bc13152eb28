#pragma once

#include "engine/core/Component.h"

#include <glm/ext/vector_int2.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

namespace engine {

class RenderTarget;
class Texture;

/// A half-line in world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; ///< unit length
};

/// What a camera does to its target before drawing.
enum class CameraClearFlags { Nothing, Depth, SolidColor };

/// A perspective camera on a game object: it looks along its transform's forward axis (+z) with its up
/// axis (+y) up, in the left-handed world of Transform. Screen points are in pixels of its target (the
/// render resolution for the screen) with the origin at the bottom left; their z is the depth: distance
/// from the camera along its forward axis, in world units. The renderer draws every enabled camera in
/// order of `depth`.
class Camera : public Component {
public:
    /// Vertical field of view in degrees.
    [[nodiscard]] float fieldOfView() const { return _fieldOfView; }
    void set_fieldOfView(float degrees) { _fieldOfView = degrees; }
    [[nodiscard]] float nearClipPlane() const { return _near; }
    void set_nearClipPlane(float distance) { _near = distance; }
    [[nodiscard]] float farClipPlane() const { return _far; }
    void set_farClipPlane(float distance) { _far = distance; }
    /// Width / height of the view: the target's shape unless set.
    [[nodiscard]] float aspect() const;
    void set_aspect(float aspect) { _aspect = aspect; }
    /// Follows the target's shape again.
    void ResetAspect() { _aspect = 0.0f; }

    /// Size of the target in pixels: the target texture's, or the screen's render resolution.
    [[nodiscard]] int pixelWidth() const;
    [[nodiscard]] int pixelHeight() const;

    /// Draw order among cameras: lower first.
    [[nodiscard]] float depth() const { return _depth; }
    void set_depth(float depth) { _depth = depth; }
    [[nodiscard]] CameraClearFlags clearFlags() const { return _clearFlags; }
    void set_clearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    [[nodiscard]] glm::vec4 backgroundColor() const { return _background; }
    void set_backgroundColor(glm::vec4 colour) { _background = colour; }
    /// Bit i set: objects on layer i are drawn.
    [[nodiscard]] unsigned int cullingMask() const { return _cullingMask; }
    void set_cullingMask(unsigned int mask) { _cullingMask = mask; }
    /// Draw into this offscreen target instead of the screen (nullptr: the screen).
    [[nodiscard]] const std::shared_ptr<RenderTarget>& targetTexture() const { return _target; }
    void set_targetTexture(std::shared_ptr<RenderTarget> target) { _target = std::move(target); }
    /// A picture laid over the whole view right after clearing, before anything else is drawn: far
    /// scenery that another camera draws at a lower resolution (nullptr: none). It replaces what is there
    /// rather than blending over it, which costs the software rasteriser a good part of a full-screen
    /// pass, so the camera that draws it clears to an opaque colour.
    [[nodiscard]] const std::shared_ptr<Texture>& backdrop() const { return _backdrop; }
    void set_backdrop(std::shared_ptr<Texture> picture) { _backdrop = std::move(picture); }

    /// Rows of the target that are cleared and drawn: `count` rows from row `first` (from the bottom); a
    /// count of 0, the default, is all of them. The view stays that of the whole target, so a picture can
    /// be redrawn a band at a time.
    [[nodiscard]] glm::ivec2 drawnRows() const { return _drawnRows; }
    void set_drawnRows(int first, int count) { _drawnRows = {first, count}; }

    [[nodiscard]] glm::mat4 worldToCameraMatrix() const;
    [[nodiscard]] glm::mat4 projectionMatrix() const;

    /// The world point at screen pixel (x, y) and depth z in front of the camera.
    [[nodiscard]] glm::vec3 ScreenToWorldPoint(glm::vec3 screenPoint) const;
    /// The screen pixel of a world point, with z its depth in front of the camera (negative behind it).
    [[nodiscard]] glm::vec3 WorldToScreenPoint(glm::vec3 worldPoint) const;
    /// The ray from the near plane through screen pixel (x, y).
    [[nodiscard]] Ray ScreenPointToRay(glm::vec2 screenPoint) const;

    /// The first enabled camera that draws to the screen, or nullptr.
    [[nodiscard]] static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

private:
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _aspect = 0.0f; // 0: the target's shape
    float _depth = 0.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Depth;
    glm::vec4 _background{0.0f, 0.0f, 0.0f, 1.0f};
    unsigned int _cullingMask = 0xffffffffu;
    std::shared_ptr<RenderTarget> _target;
    std::shared_ptr<Texture> _backdrop;
    glm::ivec2 _drawnRows{0, 0};
};

} // namespace engine
