#include "pdf/axis.h"

#include "pdf/fixedpoint.h"

namespace tarvelin {

using numtextdetail::relativeerror;
using numtextdetail::subnormalfloor;

pageaxis::pageaxis(extended low, extended high, extended pagesize)
    : lowend(low),
      highend(high),
      size(pagesize),
      middle(static_cast<double>((high + low) / 2)),
      ratio(static_cast<double>(pagesize) / static_cast<double>(high - low)),
      worlderror(relativeerror * std::fabs(ratio)),
      fixederror(relativeerror * (std::fabs(middle) + subnormalfloor) * std::fabs(ratio))
{
}

extended pageaxis::checkedpage(extended world) const
{
    if (!std::isfinite(world)) {
        throw EInvalidOp();
    }
    const extended midpoint = (highend + lowend) / 2;
    const extended difference = world - midpoint;
    const extended product = difference * size;
    return divided(product, highend - lowend);
}

[[gnu::noinline]] char* pageaxis::remember(char* out, const extended& world,
                                           std::uint64_t significand, std::uint16_t top)
{
    // Any NaN or infinity leaves the estimate's text open too.
    const auto w = static_cast<double>(world);
    const double v = (w - middle) * ratio;
    const double error = worlderror * std::fabs(w) + fixederror + relativeerror * std::fabs(v);
    char* end = approxcoordchars(out, v, error);
    if (end == nullptr) [[unlikely]] {
        end = exact(out, world);
    }
    entry& e = entries[next];
    next = (next + 1) % std::size(entries);
    e.significand = significand;
    e.top = top;
    e.length = static_cast<std::size_t>(end - out);
    std::memcpy(e.text, out, sizeof e.text);
    return end;
}

[[gnu::noinline]] char* pageaxis::exact(char* out, const extended& world) const
{
    return pdfcoordchars(out, page(world));
}

static_assert(pageaxis::textroom >= numbertextroom);

}  // namespace tarvelin
