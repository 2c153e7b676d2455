#pragma once

#include "engine/backend/renderer.h"

#include <memory>

namespace pilo::jni {

// Called at the start of every native init: the host's GL ES context is new (or the
// first), so whatever the running renderer holds belongs to a context that is gone.
void prepareGraphicsForInit();

// A GL ES renderer in the context current on this thread; without one, one log line
// and a renderer that draws nothing, so that the game still runs.
std::unique_ptr<Renderer> makeGraphicsRenderer();

} // namespace pilo::jni
