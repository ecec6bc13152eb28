#pragma once

#include <memory>
#include <string>

namespace engine {

/// Uniform locations that the renderer sets; -1 where a shader does not use one.
struct ShaderUniforms {
    int viewProjection = -1;
    int cameraPosition = -1;
    int cameraRight = -1;
    int cameraUp = -1;
    int mainTexture = -1;
    int bumpMap = -1;
    int mainTransform = -1; ///< (scale.xy, offset.xy) of _MainTex
    int bumpTransform = -1; ///< (scale.xy, offset.xy) of _BumpMap
    int color = -1;
    int lightDirection = -1;
    int lightColor = -1;
    int ambientColor = -1;
    int specular = -1; ///< (colour.rgb, glossiness)
    int finColor = -1;
    int rimColor = -1;
    int rim = -1;   ///< rim strength
    int sheen = -1; ///< (colour.rgb, strength) of the body's sheen
    int waterColor = -1;
    int waterFog = -1; ///< (haze per unit of distance, distance where the haze begins)
    int deepTint = -1;
    int depthTint = -1;    ///< (surface height, 1 / depth range)
    int caustics = -1;     ///< (seconds of scene time, strength of the caustic light under the surface)
    int causticFloor = -1; ///< 1 where the caustic light reaches a lit body at any depth, else 0
    int distortion = -1;
};

/// A linked GLSL ES 3.00 program. Needs a current GL context for its whole life.
class Shader {
public:
    /// Compiles and links. On failure returns nullptr and logs the compiler's message under `name`.
    static std::unique_ptr<Shader> Compile(const std::string& name, const char* vertexSource,
                                           const char* fragmentSource);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    /// Makes this the current program.
    void Use() const;
    [[nodiscard]] const ShaderUniforms& uniforms() const { return _uniforms; }

private:
    Shader() = default;
    unsigned int _program = 0;
    ShaderUniforms _uniforms;
};

/// Lets the driver free what only compiling needs (a GLSL compiler keeps its built-in functions, a few
/// megabytes) once the programs in use are linked. A later Shader::Compile still works; the driver then
/// builds them again.
void ReleaseShaderCompiler();

/// The GLSL sources of a built-in shader.
struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};
ShaderSource LitShaderSource();
/// Lit with the light worked out at the vertices (Mesh::Lighting::PerVertex).
ShaderSource LitPerVertexShaderSource();
/// LitPerVertex with its see-through texels cut out instead of blended (Mesh::set_cutOut).
ShaderSource LitCutOutShaderSource();
ShaderSource UnlitShaderSource();
/// Unlit for materials without distortion: the same picture without reading the ripple map.
ShaderSource UnlitStillShaderSource();
/// Unlit with the surface's caustic light drifting over it (MaterialSettings::caustics).
ShaderSource UnlitCausticShaderSource();
ShaderSource ParticleShaderSource();
/// Flat triangles over the scene (ScreenBatch): texture times vertex colour.
ShaderSource ScreenShaderSource();
/// The same triangles in their vertex colour alone, without a texture.
ShaderSource ScreenPlainShaderSource();
/// One picture over the whole view (a camera's backdrop), drawn as a single triangle without vertices.
ShaderSource BackdropShaderSource();

} // namespace engine
