/*
 * Turns texture names into slot indices through SlotOf, which each named getter and setter goes
 * through. An unknown name is logged there, then setters change nothing and getters return a
 * neutral value.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

namespace engine {

int Material::SlotOf(std::string_view name) {
    if (name == "_MainTex") {
        return MAIN;
    }
    if (name == "_BumpMap") {
        return BUMP;
    }
    Log::Error("Material", Concat("no texture named ", name));
    return -1;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    if (int index = SlotOf(name); index >= 0) {
        _slots[index].texture = std::move(texture);
    }
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view name) const {
    // The getter returns a reference, so the empty result needs an object that outlives the call.
    static const std::shared_ptr<Texture> none;
    int index = SlotOf(name);
    return index >= 0 ? _slots[index].texture : none;
}

void Material::SetTextureOffset(std::string_view name, glm::vec2 offset) {
    if (int index = SlotOf(name); index >= 0) {
        _slots[index].offset = offset;
    }
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    int index = SlotOf(name);
    return index >= 0 ? _slots[index].offset : glm::vec2(0.0f);
}

void Material::SetTextureScale(std::string_view name, glm::vec2 scale) {
    if (int index = SlotOf(name); index >= 0) {
        _slots[index].scale = scale;
    }
}

glm::vec2 Material::GetTextureScale(std::string_view name) const {
    int index = SlotOf(name);
    // A scale of 1, like an offset of 0, leaves coordinates as they are: uv * 1 + 0.
    return index >= 0 ? _slots[index].scale : glm::vec2(1.0f);
}

} // namespace engine
