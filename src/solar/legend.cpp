#include "solar/legend.h"
