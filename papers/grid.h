// Line sets that several papers share. Positions are world centimetres on a
// field from 1 to 18 across and 1 to 28 up.
#pragma once

#include "pdf/pdfgen.h"

namespace tarvelin {

// The vertical centimetre lines x = 1 ... 18, each from y = 1 up to y = 28.
void centimetreverticals(tpdf& pdf, TColor color);

// The vertical millimetre lines x = 1.0, 1.1, ... 18.0, each from y = 1 to 28.
void millimetreverticals(tpdf& pdf, TColor color);

}  // namespace tarvelin
