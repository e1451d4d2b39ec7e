// The adapter's built-in character sets.  None yet: text falls back to the
// font files.
#include "platform/platform.h"

namespace platform {
const std::uint8_t* builtinFont8x14() { return nullptr; }
const std::uint8_t* builtinFont8x8() { return nullptr; }
}  // namespace platform
