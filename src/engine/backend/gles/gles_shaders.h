#pragma once

#include <GLES2/gl2.h>

namespace pilo::gles {

// Attribute slots shared by both programs, bound before linking.
inline constexpr GLuint kPositionSlot = 0;
inline constexpr GLuint kTexCoordSlot = 1;
inline constexpr GLuint kColourSlot = 2;

// A linked program from the two sources, or 0 after one log line naming `what` and the
// compiler's or linker's message.
GLuint buildProgram(const char* what, const char* vertexSource, const char* fragmentSource);

// Textured quads with vertex colour; the texture is premultiplied, so is the output.
extern const char* const kTexturedVertexShader;
extern const char* const kTexturedFragmentShader;
// Solid colour quads.
extern const char* const kColourVertexShader;
extern const char* const kColourFragmentShader;

} // namespace pilo::gles
