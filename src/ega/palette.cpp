#include "ega/palette.h"

namespace ega {

FeaturePalette& featurePalette() {
    static FeaturePalette table = initialFeaturePalette;
    return table;
}

void resetFeaturePalette() { featurePalette() = initialFeaturePalette; }

}  // namespace ega
