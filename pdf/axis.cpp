#include "pdf/axis.h"

#include <algorithm>
#include <bit>

#include "pdf/extendedbits.h"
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

[[gnu::always_inline]] inline char* pageaxis::fresh(char* out, const extended& world,
                                                    double w) const
{
    // Any NaN or infinity leaves the estimate's text open too.
    const double v = (w - middle) * ratio;
    const double error = worlderror * std::fabs(w) + fixederror + relativeerror * std::fabs(v);
    char* end = approxcoordchars(out, v, error);
    if (end == nullptr) [[unlikely]] {
        end = exact(out, world);
    }
    return end;
}

namespace {

// The texts of the last count (1 to 3) values of a batch, padded to four
// (a zero settles no lane) for batch, which writes four lanes into slots of
// its own: copied into texts and lengths for the lanes it settles, which it
// returns (bit k for value k). A line set is seldom a multiple of four, and
// each value left over would cost the scalar route.
template <typename Value, typename Batch>
std::uint64_t tailbatch(const Value* values, std::size_t count, const Batch& batch,
                        char (*texts)[pageaxis::textroom], std::uint8_t* lengths)
{
    Value rest[4] = {};
    std::copy(values, values + count, rest);
    char own[4][pageaxis::textroom];
    std::uint8_t ownlengths[4];
    const std::uint64_t lanes = batch(rest, own, ownlengths);
    std::uint64_t settled = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if ((lanes >> k & 1) != 0) {
            // The batch writes 16 bytes a slot, more than any text.
            std::memcpy(texts[k], own[k], 16);
            lengths[k] = ownlengths[k];
            settled |= std::uint64_t{1} << k;
        }
    }
    return settled;
}

}  // namespace

void pageaxis::writeall(std::span<const extended> worlds, char (*texts)[textroom],
                        std::uint8_t* lengths) const
{
    // The widest route the processor has.
    static const bool batched = axisbatch::available();
    static const axisbatch::width widest = axisbatch::available(axisbatch::width::eight)
                                               ? axisbatch::width::eight
                                               : axisbatch::width::four;
    const axisbatch::mapping map = doublemapping();
    for (std::size_t start = 0; start < worlds.size(); start += 64) {
        const std::size_t n = std::min<std::size_t>(64, worlds.size() - start);
        std::uint64_t settled = 0;
        if (batched) {
            const std::size_t whole = n & ~std::size_t{3};
            settled = axisbatch::writemany(worlds.data() + start, whole, map, texts + start,
                                           lengths + start, widest);
            if (whole < n) {
                settled |= tailbatch(
                               worlds.data() + start + whole, n - whole,
                               [&](const long double* rest, char(*into)[textroom],
                                   std::uint8_t* into_lengths) {
                                   return axisbatch::writemany(rest, 4, map, into, into_lengths,
                                                               axisbatch::width::four);
                               },
                               texts + start + whole, lengths + start + whole)
                           << whole;
            }
        }
        // Only the values the batch left open, lowest first.
        const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        for (std::uint64_t open = all & ~settled; open != 0; open &= open - 1) {
            const std::size_t i = start + static_cast<std::size_t>(std::countr_zero(open));
            // The x87 conversion here: its trip through memory holds up
            // only this value, and it takes fewer instructions than the
            // integer one, which is what a batch of independent values
            // waits for.
            const double w = static_cast<double>(worlds[i]);
            lengths[i] = static_cast<std::uint8_t>(fresh(texts[i], worlds[i], w) - texts[i]);
        }
    }
}

void pageaxis::writescaled(const extended& c, const extended& r, std::span<const extended> units,
                           char (*texts)[textroom], std::uint8_t* lengths) const
{
    static const bool batched = axisbatch::available();
    static const axisbatch::width widest = axisbatch::available(axisbatch::width::eight)
                                               ? axisbatch::width::eight
                                               : axisbatch::width::four;
    const axisbatch::mapping map = doublemapping();
    // The values go to the batch as the doubles they round to, stored
    // from the x87 unit as they are made: an 80-bit store and load of each
    // costs more than the rest of its text.
    const extended cc = c;
    const extended rr = r;
    for (std::size_t start = 0; start < units.size(); start += 64) {
        const std::size_t n = std::min<std::size_t>(64, units.size() - start);
        double w[64];
        const extended* const u = units.data() + start;
        for (std::size_t i = 0; i < n; ++i) {
            w[i] = static_cast<double>(cc + rr * u[i]);
        }
        const std::uint64_t settled =
            batched ? axisbatch::writedoubles(w, n & ~std::size_t{3}, map, texts + start,
                                              lengths + start, widest)
                    : 0;
        const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        for (std::uint64_t open = all & ~settled; open != 0; open &= open - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(open));
            const extended world = cc + rr * u[k];
            const std::size_t i = start + k;
            lengths[i] = static_cast<std::uint8_t>(fresh(texts[i], world, w[k]) - texts[i]);
        }
    }
}

