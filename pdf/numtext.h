// Number texts of the document. None of them depends on the process locale:
// the separator is always '.'.
#pragma once

#include <string>

// Four decimals, at most six significant digits, scientific form from a
// million on (1234567 gives 1.23457E6). Throws EInvalidOp for NaN or infinity.
std::string fixedtext(long double v);

// A page coordinate: "0" below 1e-5 in magnitude, otherwise fixedtext.
std::string coordtext(long double v);

// fixedtext and coordtext for a document. PDF numbers have no exponent, so
// where those would write the scientific form these throw EOverflow.
std::string pdffixedtext(long double v);
std::string pdfcoordtext(long double v);

// A colour component 0..255 as a fraction of 255, to three decimals in
// shortest form: 0 gives "0", 51 gives "0.2", 255 gives "1".
std::string colorpart(unsigned value);

// General number text: the shortest form of v rounded to 15 significant
// digits, no trailing zeros, '.' as separator (0.05, 99.95, 12, -3.5).
// Scientific form (1.5E-7, 1E20) below 1e-5 in magnitude and from 1e15 on.
// NaN and infinity give "NAN", "INF" and "-INF".
std::string floattostr(double v);
