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
// after page. Slots places in sets of Ways, each angle in the set its bits
// pick, kept by its bits with the x87 control word it was worked out under
// (equal angles of other bits, such as 0 and -0, are kept apart); a full
// set gives up the place it filled first. A value given back stays good
// until Ways other angles of its set have come.
template <typename Value, unsigned Slots = 64, unsigned Ways = 4>
class perangle {
    static constexpr unsigned sets = Slots / Ways;
    static_assert(sets != 0 && (sets & (sets - 1)) == 0 && sets * Ways == Slots);

public:
    template <typename Make>
    const Value& get(extended angle, Make make)
    {
        const std::uint16_t word = x87controlword();
        const bits b = bitsof(angle);
        const unsigned set = setof(b);
        kept* const places = last + set * Ways;
        for (unsigned i = 0; i < Ways; ++i) {
            const kept& k = places[i];
            if (k.known && k.angle.significand == b.significand && k.angle.top == b.top &&
                word == k.controlword) {
                return k.value;
            }
        }
        kept& k = places[oldest[set]];
        oldest[set] = static_cast<unsigned char>((oldest[set] + 1) % Ways);
        k.value = make(angle);
        k.angle = b;
        k.controlword = word;
        k.known = true;
        return k.value;
    }

private:
    struct bits {
        std::uint64_t significand = 0;
        std::uint16_t top = 0;  // sign and exponent
    };
    static bits bitsof(extended angle)
    {
        bits b;
        std::memcpy(&b.significand, &angle, sizeof b.significand);
        if constexpr (sizeof(extended) > sizeof b.significand) {
            std::memcpy(&b.top, reinterpret_cast<const char*>(&angle) + sizeof b.significand,
                        sizeof b.top);
        }
        return b;
    }
    static unsigned setof(const bits& b)
    {
        const std::uint64_t mixed = (b.significand ^ b.top) * 0x9e3779b97f4a7c15ULL;
        return static_cast<unsigned>(mixed >> 40) & (sets - 1);
    }
    struct kept {
        bits angle;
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
