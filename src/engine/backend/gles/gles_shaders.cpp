/*
 * Builds GLES 2 programs from GLSL source and holds two shader pairs, one textured and one plain
 * colour. buildProgram compiles both stages through compile, links them, and gets the compiler's
 * or linker's text from infoLog when a step fails. Each failure path deletes the GL objects made
 * so far and returns 0, so the caller has nothing to clean up. buildProgram needs a current GL
 * context.
 */
#include "engine/backend/gles/gles_shaders.h"

#include "engine/log.h"

#include <string>

namespace pilo::gles {
namespace {

constexpr const char* kTag = "gles";

std::string infoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL counts the terminating zero in this length and reports 0 when there is no log. Keeping at
    // least one byte gives the call a real buffer either way.
    std::string text(size_t(length > 1 ? length : 1), '\0');
    GLsizei written = 0;
    if (isProgram) {
        glGetProgramInfoLog(object, GLsizei(text.size()), &written, text.data());
    } else {
        glGetShaderInfoLog(object, GLsizei(text.size()), &written, text.data());
    }
    // The written count leaves out the terminator, so this cuts the buffer to the message; the
    // loop then drops trailing newlines.
    text.resize(size_t(written > 0 ? written : 0));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) {
        text.pop_back();
    }
    return text.empty() ? "no message" : text;
}

GLuint compile(const char* what, GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    if (shader == 0) {
        PILO_LOGE(kTag, "%s: cannot create a shader", what);
        return 0;
    }
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        PILO_LOGE(kTag, "%s: %s shader does not compile: %s", what,
                  kind == GL_VERTEX_SHADER ? "vertex" : "fragment", infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint buildProgram(const char* what, const char* vertexSource, const char* fragmentSource)
{
    const GLuint vs = compile(what, GL_VERTEX_SHADER, vertexSource);
    // A failed vertex stage skips the fragment stage, so a build logs one failure rather than two.
    const GLuint fs = vs ? compile(what, GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!vs || !fs) {
        if (vs) {
            glDeleteShader(vs);
        }
        return 0;
    }
    const GLuint program = glCreateProgram();
    if (program == 0) {
        PILO_LOGE(kTag, "%s: cannot create a program", what);
        glDeleteShader(vs);
        glDeleteShader(fs);
        return 0;
    }
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at link time, so these calls must come before glLinkProgram. The
    // colour pair has no a_texCoord; binding a name the program lacks is not an error in GL.
    glBindAttribLocation(program, kPositionSlot, "a_position");
    glBindAttribLocation(program, kTexCoordSlot, "a_texCoord");
    glBindAttribLocation(program, kColourSlot, "a_colour");
    glLinkProgram(program);
    // The program keeps what it needs; the shaders go once it is linked.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        PILO_LOGE(kTag, "%s: program does not link: %s", what, infoLog(program, true).c_str());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Colour arrives straight; premultiplying it here lets one blend function serve all.
const char* const kTexturedVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_colour;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_colour;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_colour = vec4(a_colour.rgb * a_colour.a, a_colour.a);
}
)";

// GLES 2 fragment shaders have no default float precision, so the precision line is required.
// Texel and colour are both premultiplied, and so is their product: a half-transparent white texel
// (0.5 in all four) times opaque red gives (0.5, 0, 0, 0.5).
const char* const kTexturedFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_colour;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_colour;
}
)";

const char* const kColourVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_colour;
uniform vec4 u_projection;
varying vec4 v_colour;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_colour = vec4(a_colour.rgb * a_colour.a, a_colour.a);
}
)";

const char* const kColourFragmentShader = R"(
precision mediump float;
varying vec4 v_colour;
void main() {
    gl_FragColor = v_colour;
}
)";

} // namespace pilo::gles
