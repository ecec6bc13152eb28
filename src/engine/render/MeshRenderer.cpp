/*
 * Keeps per-object draw values and packs them with the world matrix into InstanceData on request,
 * while enabling, disabling and destruction keep the registry in step.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

namespace engine {

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // Valid indices are 0 to 3; the getter answers 0 for others without logging.
    if (index < 0 || index >= MAX_WEIGHTS) {
        Log::Error("MeshRenderer", Concat("no blend shape ", index));
        return;
    }
    _weights[index] = weight;
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && index < MAX_WEIGHTS ? _weights[index] : 0.0f;
}

InstanceData MeshRenderer::instance() const {
    // The matrix is fetched anew per call, so nothing here goes stale when the object moves.
    return {transform().localToWorldMatrix(), _color,
            glm::vec4(_weights[0], _tailPhase, _tailAmplitude, 0.0f)};
}

void MeshRenderer::OnEnable() {
    RenderRegistry<MeshRenderer>::Add(this);
}

void MeshRenderer::OnDisable() {
    RenderRegistry<MeshRenderer>::Remove(this);
}

MeshRenderer::~MeshRenderer() {
    RenderRegistry<MeshRenderer>::Remove(this);
}

} // namespace engine
