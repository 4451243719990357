/*
 * Keeps one global backend pointer, null until set, never deleted here.
 */
#include "platform/Backend.h"

namespace eng {

namespace {
Backend* g_backend = nullptr;
}

Backend* backend() { return g_backend; }
void setBackend(Backend* b) { g_backend = b; }

}  // namespace eng
