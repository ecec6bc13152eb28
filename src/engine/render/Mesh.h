#pragma once

#include "engine/render/MeshData.h"

#include <cstdint>
#include <memory>

namespace engine {

/// A mesh uploaded to the GPU from MeshData: one interleaved vertex buffer and an index buffer.
/// Arrays the data leaves empty read as: normal (0, 0, -1), uv (0, 0), colour white, extra zero.
/// The first blend shape travels with the vertices; its weight is set per drawn object
/// (MeshRenderer::SetBlendShapeWeight). Back faces are culled unless the material is double-sided or the mesh
/// two-sided; a triangle (a, b, c) faces the way cross(b - a, c - a) points. Needs a current GL context for
/// its whole life.
class Mesh {
public:
    /// Uploads `data`. Data whose arrays disagree in length, or whose indices point past the vertices,
    /// gives an empty mesh that draws nothing, with an error in the log.
    explicit Mesh(const MeshData& data);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create(const MeshData& data) { return std::make_shared<Mesh>(data); }

    [[nodiscard]] int indexCount() const { return _indexCount; }
    [[nodiscard]] int vertexCount() const { return _vertexCount; }
    [[nodiscard]] int blendShapeCount() const { return _blendShapeCount; }
    /// Radius of the sphere about the mesh's origin that holds every vertex, also at the blend shape's
    /// full weight; mesh units.
    [[nodiscard]] float boundingRadius() const { return _boundingRadius; }
    /// Unique for the life of the process, in order of creation: a sort key that runs alike every time.
    [[nodiscard]] std::uint32_t id() const { return _id; }

    /// Level of detail: `low` is drawn in place of this mesh wherever this mesh's bounding sphere
    /// covers less than `pixels` (its diameter, in render pixels). A cheaper cut of the same shape,
    /// with the same blend shape if this has one; nullptr removes it. `low` may have a lower level of
    /// its own, with a smaller `pixels`, and so on: the levels form a chain from fine to coarse.
    void SetLowDetail(std::shared_ptr<Mesh> low, float pixels) {
        _lowDetail = std::move(low);
        _lowDetailPixels = pixels;
    }
    [[nodiscard]] const Mesh* lowDetail() const { return _lowDetail.get(); }
    [[nodiscard]] float lowDetailPixels() const { return _lowDetailPixels; }
    /// The level of the chain to draw when this mesh would cover `pixels` across on screen: each level
    /// gives way to the next one while `pixels` is below its threshold.
    [[nodiscard]] const Mesh& DetailFor(float pixels) const {
        const Mesh* level = this;
        while (level->_lowDetail != nullptr && pixels < level->_lowDetailPixels) {
            level = level->_lowDetail.get();
        }
        return *level;
    }

    /// Where a Lit material lights this mesh: at every pixel, or at the vertices with the light
    /// interpolated between them, which costs a fraction per pixel and loses the highlight's shape
    /// inside a triangle. Per vertex suits a coarse level that is only ever drawn small.
    enum class Lighting { PerPixel, PerVertex };
    void set_lighting(Lighting lighting) { _lighting = lighting; }
    [[nodiscard]] Lighting lighting() const { return _lighting; }

    /// An open sheet seen from either side, such as a fin: drawn without culling faces that look away,
    /// whatever its material says. One face then serves both sides at half the triangles of two.
    void set_twoSided(bool twoSided) { _twoSided = twoSided; }
    [[nodiscard]] bool twoSided() const { return _twoSided; }

    /// Cut out: its texels more see-through than solid (alpha under a half) are left out and the rest
    /// drawn solid, instead of blended. Lets a coarse level draw see-through pieces (fins) with its opaque
    /// ones in one draw, without sorting. Lit per vertex only.
    void set_cutOut(bool cutOut) { _cutOut = cutOut; }
    [[nodiscard]] bool cutOut() const { return _cutOut; }

    /// GL names (backend use).
    [[nodiscard]] unsigned int vertexArray() const { return _vertexArray; }

private:
    unsigned int _vertexArray = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
    int _indexCount = 0;
    int _vertexCount = 0;
    int _blendShapeCount = 0;
    float _boundingRadius = 0.0f;
    std::uint32_t _id = 0;
    std::shared_ptr<Mesh> _lowDetail;
    float _lowDetailPixels = 0.0f;
    Lighting _lighting = Lighting::PerPixel;
    bool _twoSided = false;
    bool _cutOut = false;
};

} // namespace engine
