// Coordinate texts four at a time, in AVX2 registers: the batch route of
// pageaxis::writeall on processors that have it. Internal to the page writer.
//
// For each value the text is decided from the double estimate of the page
// value and its error bound alone, as approxcoordchars does, by a route of
// its own that works in doubles throughout:
//
//   a = |page| to within error; m digits are dropped beyond the fourth
//   decimal (a from 100 on one, from 1000 two, ...), so the kept digits are
//   k = round half up of t = a * 10^(4 - m), below 10^6 + 1;
//   t + 1/2 in double is off from the exact value by less than
//   error * 10^(4 - m) (the estimate) plus 2^-52 (t + 1/2) (two roundings);
//   the reference route's own first rounding to 18 digits moves it by less
//   than 5e-18 t. The margin error * 10^(4 - m) + 2^-51 (t + 1/2) + 1e-12
//   covers all three, and where the fraction of t + 1/2 is further than
//   that from a whole number, every value the exact one can be rounds to
//   the same k.
//
// A lane that is not settled so (a near-tie, a value below 1e-5 or from
// 999000 on, a whole part of five digits or more) gets the scalar route's
// text instead; so the texts are the scalar route's, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarvelin::axisbatch {

// The double mapping of one axis, as pageaxis keeps it.
struct mapping {
    double middle;
    double ratio;
    double worlderror;
    double fixederror;
};

// Whether this processor runs the batch route.
bool available();

// The texts of the page values of worlds[0] to worlds[n - 1], n a multiple
// of four and at most 64, into texts (16 bytes written into each slot),
// their lengths into lengths. Returns the lanes settled, bit i for value i;
// the slots of the others hold anything.
std::uint64_t writemany(const long double* worlds, std::size_t n, const mapping& map,
                        char (*texts)[32], std::uint8_t* lengths);

}  // namespace tarvelin::axisbatch
