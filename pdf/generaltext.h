// The reference route of the fixed number text: |v| as an 18-digit decimal,
// rounded by its digits. Every value the fixed-point route of
// pdf/fixedpoint.h cannot settle comes here, and the tests hold that route
// against this one. Internal to the core.
#pragma once

#include <string>

#include "pdf/extended.h"

namespace tarvelin {

// fixedtext(v), the long way. Throws EInvalidOp for NaN or infinity.
std::string fixedtextgeneral(long double v);

namespace numtextdetail {

// fixedtextgeneral(v) written into out; returns the end of the text.
char* generalchars(char* out, long double v);

}  // namespace numtextdetail

}  // namespace tarvelin