void pageaxis::writescaledruns(std::span<const scaledrun> runs, char (*texts)[textroom],
                               std::uint8_t* lengths) const
{
    static const bool batched = axisbatch::available();
    static const axisbatch::width widest = axisbatch::available(axisbatch::width::eight)
                                               ? axisbatch::width::eight
                                               : axisbatch::width::four;
    // The bound widened for the largest c and offset of all (a NaN one
    // leaves only its own values open).
    double largest = 0;
    for (const scaledrun& run : runs) {
        largest = std::max(largest, std::fabs(static_cast<double>(run.c)) + run.largestoffset);
    }
    axisbatch::mapping map = doublemapping();
    const double spread = numtextdetail::scaledspread * std::fabs(ratio);
    map.worlderror += spread;
    map.fixederror += spread * largest + numtextdetail::scaledfloor * std::fabs(ratio);

    // Sixty-four values at a time, from as many runs as they take; each
    // value's run and unit kept for the extended route of those left open.
    std::size_t run = 0;
    std::size_t unit = 0;
    std::size_t out = 0;
    while (run < runs.size()) {
        double w[64];
        std::uint32_t runof[64];
        std::uint32_t unitof[64];
        std::size_t n = 0;
        for (; n < 64 && run < runs.size(); ++run, unit = 0) {
            const scaledrun& s = runs[run];
            const bool offset = !s.offsets.empty();
            const std::size_t length = std::min({s.units.size(), s.unitdoubles.size(),
                                                 offset ? s.offsetdoubles.size() : s.units.size(),
                                                 offset ? s.offsets.size() : s.units.size()});
            const std::size_t take = std::min(64 - n, length - unit);
            const double c = static_cast<double>(s.c);
            const double r = static_cast<double>(s.r);
            for (std::size_t k = 0; k < take; ++k) {
                w[n + k] = c + r * s.unitdoubles[unit + k];
                runof[n + k] = static_cast<std::uint32_t>(run);
                unitof[n + k] = static_cast<std::uint32_t>(unit + k);
            }
            if (offset) {
                for (std::size_t k = 0; k < take; ++k) {
                    w[n + k] += s.offsetdoubles[unit + k];
                }
            }
            n += take;
            unit += take;
            if (unit < length) {
                break;  // the chunk is full; this run goes on in the next
            }
        }
        std::uint64_t settled = 0;
        if (batched) {
            const std::size_t whole = n & ~std::size_t{3};
            settled = axisbatch::writedoubles(w, whole, map, texts + out, lengths + out, widest);
            if (whole < n) {
                settled |=
                    tailbatch(
                        w + whole, n - whole,
                        [&](const double* rest, char(*into)[textroom], std::uint8_t* into_lengths) {
                            return axisbatch::writedoubles(rest, 4, map, into, into_lengths,
                                                           axisbatch::width::four);
                        },
                        texts + out + whole, lengths + out + whole)
                    << whole;
            }
        }
        const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        for (std::uint64_t open = all & ~settled; open != 0; open &= open - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(open));
            const scaledrun& s = runs[runof[k]];
            // The value itself, and its own double for the plain bound.
            const std::size_t u = unitof[k];
            const extended world = s.offsets.empty() ? s.c + s.r * s.units[u]
                                                     : (s.c + s.r * s.units[u]) + s.offsets[u];
            const double d = static_cast<double>(world);
            lengths[out + k] =
                static_cast<std::uint8_t>(fresh(texts[out + k], world, d) - texts[out + k]);
        }
        out += n;
    }
}

[[gnu::noinline]] char* pageaxis::remember(char* out, const extended& world,
                                           std::uint64_t significand, std::uint16_t top)
{
    char* const end = fresh(out, world, tarvelin::extendedtodouble(significand, top, world));
    entry& e = entries[next];
    next = (next + 1) % std::size(entries);
    e.significand = significand;
    e.top = top;
    e.length = static_cast<std::size_t>(end - out);
    // The text was just stored in two 8-byte halves; copying it in the same
    // halves lets each load take its bytes straight from the pending store
    // instead of waiting for it.
    std::memcpy(e.text, out, 8);
    std::memcpy(e.text + 8, out + 8, 8);
    return end;
}

[[gnu::noinline]] char* pageaxis::exact(char* out, const extended& world) const
{
    return pdfcoordchars(out, page(world));
}

static_assert(pageaxis::textroom >= numbertextroom);

}  // namespace tarvelin
