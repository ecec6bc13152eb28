#include "engine/render/Shader.h"

#include <string>

// Sources of the built-in shaders. Attribute locations follow VertexLayout.h; per-instance data arrives
// as a model matrix (locations 8-11), a tint colour (12) and parameters (13: x is the weight of the
// first blend shape, 0..100; y and z the tail wave's phase and amplitude, which also move fin edges).

namespace engine {
namespace {

// The light on a fish, shared by the stage that lights: per pixel in LIT_FRAGMENT, per vertex in
// MESH_VERTEX. n and v are unit vectors: the surface's normal and the way to the viewer. What it gives
// multiplies the picture (`scale`) and adds to it (`add`), before the water's tint and haze.
constexpr const char* LIGHT = R"(
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform vec4 uSpecular;
uniform vec3 uFinColor;
uniform vec3 uRimColor;
uniform float uRim;
struct Light {
    vec3 scale;
    vec3 add;
};
Light LightAt(vec3 n, vec3 v, float fin, float eye) {
    vec3 l = -uLightDirection;
    float nl = dot(n, l);
    // Wrapped diffuse keeps the shadow side of a fish soft, as light scatters in water.
    float diffuse = clamp((nl + 0.4) / 1.4, 0.0, 1.0);
    float facing = max(dot(n, normalize(l + v)), 1e-4);
    // The eyes' small, sharp glint sits on top of the soft highlight: the facing to the 96th power, by
    // squaring, costs a few products where a second exponential would cost many.
    float f4 = facing * facing;
    f4 *= f4;
    float f32 = f4 * f4;
    f32 *= f32;
    f32 *= f32;
    vec3 highlight = uSpecular.rgb * exp2(uSpecular.a * log2(facing)) + vec3(eye * (f32 * f32 * f32));
    float edge = 1.0 - max(dot(n, v), 0.0);
    Light light;
    // Thin fins let the light through from behind.
    light.scale = uAmbientColor + uLightColor * (diffuse + uFinColor * (fin * max(-nl, 0.0)));
    light.add = uLightColor * highlight + uRimColor * (edge * edge * edge * uRim);
    return light;
}
)";

// The mesh vertex stage in three forms, chosen by a definition after the version line: unlit (none),
// LIGHT_PER_PIXEL (hands the fragment stage what it lights with) and LIGHT_PER_VERTEX (lights here).
constexpr const char* MESH_VERTEX = R"(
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
out vec2 vUv;
out vec2 vBumpUv;
out vec4 vColor;
#if defined(LIGHT_PER_PIXEL) || defined(LIGHT_PER_VERTEX) || defined(CAUSTIC_FLOOR)
uniform vec3 uCameraPosition;
uniform vec3 uWaterColor;
uniform vec2 uWaterFog;
uniform vec3 uDeepTint;
uniform vec2 uDepthTint;
uniform vec2 uCaustics;
uniform float uCausticFloor;
#endif
#ifdef LIGHT_PER_PIXEL
out vec3 vNormal;
out vec3 vToCamera;
out vec2 vFinEye;
out vec3 vTint;
out vec4 vFog;
#endif
#ifdef LIGHT_PER_VERTEX
out vec3 vLight;
out vec3 vAdd;
#endif
#ifdef CAUSTIC_FLOOR
out vec3 vFloor; // world x and z, and the strength of the caustic light there
#endif
void main() {
    float weight = iParams.x * 0.01;
    vec3 position = aPosition + aBlendPosition * weight;
    // The tail swings sideways, more toward its tip, in a wave that runs back along the body.
    position.x += iParams.z * aExtra.x * sin(iParams.y - 3.0 * aExtra.x);
    // Fin edges ripple a little, out of step with the tail, so that a fin looks soft rather than cut.
    position.x += 0.2 * iParams.z * aExtra.y * aExtra.z * aExtra.z * sin(1.7 * iParams.y + 9.0 * aExtra.z);
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(position, 1.0);
    vUv = aUv * uMainTexST.xy + uMainTexST.zw;
    vBumpUv = aUv * uBumpMapST.xy + uBumpMapST.zw;
    vColor = aColor * iColor;
    gl_Position = uViewProjection * world;
#if defined(LIGHT_PER_PIXEL) || defined(LIGHT_PER_VERTEX) || defined(CAUSTIC_FLOOR)
    vec3 toCamera = uCameraPosition - world.xyz;
    float distance = length(toCamera);
    // Deeper water has taken more of the light's red by the time it reaches a body, and farther bodies
    // fade into the colour of the water from the front of the water on. Both change little across a
    // triangle, so vertices carry them.
    float depth = clamp((uDepthTint.x - world.y) * uDepthTint.y, 0.0, 1.0);
    float haze = 1.0 - exp(-uWaterFog.x * max(distance - uWaterFog.y, 0.0));
#endif
#if defined(LIGHT_PER_PIXEL) || defined(LIGHT_PER_VERTEX)
    vec3 normal = mat3(model) * (aNormal + aBlendNormal * weight);
    // Just under the surface, the light it focuses plays over a body in bright, drifting bands; on the
    // floor's stones it still reaches the bottom, weaker with depth.
    float nearSurface = max(1.0 - clamp((uDepthTint.x - world.y) * 0.8, 0.0, 1.0), uCausticFloor * (1.0 - 0.6 * depth));
    float bands = sin(23.0 * world.x + 1.3 * uCaustics.x) * sin(19.0 * world.z - 1.7 * uCaustics.x + 11.0 * world.x);
    float caustic = uCaustics.y * nearSurface * max(bands, 0.0);
    vec3 tint = mix(vec3(1.0), uDeepTint, depth) * (1.0 - haze) * (1.0 + caustic);
#endif
#ifdef LIGHT_PER_PIXEL
    vNormal = normal;
    vToCamera = toCamera / max(distance, 1e-4);
    vFinEye = aExtra.yw;
    vTint = tint;
    vFog = vec4(uWaterColor * haze, 1.0 - haze);
#endif
#ifdef LIGHT_PER_VERTEX
    vec3 n = normalize(normal);
    vec3 v = toCamera / max(distance, 1e-4);
    // A fin (extra y of 1) is a flat sheet whose two faces may share their vertices: it is lit on the
    // side it is seen from, as the facing of a pixel decides in the per-pixel stage.
    if (aExtra.y > 0.9 && dot(n, v) < 0.0) {
        n = -n;
    }
    Light light = LightAt(n, v, aExtra.y, aExtra.w);
    vLight = tint * light.scale;
    vAdd = (1.0 - haze) * light.add + uWaterColor * haze;
#endif
#ifdef CAUSTIC_FLOOR
    // Deeper and farther floor catches less of the light the surface focuses.
    vFloor = vec3(world.xz, uCaustics.y * (1.0 - 0.6 * depth) * (1.0 - haze));
#endif
}
)";

