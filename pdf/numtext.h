// Number texts of the document. None of them depends on the process locale:
// the separator is always '.'. pdf/fixedpoint.h has how they are worked out.
#pragma once

#include <string>

#include "pdf/extended.h"
#include "pdf/labeltext.h"

namespace tarvelin {

// Four decimals, at most six significant digits, scientific form from a
// million on (1234567 gives 1.23457E6). Throws EInvalidOp for NaN or infinity.
std::string fixedtext(long double v);

// A page coordinate: "0" below 1e-5 in magnitude, otherwise fixedtext.
std::string coordtext(long double v);

// fixedtext and coordtext for a document. PDF numbers have no exponent, so
// where those would write the scientific form these throw EOverflow.
std::string pdffixedtext(long double v);
std::string pdfcoordtext(long double v);

}  // namespace tarvelin
