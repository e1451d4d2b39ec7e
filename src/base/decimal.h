// Decimal reals as the city lists write them.
#pragma once

#include <string_view>

namespace base {

// A decimal real: optional sign, digits with an optional fraction, an
// optional exponent, and nothing else.  No "nan", "inf" or hexadecimal
// texts; values beyond the range of a double are refused too.  On a
// refusal value is left as it was.
bool parseDecimal(std::string_view text, double& value);

}  // namespace base