// Lit at every pixel (after LIGHT). The water's tint and haze come from the vertices. Both lit fragment
// stages stay at high precision: Mesa's software rasteriser works medium precision out in 16-bit floats
// by conversions around every operation, which costs it about half as much again.
constexpr const char* LIT_FRAGMENT = R"(
in vec3 vNormal;
in vec3 vToCamera;
in vec2 vUv;
in vec4 vColor;
in vec2 vFinEye;
in vec3 vTint;
in vec4 vFog;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec4 uSheen;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) {
        n = -n;
    }
    // The way to the viewer is a unit vector at the vertices and turns by a hair across a triangle, so
    // its interpolated length stays one.
    Light light = LightAt(n, vToCamera, vFinEye.x, vFinEye.y);
    // A uniform test: matte kinds skip the sheen's work altogether.
    if (uSheen.a > 0.0) {
        // Thin reflecting layers in the skin give a broad highlight whose hue turns with the angle the
        // flank is seen at, so it runs through its colours as a fish turns. It shows where the picture
        // has the sheen's own colour (a neon's stripe, not its red belly), and not on the fins.
        vec3 h = normalize(vToCamera - uLightDirection);
        float band = max(dot(n, h), 0.0);
        band = 0.3 + 0.7 * band * band;
        vec3 hue = 0.65 + 0.35 * cos(6.2832 * (1.8 * dot(n, vToCamera) + vec3(0.0, 0.33, 0.67)));
        float alike = dot(albedo.rgb, uSheen.rgb) *
                      inversesqrt(max(dot(albedo.rgb, albedo.rgb) * dot(uSheen.rgb, uSheen.rgb), 1e-6));
        float where = smoothstep(0.8, 0.97, alike) * (1.0 - vFinEye.x);
        light.add += uLightColor * uSheen.rgb * hue * (2.0 * uSheen.a * where * band);
    }
    // A thin fin with the light on its far side glows with it, most when the light comes toward the
    // viewer through the membrane; the clear parts between the rays show it too.
    float glow = vFinEye.x * max(dot(n, uLightDirection), 0.0) * (0.5 + 0.5 * dot(uLightDirection, vToCamera));
    light.add += uLightColor * mix(vec3(1.0), uFinColor, 0.5) * (0.9 * glow);
    float alpha = albedo.a + (1.0 - albedo.a) * (0.6 * glow);
    fragColor = vec4(albedo.rgb * vTint * light.scale + vFog.a * light.add + vFog.rgb, alpha);
}
)";

