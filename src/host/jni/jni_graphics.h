#pragma once

#include "engine/backend/renderer.h"

#include <memory>

namespace pilo::jni {

// At a later native init: true when the running renderer's objects live in the context
// current now (a host that keeps its context across a pause or a new size), so they stay.
// Otherwise they belong to a context that is gone: the renderer forgets them, without a
// GL call, and false.
bool keepGraphicsRenderer();

// A GL ES renderer in the context current on this thread; without one, one log line
// and a renderer that draws nothing, so that the game still runs.
std::unique_ptr<Renderer> makeGraphicsRenderer();

} // namespace pilo::jni
