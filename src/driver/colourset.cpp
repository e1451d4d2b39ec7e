// The CSET word: the colour set editor.
#include "driver/options.h"
#include "map/colourset_editor.h"

void runColourSetAction() { editColourSet(); }
