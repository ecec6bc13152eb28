#pragma once

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scene {

// Builds the screen canvas of the main screen with every element named as the controller and the
// scripts look for it: "menu" with "clock", "options", "shop", "cleanup" (each with a "Text" label),
// "status" with "StatsText_1".."StatsText_4", the prompt line, the clock, the network error panel, the
// hand container, the empty "shopPanel" and "optionsPanel", and "PopupWindow" with "btnOK",
// "btnCancel", "btnReward". Adds the popup window and the main screen controller and returns the
// canvas's root object.
engine::GameObject& BuildMainCanvas(engine::Scene& scene);

} // namespace scene
