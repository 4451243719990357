/*
 * Both calls go through Engine::current(), so they need a living engine.
 */
#include "platform/Backend.h"

#include "platform/Engine.h"

namespace eng {

Backend* backend() { return Engine::current().backend(); }
void setBackend(Backend* b) { Engine::current().setBackend(b); }

}  // namespace eng
