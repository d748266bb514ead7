// Coordinate texts four at a time in AVX2 registers, or eight in AVX-512
// ones: the batch route of pageaxis::writeall on processors that have it.
// Internal to the page writer.
//
// Each value's text is decided as approxcoordchars decides it, from the
// double estimate of the page value and its error bound alone (the bound is
// explained in pdf/fixedpoint.h), with the whole and the decimals worked out
// as exact integers in double. A lane that is not settled so (a near-tie, a
// value below 1e-5 or from 999000 on, a whole part of five digits or more)
// gets the scalar route's text instead; so the texts are the scalar route's,
// bit for bit.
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

// The batch route four values at a time (AVX2) or eight (AVX-512), and
// whether this processor runs it.
enum class width { four, eight };
bool available(width w = width::four);

// The texts of the page values of worlds[0] to worlds[n - 1], n a multiple
// of four and at most 64, into texts (16 bytes written into each slot),
// their lengths into lengths, w values at a time (available(w) must hold).
// Returns the lanes settled, bit i for value i; the slots of the others
// hold anything.
std::uint64_t writemany(const long double* worlds, std::size_t n, const mapping& map,
                        char (*texts)[32], std::uint8_t* lengths, width w = width::four);

// writemany of the values whose doubles w[0] to w[n - 1] are (normal
// doubles, each static_cast<double> of its value), n a multiple of four and
// at most 64.
std::uint64_t writedoubles(const double* w, std::size_t n, const mapping& map, char (*texts)[32],
                           std::uint8_t* lengths, width wd = width::four);

// The doubles writemany works from, into out (n a multiple of four): each
// value as static_cast<double> gives it where that is a normal double, NaN
// or infinity (which settle no lane) where it is not.
void todoubles(const long double* worlds, std::size_t n, double* out, width w = width::four);

// The mappings of two points' coordinates, x, y, x, y.
struct pointmaps {
    double middle[4];
    double ratio[4];
    double worlderror[4];
    double fixederror[4];
    pointmaps() = default;
    pointmaps(const mapping& x, const mapping& y)
        : middle{x.middle, y.middle, x.middle, y.middle},
          ratio{x.ratio, y.ratio, x.ratio, y.ratio},
          worlderror{x.worlderror, y.worlderror, x.worlderror, y.worlderror},
          fixederror{x.fixederror, y.fixederror, x.fixederror, y.fixederror}
    {
    }
};

// writemany's texts of x1, y1, x2 and y2, each by its own mapping, into
// slots 0 to 3: the four numbers of a line, or of two points, at once.
unsigned writepoints(const long double& x1, const long double& y1, const long double& x2,
                     const long double& y2, const pointmaps& maps, char (*texts)[32],
                     std::uint8_t* lengths);

}  // namespace tarvelin::axisbatch
