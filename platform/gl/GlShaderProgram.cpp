/*
 * Turns the two GLSL sources below into a linked program, and wraps it in an object that deletes
 * it again. Building goes compile, attach, name the attribute slots, link, look up the uniforms; a
 * stage that fails puts its log into the error text, deletes the GL objects made before it and
 * gives back nothing. A GL context must be current for all of this, and for the destructor too.
 * The object keeps only a reference to the function table, so the table has to outlive it.
 */
#include "gl/GlShaderProgram.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// GLSL ES 1.00 with the precision statement only where it exists; desktop GLSL 1.20 reads
// the same code.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_pixelsToClip;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_pixelsToClip.xy + u_pixelsToClip.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Desktop GLSL 1.20 has no precision statement and does not define GL_ES, so the guard hides it
// there. In ES a fragment shader has no default float precision, and the varyings would not
// compile without one.
constexpr const char* kFragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// The length GL reports counts the closing zero and is 0 when there is no log. At least one byte
// is kept, so the buffer always holds a terminated string.
std::string shaderLog(const GlFunctions& gl, GLuint shader) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
    gl.GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Gives a compiled shader that the caller must delete, or 0 with the reason in the error text and
// nothing left to delete.
GLuint compile(const GlFunctions& gl, GLenum kind, const char* version, const char* source, std::string& error) {
    const GLuint shader = gl.CreateShader(kind);
    if (!shader) {
        error = "cannot create a shader";
        return 0;
    }
    // The version line must come before everything else but blanks and comments, so it is passed
    // as a separate string in front of the shared source. With no lengths given, GL reads each
    // part up to its closing zero.
    const char* parts[] = {version, source};
    gl.ShaderSource(shader, 2, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader does not compile: " + shaderLog(gl, shader);
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<GlShaderProgram> GlShaderProgram::build(const GlFunctions& gl, bool es, std::string& error) {
    const char* version = es ? "#version 100\n" : "#version 120\n";
    const GLuint vertex = compile(gl, GL_VERTEX_SHADER, version, kVertexShader, error);
    if (!vertex)
        return nullptr;
    const GLuint fragment = compile(gl, GL_FRAGMENT_SHADER, version, kFragmentShader, error);
    if (!fragment) {
        gl.DeleteShader(vertex);
        return nullptr;
    }
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    // Slots bound by name take effect only at the next link, so these calls must stay before
    // LinkProgram. They make the Attribute values in the header true for this program.
    gl.BindAttribLocation(program, kPosition, "a_position");
    gl.BindAttribLocation(program, kTexCoord, "a_texCoord");
    gl.BindAttribLocation(program, kColor, "a_color");
    gl.LinkProgram(program);
    // The program keeps what it needs; the shaders go once it is linked.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        gl.GetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string("the shader program does not link: ") + text.data();
        gl.DeleteProgram(program);
        return nullptr;
    }
    auto built = std::unique_ptr<GlShaderProgram>(new GlShaderProgram(gl, program));
    built->pixelsToClip_ = gl.GetUniformLocation(program, "u_pixelsToClip");
    built->sampler_ = gl.GetUniformLocation(program, "u_texture");
    // Uniform1i writes to the program in use, hence use() first. The sampler reads texture unit 0
    // from here on, and the program is left current when build returns.
    built->use();
    gl.Uniform1i(built->sampler_, 0);
    return built;
}

GlShaderProgram::GlShaderProgram(const GlFunctions& gl, GLuint program) : gl_(gl), program_(program) {}

GlShaderProgram::~GlShaderProgram() { gl_.DeleteProgram(program_); }

void GlShaderProgram::use() const { gl_.UseProgram(program_); }

// Writes to whichever program is current, so use() must have been called. For a target 800 pixels
// wide, scale 2/800 and offset -1 carry pixel 0 to -1 and pixel 800 to 1.
void GlShaderProgram::setPixelsToClip(float scaleX, float scaleY, float offsetX, float offsetY) const {
    gl_.Uniform4f(pixelsToClip_, scaleX, scaleY, offsetX, offsetY);
}

} // namespace platform
