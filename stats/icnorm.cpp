#include "stats/icnorm.h"

#include <cmath>

#include "pdf/extended.h"
#include "pdf/matherror.h"
#include "pdf/x87.h"

namespace tarvelin {

namespace {

// Region breakpoints, each an extended constant of its own: the double
// nearest 0.02425 lies above plow, and phigh is not 1 - plow.
constexpr extended plow = 0.02425L;
constexpr extended phigh = 0.97575L;

// The published coefficients, as doubles.
constexpr double a1 = -39.69683028665376;
constexpr double a2 = 220.9460984245205;
constexpr double a3 = -275.9285104469687;
constexpr double a4 = 138.357751867269;
constexpr double a5 = -30.66479806614716;
constexpr double a6 = 2.506628277459239;

constexpr double b1 = -54.47609879822406;
constexpr double b2 = 161.5858368580409;
constexpr double b3 = -155.6989798598866;
constexpr double b4 = 66.80131188771972;
constexpr double b5 = -13.28068155288572;

constexpr double c1 = -0.007784894002430293;
constexpr double c2 = -0.3223964580411365;
constexpr double c3 = -2.400758277161838;
constexpr double c4 = -2.549732539343734;
constexpr double c5 = 4.374664141464968;
constexpr double c6 = 2.938163982698783;

constexpr double d1 = 0.007784695709041462;
constexpr double d2 = 0.3224671290700398;
constexpr double d3 = 2.445134137142996;
constexpr double d4 = 3.754408661907416;

// Tail numerator and denominator in q, by Horner's rule, highest first.
extended tailnumerator(extended q)
{
    return ((((c1 * q + c2) * q + c3) * q + c4) * q + c5) * q + c6;
}

extended taildenominator(extended q)
{
    return (((d1 * q + d2) * q + d3) * q + d4) * q + 1;
}

}  // namespace

double InverseCumNorm(double p)
{
    const tarvelin::extendedprecision precision;
    if (!(p > 0 && p < 1)) {
        throw EInvalidArgument("Inverse Cum Norm argument must be in range 0<p<1");
    }
    const extended pe = p;
    if (pe < plow) {
        const extended q = std::sqrt(-2 * std::log(pe));
        return static_cast<double>(tailnumerator(q) / taildenominator(q));
    }
    if (pe <= phigh) {
        const extended q = pe - 0.5L;
        const extended r = q * q;
        const extended numerator = (((((a1 * r + a2) * r + a3) * r + a4) * r + a5) * r + a6) * q;
        const extended denominator = ((((b1 * r + b2) * r + b3) * r + b4) * r + b5) * r + 1;
        return static_cast<double>(numerator / denominator);
    }
    const extended q = std::sqrt(-2 * std::log(1 - pe));
    return static_cast<double>(-tailnumerator(q) / taildenominator(q));
}

}  // namespace tarvelin
