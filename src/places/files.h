// Where solvarin-cities finds its files: the city list by the clock's own
// search, the user's list in $XDG_CONFIG_HOME/solvarin, the gazetteer in
// the installed data.
#pragma once

#include "places/command.h"

namespace places {

CommandFiles commandFiles();

}  // namespace places
