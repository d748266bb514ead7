// Line sets that several papers share. Positions are world centimetres on a
// field from 1 to 18 across and 1 to 28 up.
#pragma once

#include <array>

#include "pdf/pdfgen.h"

namespace tarvelin {

// The vertical centimetre lines x = 1 ... 18, each from y = 1 up to y = 28.
void centimetreverticals(tpdf& pdf, TColor color);

// The vertical millimetre lines x = 1.0, 1.1, ... 18.0, each from y = 1 to 28.
void millimetreverticals(tpdf& pdf, TColor color);

// i / 10 in extended precision for i from 0 to 280, each the integer over
// ten, never a running sum of steps: the millimetre positions, worked out
// once, as every page draws the same ones and the division is the dearest
// step of a line's own arithmetic. The caller holds the extended precision.
const std::array<extended, 281>& tenths();

}  // namespace tarvelin
