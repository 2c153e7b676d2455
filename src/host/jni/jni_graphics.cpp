#include "host/jni/jni_graphics.h"

#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/director.h"
#include "engine/log.h"

namespace pilo::jni {

bool keepGraphicsRenderer()
{
    auto* running = dynamic_cast<GlesRenderer*>(Director::instance().renderer());
    if (!running) {
        return false;
    }
    if (running->isCurrentContextItsOwn()) {
        PILO_LOGI("gles", "the same GL ES context: its shaders, buffers and textures are kept");
        return true;
    }
    // Its names now mean nothing, or another context's objects: never delete them.
    running->abandonContext();
    return false;
}

std::unique_ptr<Renderer> makeGraphicsRenderer()
{
    // The host's surface is the frame: drawn into the framebuffer it has bound, and
    // shown by the host (GLSurfaceView swaps after the render native returns).
    if (auto gles = GlesRenderer::create({})) {
        return gles;
    }
    // The renderer's own log line said why; the next native init tries again.
    return std::make_unique<NullRenderer>();
}

} // namespace pilo::jni
