#pragma once

namespace engine {
class GameObject;
}

namespace game {
class Shop;
}

namespace scene {

// Fills the shop's panel (an empty full-screen element of the screen canvas): the gold line and the close
// button above a scrolled list of the rewarded-video button, the Easy Cleaner row and one button per fish
// type "Button0" to "Button34", each with its "Text", "PriceText", "OwnedText" and thumbnail "Image".
// Adds the Shop component with its references and binds every button. The thumbnails are drawn the first
// time the shop opens, when the scene draws.
game::Shop& BuildShopPanel(engine::GameObject& panel);

} // namespace scene
