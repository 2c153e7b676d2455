#include "host/jni/jni_graphics.h"

#include "engine/backend/gles/gles_renderer.h"
#include "engine/backend/null/null_renderer.h"
#include "engine/director.h"

namespace pilo::jni {

void prepareGraphicsForInit()
{
    // Its names now mean nothing, or another context's objects: never delete them.
    if (auto* old = dynamic_cast<GlesRenderer*>(Director::instance().renderer())) {
        old->abandonContext();
    }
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
