// Number texts of the document. None of them depends on the process locale:
// the separator is always '.'.
#pragma once

#include <cstddef>
#include <string>

// Four decimals, at most six significant digits, scientific form from a
// million on (1234567 gives 1.23457E6). Throws EInvalidOp for NaN or infinity.
std::string fixedtext(long double v);

// The same text worked out the long way, from |v| as an 18-digit decimal.
// fixedtext takes a shorter route for ordinary values; this one is kept to
// check that route against.
std::string fixedtextgeneral(long double v);

// A page coordinate: "0" below 1e-5 in magnitude, otherwise fixedtext.
std::string coordtext(long double v);

// The same texts written into out, which must have room for
// numbertextroom chars; they return the end of the text.
inline constexpr std::size_t numbertextroom = 32;
char* fixedchars(char* out, long double v);
char* coordchars(char* out, long double v);

// A colour component 0..255 as a fraction of 255, to three decimals in
// shortest form: 0 gives "0", 51 gives "0.2", 255 gives "1".
std::string colorpart(unsigned value);
