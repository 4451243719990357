/*
 * Keeps one Controls object, built on first use, independent of any Engine.
 */
#include "platform/Controls.h"

namespace eng {

Controls& Controls::instance() {
    static Controls c;
    return c;
}

}  // namespace eng
