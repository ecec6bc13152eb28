#pragma once

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/EventSystem.h"

#include <memory>

namespace scene {

// Owns the scene's UI systems for as long as the scene lives: the event system that sends the pointer
// to the canvases, and, when the scene draws, the renderer that draws them over the tank.
class UiHost : public engine::Component {
public:
    UiHost(engine::Scene& scene, bool draws) : _scene(scene) {
        _scene.AddSystem(_events);
        if (draws) {
            _renderer = std::make_unique<engine::ui::CanvasRenderer>();
            _scene.AddSystem(*_renderer);
        }
    }
    ~UiHost() override {
        _scene.RemoveSystem(_events);
        if (_renderer) {
            _scene.RemoveSystem(*_renderer);
        }
    }

    [[nodiscard]] engine::ui::CanvasRenderer* renderer() const { return _renderer.get(); }

private:
    engine::Scene& _scene;
    engine::ui::EventSystem _events;
    std::unique_ptr<engine::ui::CanvasRenderer> _renderer;
};

} // namespace scene
