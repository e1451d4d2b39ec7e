// Linked into every test program: before any test runs, the data-file
// lookup sees no data of the machine it runs on.
#include "temp_dir.h"

namespace {

struct MachineDataHidden {
    MachineDataHidden() { hideMachineData(); }
} machineDataHidden;

}  // namespace
