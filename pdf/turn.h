// The cosine and sine of a text's angle. In extended precision the sine and
// cosine of anything beyond an eighth of a turn go through a long argument
// reduction: the pairs of the angles that came are kept (perangle) and given
// back for the same angle.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "pdf/extended.h"
#include "pdf/x87.h"

namespace tarvelin {

struct turn {
    extended cos;
    extended sin;
};

// What is worked out from a text's angle, kept for the angles that came
// before: most papers turn their labels by two or three angles (the ternary
// paper's sides), a chart's rings by a few hundred, and they come back page
// after page. Slots places in sets of four, each angle in the set its bits
// pick, kept with the x87 control word it was worked out under; a full set
// gives up the place it filled first. A value given back stays good until
// four other angles of its set have come.
template <typename Value, unsigned Slots = 64>
class perangle {
    static constexpr unsigned ways = 4;
    static constexpr unsigned sets = Slots / ways;
    static_assert(sets != 0 && (sets & (sets - 1)) == 0 && sets * ways == Slots);

public:
    template <typename Make>
    const Value& get(extended angle, Make make)
    {
        const std::uint16_t word = x87controlword();
        const unsigned set = setof(angle);
        kept* const places = last + set * ways;
        for (unsigned i = 0; i < ways; ++i) {
            const kept& k = places[i];
            if (k.known && angle == k.angle && std::signbit(angle) == std::signbit(k.angle) &&
                word == k.controlword) {
                return k.value;
            }
        }
        kept& k = places[oldest[set]];
        oldest[set] = static_cast<unsigned char>((oldest[set] + 1) % ways);
        k.value = make(angle);
        k.angle = angle;
        k.controlword = word;
        k.known = true;
        return k.value;
    }

private:
    static unsigned setof(extended angle)
    {
        std::uint64_t significand = 0;
        std::uint16_t top = 0;
        std::memcpy(&significand, &angle, sizeof significand);
        if constexpr (sizeof(extended) > sizeof significand) {
            std::memcpy(&top, reinterpret_cast<const char*>(&angle) + sizeof significand,
                        sizeof top);
        }
        const std::uint64_t mixed = (significand ^ top) * 0x9e3779b97f4a7c15ULL;
        return static_cast<unsigned>(mixed >> 40) & (sets - 1);
    }
    struct kept {
        extended angle = 0;
        std::uint16_t controlword = 0;
        bool known = false;
        Value value{};
    };
    kept last[Slots];
    unsigned char oldest[sets] = {};
};

inline turn turnof(extended angle)
{
    thread_local perangle<turn> kept;
    return kept.get(angle, [](extended a) { return turn{std::cos(a), std::sin(a)}; });
}

}  // namespace tarvelin
