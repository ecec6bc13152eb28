/*
 * Checks mesh arrays, weaves them into one interleaved vertex array with defaults for the empty
 * ones, and uploads that and the indices under one vertex array object. Validation comes first,
 * since the weaving loop indexes the arrays unchecked. GL copies the data during upload, so
 * neither `data` nor the woven array has to outlive the constructor.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/VertexLayout.h"

#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <vector>

namespace engine {
namespace {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 colour;
    glm::vec4 extra;
    glm::vec3 blendPosition;
    glm::vec3 blendNormal;
};

bool Fits(size_t arraySize, size_t vertexCount) {
    return arraySize == 0 || arraySize == vertexCount;
}

bool Valid(const MeshData& data) {
    size_t count = data.vertexCount();
    if (!Fits(data.normals.size(), count) || !Fits(data.uvs.size(), count) ||
        !Fits(data.colours.size(), count) || !Fits(data.extras.size(), count) ||
        data.indices.size() % 3 != 0) {
        return false;
    }
    for (const MeshData::BlendShape& shape : data.blendShapes) {
        // Position deltas may not be empty, unlike the other arrays: the constructor reads them
        // for every vertex as soon as a shape exists.
        if (shape.positionDeltas.size() != count || !Fits(shape.normalDeltas.size(), count)) {
            return false;
        }
    }
    for (std::uint32_t index : data.indices) {
        // With no positions the count is 0, so even index 0 is refused.
        if (index >= count) {
            return false;
        }
    }
    return true;
}

// Call with both the vertex array and the vertex buffer bound: GL stores the buffer bound at this
// moment along with the pointer. `offset` is a byte position within Vertex, passed as a pointer
// because the GL signature asks for one.
void Attribute(unsigned int location, int components, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

Mesh::Mesh(const MeshData& data) {
    static std::uint32_t nextId = 0;
    // Taken before validation, so a refused mesh still has its own id.
    _id = ++nextId;
    if (!Valid(data)) {
        Log::Error("Mesh", "mesh data with mismatched arrays or indices out of range draws nothing");
        // Counts and GL names are still 0 here, which is how the destructor knows there is nothing
        // to delete.
        return;
    }
    if (data.blendShapes.size() > 1) {
        Log::Warning("Mesh", Concat("only the first of ", data.blendShapes.size(), " blend shapes is drawn"));
    }
    size_t count = data.vertexCount();
    std::vector<Vertex> vertices(count);
    const MeshData::BlendShape* shape = data.blendShapes.empty() ? nullptr : &data.blendShapes.front();
    for (size_t i = 0; i < count; ++i) {
        Vertex& v = vertices[i];
        v.position = data.positions[i];
        v.normal = data.normals.empty() ? glm::vec3(0, 0, -1) : data.normals[i];
        v.uv = data.uvs.empty() ? glm::vec2(0.0f) : data.uvs[i];
        v.colour = data.colours.empty() ? glm::vec4(1.0f) : data.colours[i];
        v.extra = data.extras.empty() ? glm::vec4(0.0f) : data.extras[i];
        v.blendPosition = shape != nullptr ? shape->positionDeltas[i] : glm::vec3(0.0f);
        v.blendNormal =
            shape != nullptr && !shape->normalDeltas.empty() ? shape->normalDeltas[i] : glm::vec3(0.0f);
        // Checking both ends of the blend is enough: a vertex moves in a straight line between
        // them, and a sphere holding both ends holds the line. A vertex at length 1 that blends
        // out to length 3 gives a radius of 3.
        _boundingRadius =
            std::max({_boundingRadius, glm::length(v.position), glm::length(v.position + v.blendPosition)});
    }
    _vertexCount = static_cast<int>(count);
    _indexCount = static_cast<int>(data.indices.size());
    _blendShapeCount = static_cast<int>(data.blendShapes.size());

    glGenVertexArrays(1, &_vertexArray);
    glBindVertexArray(_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    Attribute(vertex_layout::POSITION, 3, offsetof(Vertex, position));
    Attribute(vertex_layout::NORMAL, 3, offsetof(Vertex, normal));
    Attribute(vertex_layout::UV, 2, offsetof(Vertex, uv));
    Attribute(vertex_layout::COLOUR, 4, offsetof(Vertex, colour));
    Attribute(vertex_layout::EXTRA, 4, offsetof(Vertex, extra));
    Attribute(vertex_layout::BLEND_POSITION, 3, offsetof(Vertex, blendPosition));
    Attribute(vertex_layout::BLEND_NORMAL, 3, offsetof(Vertex, blendNormal));
    glGenBuffers(1, &_indexBuffer);
    // This binding is recorded in the bound vertex array, so a draw that binds the array gets its
    // indices too.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    // Unbinding keeps later index buffer bindings from replacing the one recorded in this mesh.
    glBindVertexArray(0);
}

Mesh::~Mesh() {
    if (_vertexArray == 0) {
        return;
    }
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteBuffers(1, &_vertexBuffer);
    glDeleteBuffers(1, &_indexBuffer);
}

} // namespace engine
