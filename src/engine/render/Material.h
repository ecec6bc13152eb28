#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

namespace engine {

class Texture;

/// The built-in shaders.
enum class ShaderKind {
    /// Fish and props: diffuse, soft specular, rim light, tinted by depth below the surface and by
    /// distance through the water. Reads the mesh's extras as x: tail bend weight (0 head .. 1 tail
    /// tip), y: fin weight (light shows through), w: eye (a sharp glint); and the instance's tail wave
    /// (InstanceData::params).
    Lit,
    Unlit,   ///< pictures, backgrounds and the glass: texture times colour, optionally wobbled by _BumpMap
    Particle ///< camera-facing quads of a particle system
};

/// How a drawn pixel combines with what is already there.
enum class BlendMode { Opaque, Alpha, Additive };

/// What a material looks like. Colours are linear 0..1; the defaults suit a fish.
struct MaterialSettings {
    ShaderKind shader = ShaderKind::Lit;
    glm::vec4 color{1.0f}; ///< "_Color": multiplies the texture and the vertex colours
    BlendMode blend = BlendMode::Opaque;
    bool depthWrite = true; ///< off for see-through effects that must not hide what is behind
    bool depthTest = true;
    bool doubleSided = false;  ///< thin fins and leaves: draw back faces too
    int renderQueue = 2000;    ///< draw order between materials: lower first; 3000+ is see-through
    glm::vec3 specular{0.35f}; ///< colour (and so strength) of the soft highlight (Lit)
    float glossiness = 24.0f;  ///< highlight sharpness: higher is smaller (Lit)
    /// Light wrapping the silhouette (Lit); it falls off as the cube of (1 - n.v) away from the edge.
    glm::vec3 rimColor{0.6f, 0.85f, 1.0f};
    float rimStrength = 0.35f;
    glm::vec3 finColor{1.0f}; ///< light seen through fins, where a vertex's extras.y is 1 (Lit)
    /// Sheen of a body's reflecting skin (Lit, drawn per pixel only): colour and strength. A broad
    /// highlight whose hue turns with the angle the surface is seen at, on the texels whose colour is
    /// close to the sheen's own; fins and the per-vertex levels have none.
    glm::vec4 sheen{0.0f};
    float distortion = 0.0f; ///< how far _BumpMap shifts _MainTex, in texture units (Unlit)
    /// The light the surface's ripples focus drifts over it at any depth, less where it lies deeper: in
    /// bright lines and also less where farther (Unlit, without distortion: the sand), in broad bands
    /// (Lit: the stones on it).
    bool caustics = false;
};

/// A shader with its colours, textures and draw state, shared by every renderer that uses it. Named
/// textures: "_MainTex" (the picture) and "_BumpMap" (a normal map whose red and green wobble the
/// picture in Unlit). Offsets and scales move each texture's coordinates: uv * scale + offset.
class Material {
public:
    explicit Material(MaterialSettings settings = {}) : _settings(settings), _id(NextId()) {}
    static std::shared_ptr<Material> Create(MaterialSettings settings = {}) {
        return std::make_shared<Material>(settings);
    }

    [[nodiscard]] MaterialSettings& settings() { return _settings; }
    [[nodiscard]] const MaterialSettings& settings() const { return _settings; }
    [[nodiscard]] glm::vec4 color() const { return _settings.color; }
    void set_color(glm::vec4 color) { _settings.color = color; }
    [[nodiscard]] bool transparent() const {
        return _settings.blend != BlendMode::Opaque || _settings.renderQueue >= 3000;
    }

    /// Sets or reads a named texture ("_MainTex", "_BumpMap"); other names log an error and do nothing.
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    [[nodiscard]] const std::shared_ptr<Texture>& GetTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, glm::vec2 offset);
    [[nodiscard]] glm::vec2 GetTextureOffset(std::string_view name) const;
    void SetTextureScale(std::string_view name, glm::vec2 scale);
    [[nodiscard]] glm::vec2 GetTextureScale(std::string_view name) const;
    /// The main texture, for the common case.
    [[nodiscard]] const std::shared_ptr<Texture>& mainTexture() const { return _slots[MAIN].texture; }
    void set_mainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    /// Texture slots in the order the shaders bind them (backend use).
    static constexpr int MAIN = 0;
    static constexpr int BUMP = 1;
    static constexpr int SLOT_COUNT = 2;
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
    };
    [[nodiscard]] const TextureSlot& slot(int index) const { return _slots[index]; }
    /// Unique for the life of the process, in order of creation: a sort key that runs alike every time.
    [[nodiscard]] std::uint32_t id() const { return _id; }

private:
    /// The slot of a texture name, or -1 (logged).
    static int SlotOf(std::string_view name);

    static std::uint32_t NextId() {
        static std::uint32_t next = 0;
        return ++next;
    }

    MaterialSettings _settings;
    TextureSlot _slots[SLOT_COUNT];
    std::uint32_t _id;
};

} // namespace engine
