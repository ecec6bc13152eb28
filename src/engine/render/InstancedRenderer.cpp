/*
 * Keeps the renderer listed in its registry between enable and disable; the destructor also
 * removes it, leaving no dangling pointer.
 */
#include "engine/render/InstancedRenderer.h"

#include "engine/render/RenderRegistry.h"

namespace engine {

void InstancedRenderer::OnEnable() {
    RenderRegistry<InstancedRenderer>::Add(this);
}

void InstancedRenderer::OnDisable() {
    RenderRegistry<InstancedRenderer>::Remove(this);
}

InstancedRenderer::~InstancedRenderer() {
    RenderRegistry<InstancedRenderer>::Remove(this);
}

} // namespace engine
