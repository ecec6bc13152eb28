#pragma once

namespace engine {
class GameObject;
}

namespace game {
class Options;
}

namespace scene {

// Fills the options screen's panel (an empty full-screen element of the screen canvas): the close button
// above a scrolled list of rows, each with its "Label" and its "Button" (with a "Text"): "bg", "bgm",
// "water", "language", "date", "time", "orientation", "autoFeed", "sleep", the fish list header and the
// rows "fish0" to "fish34" with their minus and plus buttons, then "dataTransfer", "faq", "contact",
// "helpToTranslate", "moreApps" and the app's version. Adds the Options component with its references and
// binds every button.
game::Options& BuildOptionsPanel(engine::GameObject& panel);

} // namespace scene
