#include "engine/render/Shader.h"

// Sources of the built-in shaders. Attribute locations follow VertexLayout.h; per-instance data arrives
// as a model matrix (locations 8-11), a tint colour (12) and parameters (13: x is the weight of the
// first blend shape, 0..100; y and z the tail wave's phase and amplitude, which also move fin edges).

namespace engine {
namespace {

constexpr const char* MESH_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aExtra;
layout(location = 5) in vec3 aBlendPosition;
layout(location = 6) in vec3 aBlendNormal;
layout(location = 8) in vec4 iModel0;
layout(location = 9) in vec4 iModel1;
layout(location = 10) in vec4 iModel2;
layout(location = 11) in vec4 iModel3;
layout(location = 12) in vec4 iColor;
layout(location = 13) in vec4 iParams;
uniform mat4 uViewProjection;
uniform vec4 uMainTexST;
uniform vec4 uBumpMapST;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec2 vBumpUv;
out vec4 vColor;
out vec4 vExtra;
void main() {
    float weight = iParams.x * 0.01;
    vec3 position = aPosition + aBlendPosition * weight;
    // The tail swings sideways, more toward its tip, in a wave that runs back along the body.
    position.x += iParams.z * aExtra.x * sin(iParams.y - 3.0 * aExtra.x);
    // Fin edges ripple a little, out of step with the tail, so that a fin looks soft rather than cut.
    position.x += 0.2 * iParams.z * aExtra.y * aExtra.z * aExtra.z * sin(1.7 * iParams.y + 9.0 * aExtra.z);
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(position, 1.0);
    vWorldPosition = world.xyz;
    vNormal = mat3(model) * (aNormal + aBlendNormal * weight);
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vBumpUv = aUv * uBumpMapST.xy + uBumpMapST.zw;
    vColor = aColor * iColor;
    vExtra = aExtra;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* LIT_FRAGMENT = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec2 vBumpUv;
in vec4 vColor;
in vec4 vExtra;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform vec4 uSpecular;
uniform vec3 uFinColor;
uniform vec3 uRimColor;
uniform vec2 uRim;
uniform vec3 uWaterColor;
uniform float uWaterDensity;
uniform vec3 uDeepTint;
uniform vec2 uDepthTint;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
    // Deeper water has taken more of the light's red by the time it reaches a body.
    float depth = clamp((uDepthTint.x - vWorldPosition.y) * uDepthTint.y, 0.0, 1.0);
    albedo.rgb *= mix(vec3(1.0), uDeepTint, depth);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    vec3 toCamera = uCameraPosition - vWorldPosition;
    float distance = length(toCamera);
    vec3 v = toCamera / max(distance, 1e-4);
    vec3 l = -uLightDirection;
    // Wrapped diffuse keeps the shadow side of a fish soft, as light scatters in water.
    float diffuse = clamp((dot(n, l) + 0.4) / 1.4, 0.0, 1.0);
    float facing = max(dot(n, normalize(l + v)), 0.0);
    vec3 highlight = uSpecular.rgb * pow(facing, uSpecular.a);
    // Eyes get a small, sharp glint on top of the soft highlight.
    highlight += vec3(vExtra.w * pow(facing, 96.0));
    float rim = pow(1.0 - max(dot(n, v), 0.0), uRim.y) * uRim.x;
    // Thin fins let the light through from behind.
    vec3 through = uFinColor * albedo.rgb * vExtra.y * max(dot(-n, l), 0.0);
    vec3 colour = albedo.rgb * (uAmbientColor + uLightColor * diffuse) + uLightColor * (highlight + through) +
                  uRimColor * rim;
    // Farther bodies fade into the colour of the water.
    float haze = 1.0 - exp(-uWaterDensity * distance);
    fragColor = vec4(mix(colour, uWaterColor, haze), albedo.a);
}
)";

constexpr const char* UNLIT_FRAGMENT = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec2 vBumpUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform sampler2D uBumpMap;
uniform vec4 uColor;
uniform float uDistortion;
out vec4 fragColor;
void main() {
    vec2 wobble = (texture(uBumpMap, vBumpUv).rg - 0.5) * 2.0 * uDistortion;
    fragColor = texture(uMainTex, vUv + wobble) * uColor * vColor;
}
)";

// Unlit without a ripple: most unlit pictures have none, and the ripple's extra texture read costs a
// large sheet a good part of its time.
constexpr const char* UNLIT_STILL_FRAGMENT = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uMainTex, vUv) * uColor * vColor;
}
)";

constexpr const char* PARTICLE_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 8) in vec4 iCentreSize;
layout(location = 12) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 world = iCentreSize.xyz + (uCameraRight * aPosition.x + uCameraUp * aPosition.y) * iCentreSize.w;
    vUv = aUv;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* PARTICLE_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uMainTex, vUv) * uColor * vColor;
}
)";

constexpr const char* SCREEN_VERTEX = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = uv;
    vColour = colour;
    gl_Position = uViewProjection * vec4(position, 0.0, 1.0);
}
)";

constexpr const char* SCREEN_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
in vec2 vUv;
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = texture(uMainTex, vUv) * vColour;
}
)";

// A triangle twice the view's size made from the vertex index alone covers the view in one piece.
constexpr const char* BACKDROP_VERTEX = R"(#version 300 es
out vec2 vUv;
void main() {
    vUv = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* BACKDROP_FRAGMENT = R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
in vec2 vUv;
out vec4 fragColour;
void main() {
    fragColour = texture(uMainTex, vUv);
}
)";

} // namespace

ShaderSource LitShaderSource() {
    return {"Lit", MESH_VERTEX, LIT_FRAGMENT};
}

ShaderSource UnlitShaderSource() {
    return {"Unlit", MESH_VERTEX, UNLIT_FRAGMENT};
}

ShaderSource UnlitStillShaderSource() {
    return {"UnlitStill", MESH_VERTEX, UNLIT_STILL_FRAGMENT};
}

ShaderSource ParticleShaderSource() {
    return {"Particle", PARTICLE_VERTEX, PARTICLE_FRAGMENT};
}

ShaderSource ScreenShaderSource() {
    return {"Screen", SCREEN_VERTEX, SCREEN_FRAGMENT};
}

ShaderSource BackdropShaderSource() {
    return {"Backdrop", BACKDROP_VERTEX, BACKDROP_FRAGMENT};
}

} // namespace engine
