// The display cycle's own state.
#pragma once

#include <cstdint>

struct CycleState {
    bool mapDrawn = false;          // false: the next pass draws the map and cities again
    std::int16_t pageSelector = 4;  // the next flip is displayControl(pageSelector + 9)
    std::uint8_t pendingKey = ' ';  // the key to act on; a space means none
};

// The one instance, for the whole run.
CycleState& cycleState();
