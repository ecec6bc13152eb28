#include "scene/Quad.h"

#include <glm/glm.hpp>

namespace scene {

engine::MeshData Quad(glm::vec3 centre, glm::vec3 right, glm::vec3 up, float uvTop) {
    engine::MeshData data;
    data.colours.assign(4, glm::vec4(1.0f));
    data.positions = {centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    const glm::vec3 normal = glm::normalize(glm::cross(2.0f * (right + up), 2.0f * right));
    data.normals.assign(4, normal);
    data.uvs = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, uvTop}, {0.0f, uvTop}};
    data.indices = {0, 2, 1, 0, 3, 2};
    return data;
}

} // namespace scene
