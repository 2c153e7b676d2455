#pragma once

#include <GLES2/gl2.h>

namespace pilo {

// What a context taken away reports (KHR_robustness, and a browser's WebGL). The host
// hears of it too and brings a new context that draws and uploads everything again, so
// it is not an error of the call that met it.
inline bool isContextLoss(GLenum error)
{
    constexpr GLenum kContextLost = 0x0507;
    constexpr GLenum kContextLostWebgl = 0x9242;
    return error == kContextLost || error == kContextLostWebgl;
}

} // namespace pilo
