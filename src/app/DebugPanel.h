#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Scene;
namespace ui {
class Text;
}
} // namespace engine

namespace app {

/// The developer tools' options panel: the game state's ids and dates and the gold values, and cheats
/// that change the game state for a test by hand. Built in debug builds and with --debug-panel; a small
/// "debugToggle" button in the bottom left corner (or F12) shows and hides it.
class DebugPanel : public engine::Component {
public:
    /// One cheat: the name of its button in the UI dump, its label, and what it does.
    struct Cheat {
        std::string name;
        std::string label;
        std::function<void(DebugPanel&)> run;
    };
    static constexpr int ADD_GOLD = 1000;
    static constexpr int SET_GOLD = 99999;
    static constexpr int SATIETY_STEP = 20;
    static constexpr double MOSS_AGE_HOURS = 12.0;
    /// Seconds within which a second tap of "debugClearData" confirms it.
    static constexpr double CONFIRM_SECONDS = 3.0;

    /// Adds the panel on a canvas of its own over the game's; `toggleFrameRate` shows or hides the
    /// frame-rate counter.
    static DebugPanel& AddTo(engine::Scene& scene, std::function<void()> toggleFrameRate);
    /// Every cheat, in the order of the panel's buttons.
    [[nodiscard]] static const std::vector<Cheat>& Cheats();
    /// The diagnostics the panel shows, one per line.
    [[nodiscard]] static std::string Describe();

    void Toggle();
    [[nodiscard]] bool shown() const;
    /// Runs the cheat named `name`; false when there is none.
    bool Run(const std::string& name);

    void Update() override;

private:
    void Refresh();
    void Say(const std::string& line);

    engine::Handle<engine::GameObject> _panel;
    engine::Handle<engine::ui::Text> _info;
    engine::Handle<engine::ui::Text> _status;
    std::function<void()> _toggleFrameRate;
    double _clearArmedAt = -1.0;
    double _refreshedAt = -1.0;
};

} // namespace app
