#include "scene/ShopThumbnails.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "game/core/DataManager.h"
#include "game/screens/Shop.h"
#include "scene/AnimalThumbnail.h"
#include "scene/TankArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace scene {
namespace {

void Show(engine::GameObject* content, const std::string& path,
          std::shared_ptr<const engine::Texture> picture) {
    engine::Transform* found = content != nullptr ? content->transform().Find(path) : nullptr;
    auto* image = found != nullptr ? found->gameObject().GetComponent<engine::ui::RawImage>() : nullptr;
    if (image != nullptr) {
        image->set_rendererTexture(std::move(picture));
        image->set_color(glm::vec4(1.0f));
    }
}

// The Easy Cleaner: a glass scraper with a pale blade on a rounded sea-green handle, tilted as if in use.
engine::Image CleanerPicture(int size) {
    engine::Image image{.width = size, .height = size, .rgba = {}};
    image.rgba.assign(static_cast<size_t>(size * size * 4), 0);
    const float angle = 0.6f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Picture coordinates from the centre, -1..1, y up, turned into the scraper's frame.
            const float px = (x + 0.5f) / size * 2.0f - 1.0f;
            const float py = 1.0f - (y + 0.5f) / size * 2.0f;
            const float u = px * c - py * s;
            const float v = px * s + py * c;
            glm::vec4 colour(0.0f);
            auto inBox = [&](float cu, float cv, float hu, float hv, float r) {
                const float du = std::max(std::abs(u - cu) - hu + r, 0.0f);
                const float dv = std::max(std::abs(v - cv) - hv + r, 0.0f);
                return std::clamp((r - std::sqrt(du * du + dv * dv)) * size * 0.5f + 0.5f, 0.0f, 1.0f);
            };
            const float blade = inBox(0.0f, 0.42f, 0.62f, 0.12f, 0.04f);
            const float head = inBox(0.0f, 0.24f, 0.56f, 0.09f, 0.06f);
            const float handle = inBox(0.0f, -0.30f, 0.12f, 0.50f, 0.11f);
            auto over = [&](glm::vec3 rgb, float a) {
                colour = glm::vec4(rgb * a + glm::vec3(colour) * (1.0f - a), a + colour.a * (1.0f - a));
            };
            over({0.30f, 0.66f, 0.64f}, handle);
            over({0.20f, 0.52f, 0.56f}, head);
            over({0.86f, 0.95f, 0.97f}, blade * 0.9f);
            std::uint8_t* out = &image.rgba[static_cast<size_t>((y * size + x) * 4)];
            const float alpha = std::max(colour.a, 1e-6f);
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<std::uint8_t>(
                    std::lround(std::clamp(colour[k] / alpha, 0.0f, 1.0f) * 255.0f));
            }
            out[3] = static_cast<std::uint8_t>(std::lround(colour.a * 255.0f));
        }
    }
    return image;
}

} // namespace

void ShopThumbnails::Start() {
    if (TankArt::current() != nullptr) {
        StartRoutine(DrawAll());
    }
}

engine::Routine ShopThumbnails::DrawAll() {
    // Until the shop opens nothing shows them: the pictures, and the looks of animals the tank does not
    // hold, would only take memory.
    co_await engine::Until([] { return game::Shop::isActive; });
    for (int id = 0; id < game::DataManager::FISH_TYPE_NUM; ++id) {
        TankArt* art = TankArt::current();
        if (art == nullptr || !content) {
            co_return;
        }
        // A picture's rows come out bottom first; read back, they make a texture that stands upright like
        // every other picture of the canvas.
        auto target = DrawAnimalThumbnail(scene(), art->renderer(), id, SIZE);
        if (target != nullptr) {
            Show(content.get(), "Button" + std::to_string(id) + "/Image",
                 engine::Texture::FromImage(target->ReadPixels()));
        }
        // The animal drawn leaves the scene at the end of the frame; the next one waits for that.
        co_await engine::NextFrame();
    }
    Show(content.get(), "ButtonCleaner/Image", engine::Texture::FromImage(CleanerPicture(SIZE)));
}

} // namespace scene
