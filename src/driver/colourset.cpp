// The CSET word: the colour set editor.
#include "driver/options.h"

void runColourSetAction() {}
