// One axis of the page: world values from low to high onto pagesize page
// units about the page's centre. Internal to the page writer.
//
// The mapping, (world - (high + low) / 2) * pagesize / (high - low) in
// extended precision and in this order, is written once, in page(). The
// coordinate texts come from it, but most of them are settled by a cheaper
// route: the same mapping in double precision with a bound on how far it
// can be from the extended value. Only when a text is still open within
// that bound is the extended value worked out. A memo keeps the texts of
// the last few world values, since graph paper draws from and to the same
// positions over and over.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>

#include "pdf/axisbatch.h"
#include "pdf/extended.h"
#include "pdf/matherror.h"

namespace tarvelin {

class pageaxis {
public:
    pageaxis() = default;
    pageaxis(extended low, extended high, extended pagesize);

    [[nodiscard]] const extended& low() const { return lowend; }
    [[nodiscard]] const extended& high() const { return highend; }
    [[nodiscard]] const extended& pagesize() const { return size; }

    // The page value of world, every failure thrown as a math error.
    [[nodiscard]] extended page(const extended& world) const
    {
        const extended v = (world - (highend + lowend) / 2) * size / (highend - lowend);
        // Every failing step leaves a result that is not finite: only then
        // is the work done again, step by step, to find which error it is.
        if (!(std::fabs(v) <= std::numeric_limits<extended>::max())) [[unlikely]] {
            return checkedpage(world);
        }
        return v;
    }

    // The coordinate text of page(world), pdfcoordchars's text, written at
    // out with room for textroom chars; returns its end.
    static constexpr std::size_t textroom = 32;
    // Extended values go by reference here: copying them costs more than the lookup.
    char* write(char* out, const extended& world)
    {
        // Looked up by the value's bits, in integers: equal bits, equal text.
        std::uint64_t significand = 0;
        std::uint16_t top = 0;
        std::memcpy(&significand, &world, 8);
        std::memcpy(&top, reinterpret_cast<const unsigned char*>(&world) + 8, 2);
        for (const entry& e : entries) {
            if (e.significand == significand && e.top == top) {
                // In the halves remember stored it in: often it did so just now.
                std::memcpy(out, e.text, 8);
                std::memcpy(out + 8, e.text + 8, 8);
                return out + e.length;
            }
        }
        return remember(out, world, significand, top);
    }

    // The texts of many values at once, without the memo: slot i of texts
    // gets write's text of worlds[i] (not ended), lengths[i] its length.
    // The values are independent of each other, so their texts are worked
    // out side by side; one after another, each waits for the line before.
    void writeall(std::span<const extended> worlds, char (*texts)[textroom],
                  std::uint8_t* lengths) const;

    // writeall of the values c + r * units[i], each worked out in extended
    // as written; straight into doubles for the batch, and again in
    // extended only for a value the batch leaves open. Throws what page
    // throws for the first value that fails.
    void writescaled(const extended& c, const extended& r, std::span<const extended> units,
                     char (*texts)[textroom], std::uint8_t* lengths) const;
    // writescaled of many runs of units, each with its own c and r, the
    // texts of one run after another's; each unit comes with its double
    // (static_cast<double> of it). The batch then works c + r * unit out in
    // double from those, its bound widened by how far that can be from the
    // extended value (pdf/fixedpoint.h, scaledspread): no extended
    // arithmetic for the values it settles, and the runs' values go through
    // it together, however short each run is.
    // A run's values are c + r * unit, or (c + r * unit) + offset where the
    // run has offsets (as many as units, largestoffset the largest double's
    // size).
    struct scaledrun {
        extended c;
        extended r;
        std::span<const extended> units;
        std::span<const double> unitdoubles;  // as long as units
        std::span<const extended> offsets = {};
        std::span<const double> offsetdoubles = {};
        double largestoffset = 0;
    };
    void writescaledruns(std::span<const scaledrun> runs, char (*texts)[textroom],
                         std::uint8_t* lengths) const;

    // The double mapping, for the batch routes of pdf/axisbatch.h.
    [[nodiscard]] axisbatch::mapping doublemapping() const
    {
        return {middle, ratio, worlderror, fixederror};
    }

private:
    [[nodiscard]] extended checkedpage(extended world) const;
    // The text of page(world), the memo left alone; w is world as a double.
    char* fresh(char* out, const extended& world, double w) const;
    // write for a value not in the memo: works the text out and keeps it.
    char* remember(char* out, const extended& world, std::uint64_t significand, std::uint16_t top);
    char* exact(char* out, const extended& world) const;

    extended lowend = 0;
    extended highend = 0;
    extended size = 0;
    // The mapping in double precision, page = (world - middle) * ratio. It
    // is within relativeerror * ((|world| + |middle| + subnormalfloor) *
    // |ratio| + |page|) of the extended value (pdf/fixedpoint.h says why),
    // kept as worlderror * |world| + fixederror + relativeerror * |page|.
    double middle = 0;
    double ratio = 0;
    double worlderror = 0;
    double fixederror = 0;

    static constexpr std::uint64_t unused = 1 << 16;  // no value's top is this
    struct entry {
        std::uint64_t significand = 0;  // the world value's bits
        std::uint64_t top = unused;     // its sign and exponent
        char text[16] = {};             // coordinate texts are at most 13 chars
        std::size_t length = 0;
    };
    entry entries[4];
    unsigned next = 0;  // the entry to replace next
};

}  // namespace tarvelin
