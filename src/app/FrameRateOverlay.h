#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <string>

namespace engine {
class FrameStats;
class Scene;
namespace ui {
class RectTransform;
class Text;
} // namespace ui
} // namespace engine

namespace app {

/// The developer tools' frame-rate counter: one small line in the top right corner of the safe area with
/// the frames shown per second and the mean cost of the last frames (the numbers --stats reports),
/// refreshed twice a second so that it can be read.
class FrameRateOverlay : public engine::Component {
public:
    static constexpr double REFRESH_SECONDS = 0.5;

    /// Adds the counter, on a canvas of its own over every other one, reading `stats`.
    static FrameRateOverlay& AddTo(engine::Scene& scene, const engine::FrameStats& stats);
    /// The line shown, e.g. "29.8 fps  12.4 ms".
    [[nodiscard]] static std::string Describe(double framesPerSecond, double frameSeconds);

    void Update() override;

private:
    void PlaceInSafeArea();

    const engine::FrameStats* _stats = nullptr;
    engine::Handle<engine::ui::Text> _text;
    engine::Handle<engine::ui::RectTransform> _panel;
    double _shownAt = 0.0;
    std::size_t _framesAtShow = 0;
};

} // namespace app
