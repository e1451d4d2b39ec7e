// The window backend.  This build has none yet.
#include "platform/backend.h"

namespace platform {
std::unique_ptr<Backend> makeWindowBackend(std::string& whyNot) {
    whyNot = "this build has no window support";
    return nullptr;
}
}  // namespace platform