// Lit at the vertices: the picture times the interpolated light, plus the highlights and the water.
// CUT_OUT drops the texels that are more see-through than solid (under 0.58: the clear membrane between
// the rays) and draws the rest solid: a fin seen far
// away keeps its rays, base and coloured edges and loses its clear membrane, without blending.
constexpr const char* LIT_PER_VERTEX_FRAGMENT = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vAdd;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor * vColor;
#ifdef CUT_OUT
    if (albedo.a < 0.58) {
        discard;
    }
#endif
    fragColor = vec4(albedo.rgb * vLight + vAdd, albedo.a);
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

// Unlit, with the light the surface's ripples focus playing over it: the floor.
constexpr const char* UNLIT_CAUSTIC_FRAGMENT = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vFloor;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec2 uCaustics;
out vec4 fragColor;
void main() {
    vec4 picture = texture(uMainTex, vUv) * uColor * vColor;
    // Two wave trains, each bent by the other and drifting its own way: where their sum passes zero the
    // light gathers into a net of bright lines that wanders over the sand.
    vec2 p = vFloor.xy * 8.0;
    float t = uCaustics.x;
    float w = sin(p.x + 0.9 * sin(0.9 * p.y + 0.5 * t) + 0.6 * t) +
              sin(1.1 * p.y - 0.8 * sin(0.8 * p.x - 0.4 * t) - 0.5 * t);
    float lines = 1.0 - 0.5 * abs(w);
    lines *= lines;
    lines *= lines;
    lines *= lines;
    fragColor = vec4(picture.rgb * (1.0 + 1.6 * vFloor.z * lines), picture.a);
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

// Plain colour needs no texture read: the vertex colour alone, for the screen's largest quads. It shares
// the screen's vertex stage; the linker drops the texture coordinate that nothing reads.
constexpr const char* SCREEN_PLAIN_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec4 vColour;
out vec4 fragColour;
void main() {
    fragColour = vColour;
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

constexpr const char* VERSION = "#version 300 es\n";

std::string MeshVertex(const char* definitions, const char* functions) {
    return std::string(VERSION) + definitions + functions + MESH_VERTEX;
}

} // namespace

ShaderSource LitShaderSource() {
    static const std::string vertex = MeshVertex("#define LIGHT_PER_PIXEL\n", "");
    static const std::string fragment =
        std::string(VERSION) + "precision highp float;\n" + LIGHT + LIT_FRAGMENT;
    return {"Lit", vertex.c_str(), fragment.c_str()};
}

ShaderSource LitPerVertexShaderSource() {
    static const std::string vertex = MeshVertex("#define LIGHT_PER_VERTEX\n", LIGHT);
    static const std::string fragment = std::string(VERSION) + LIT_PER_VERTEX_FRAGMENT;
    return {"LitPerVertex", vertex.c_str(), fragment.c_str()};
}

ShaderSource LitCutOutShaderSource() {
    static const std::string fragment = std::string(VERSION) + "#define CUT_OUT\n" + LIT_PER_VERTEX_FRAGMENT;
    return {"LitCutOut", LitPerVertexShaderSource().vertex, fragment.c_str()};
}

ShaderSource UnlitShaderSource() {
    static const std::string vertex = MeshVertex("", "");
    return {"Unlit", vertex.c_str(), UNLIT_FRAGMENT};
}

ShaderSource UnlitCausticShaderSource() {
    static const std::string vertex = MeshVertex("#define CAUSTIC_FLOOR\n", "");
    return {"UnlitCaustic", vertex.c_str(), UNLIT_CAUSTIC_FRAGMENT};
}

ShaderSource UnlitStillShaderSource() {
    return {"UnlitStill", UnlitShaderSource().vertex, UNLIT_STILL_FRAGMENT};
}

ShaderSource ParticleShaderSource() {
    return {"Particle", PARTICLE_VERTEX, PARTICLE_FRAGMENT};
}

ShaderSource ScreenShaderSource() {
    return {"Screen", SCREEN_VERTEX, SCREEN_FRAGMENT};
}

ShaderSource ScreenPlainShaderSource() {
    return {"ScreenPlain", SCREEN_VERTEX, SCREEN_PLAIN_FRAGMENT};
}

ShaderSource BackdropShaderSource() {
    return {"Backdrop", BACKDROP_VERTEX, BACKDROP_FRAGMENT};
}

} // namespace engine
