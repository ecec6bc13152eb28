/*
 * Turns pairs of GLSL sources into linked GL programs and looks up their uniform locations once,
 * so that drawing code can set uniforms without searching by name. Compile runs each source
 * through CompileStage, links the results, and hands back an object that owns the program until
 * its destructor deletes it. A failure at either step goes to the log with the driver's text from
 * InfoLog and yields nullptr, with the GL objects made so far deleted.
 */
#include "engine/render/Shader.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>
#include <vector>

namespace engine {
namespace {

constexpr const char* TAG = "Shader";

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL's length counts the closing zero, so a five-letter message reports 6. An object without a
    // log reports 0 and still gets one zero byte, which makes the result an empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return text.data();
}

// Returns 0 on failure, a name GL never gives to a real shader; otherwise the caller must delete
// the shader.
GLuint CompileStage(const std::string& name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error(TAG, Concat(name, stage == GL_VERTEX_SHADER ? " vertex" : " fragment",
                               " shader failed: ", InfoLog(shader, false)));
        // The log has to be read before this, as it goes with the shader.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<Shader> Shader::Compile(const std::string& name, const char* vertexSource,
                                        const char* fragmentSource) {
    GLuint vertex = CompileStage(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = CompileStage(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Checked only after both stages have compiled, so one run logs the errors of both. Deleting
    // the 0 of a failed stage does nothing.
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error(TAG, Concat(name, " failed to link: ", InfoLog(program, true)));
        glDeleteProgram(program);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<Shader> shader(new Shader());
    shader->_program = program;
    ShaderUniforms& u = shader->_uniforms;
    u.viewProjection = glGetUniformLocation(program, "uViewProjection");
    u.cameraPosition = glGetUniformLocation(program, "uCameraPosition");
    u.cameraRight = glGetUniformLocation(program, "uCameraRight");
    u.cameraUp = glGetUniformLocation(program, "uCameraUp");
    u.mainTexture = glGetUniformLocation(program, "uMainTex");
    u.bumpMap = glGetUniformLocation(program, "uBumpMap");
    u.mainTransform = glGetUniformLocation(program, "uMainTexST");
    u.bumpTransform = glGetUniformLocation(program, "uBumpMapST");
    u.color = glGetUniformLocation(program, "uColor");
    u.lightDirection = glGetUniformLocation(program, "uLightDirection");
    u.lightColor = glGetUniformLocation(program, "uLightColor");
    u.ambientColor = glGetUniformLocation(program, "uAmbientColor");
    u.specular = glGetUniformLocation(program, "uSpecular");
    u.finColor = glGetUniformLocation(program, "uFinColor");
    u.rimColor = glGetUniformLocation(program, "uRimColor");
    u.rim = glGetUniformLocation(program, "uRim");
    u.sheen = glGetUniformLocation(program, "uSheen");
    u.waterColor = glGetUniformLocation(program, "uWaterColor");
    u.waterFog = glGetUniformLocation(program, "uWaterFog");
    u.caustics = glGetUniformLocation(program, "uCaustics");
    u.causticFloor = glGetUniformLocation(program, "uCausticFloor");
    u.deepTint = glGetUniformLocation(program, "uDeepTint");
    u.depthTint = glGetUniformLocation(program, "uDepthTint");
    u.distortion = glGetUniformLocation(program, "uDistortion");
    // glUniform1i writes to the current program, so this one must be bound first, and it stays
    // bound after the return.
    glUseProgram(program);
    // Sampler units are kept in the program, so Use need not set them again: uMainTex reads unit
    // 0, uBumpMap unit 1. GL ignores a location of -1.
    glUniform1i(u.mainTexture, 0);
    glUniform1i(u.bumpMap, 1);
    return shader;
}

Shader::~Shader() {
    glDeleteProgram(_program);
}

void Shader::Use() const {
    glUseProgram(_program);
}

void ReleaseShaderCompiler() {
    glReleaseShaderCompiler();
}

} // namespace engine
