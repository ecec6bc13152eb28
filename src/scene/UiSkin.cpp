#include "scene/UiSkin.h"

#include "engine/ui/CanvasTexture.h"

namespace scene {
namespace {

// The sheet's cells stay for placing sprites. Its pixels are painted again whenever they go up to the
// GPU (about a millisecond) rather than kept: that happens once, and again only after no canvas drew
// from the sheet for a while.
struct Skin {
    content::UiSheet sheet = content::PaintUiSheet();
    engine::ui::CanvasTexture texture{sheet.image.width, sheet.image.height,
                                      [] { return content::PaintUiSheet().image; }};
    Skin() { sheet.image = {}; }
};

const Skin& TheSkin() {
    static const Skin skin;
    return skin;
}

} // namespace

const engine::ui::CanvasTexture& UiSheetTexture() {
    return TheSkin().texture;
}

engine::ui::Sprite UiSprite(content::UiPicture picture) {
    const Skin& skin = TheSkin();
    const content::UiCell& cell = skin.sheet.cell(picture);
    const float size = static_cast<float>(skin.texture.width());
    engine::ui::Sprite sprite;
    sprite.texture = &skin.texture;
    sprite.uv = {
        {static_cast<float>(cell.x) / size, static_cast<float>(cell.y) / size},
        {static_cast<float>(cell.x + cell.width) / size, static_cast<float>(cell.y + cell.height) / size}};
    sprite.size = {static_cast<float>(cell.width), static_cast<float>(cell.height)};
    sprite.border = cell.border;
    return sprite;
}

} // namespace scene
