#pragma once

#include <string>
#include <variant>
#include <vector>

namespace app {

/// One active element of a canvas as the script driver and the UI dump see it.
struct UiElement {
    std::string path; ///< object names from the canvas root down, joined by '/'
    /// Rectangle in window pixels from the top left (the screen's bounding box when turned).
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool hasText = false;
    std::string text;       ///< the text as written, markup included
    float opacity = 1.0f;   ///< fade groups down to it times its own graphic's alpha
    bool pressable = false; ///< a button or input field that takes a press now
};

/// Every active element of every enabled canvas, in drawing order.
std::vector<UiElement> CollectUi();

/// The elements as JSON: {"window": {"width", "height"}, "elements": [{"path", "rect": [x, y, w, h],
/// "text" (when it has one), "opacity", "pressable"}]}.
std::string UiDumpJson(const std::vector<UiElement>& elements);

/// The visible element (opacity above 0, not empty) whose path is `name` or ends with "/" + `name`.
/// An unknown or ambiguous name gives an error text that names the candidates.
std::variant<UiElement, std::string> FindTapTarget(const std::vector<UiElement>& elements,
                                                   const std::string& name);

} // namespace app
