#pragma once

namespace engine {

/// A subsystem that the frame loop drives at fixed points of every frame (input, physics, tweens,
/// audio, drawing). Registered with Scene::AddSystem; called in registration order within each phase.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    /// First thing in a frame: collect pointer and key input for this frame.
    virtual void GatherInput() {}
    /// After every FixedUpdate of one physics step (`step` seconds): move bodies, report triggers.
    virtual void PhysicsStep(float step) { (void)step; }
    /// After the routines of a frame: value animations and other per-frame advances.
    virtual void Animate(float deltaTime) { (void)deltaTime; }
    /// After destroyed objects are removed: draw the frame. Reads state, changes none.
    virtual void Draw() {}
    /// The scene is going away: drop everything that refers to its objects.
    virtual void SceneClosing() {}
};

} // namespace engine
