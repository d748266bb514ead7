// The cosine and sine of a text's angle. The papers turn their labels by a
// few angles only (0 and a quarter turn upwards), and in extended precision
// the sine and cosine of anything beyond an eighth of a turn go through a
// long argument reduction: the last few angles' pairs are kept (perangle)
// and given back for the same angle.
#pragma once

#include <cmath>
#include <cstdint>

#include "pdf/extended.h"
#include "pdf/x87.h"

namespace tarvelin {

struct turn {
    extended cos;
    extended sin;
};

// What is worked out from a text's angle, kept for the last few angles: a
// page's labels take turns between two or three (the ternary paper's sides,
// a chart's rings). Each is kept with the x87 control word it was worked
// out under. A value given back stays good until eight other angles have
// come.
template <typename Value>
class perangle {
public:
    template <typename Make>
    const Value& get(extended angle, Make make)
    {
        const std::uint16_t word = x87controlword();
        for (unsigned i = 0; i < known; ++i) {
            const kept& k = last[i];
            if (angle == k.angle && std::signbit(angle) == std::signbit(k.angle) &&
                word == k.controlword) {
                return k.value;
            }
        }
        kept& k = last[next];
        next = (next + 1) % slots;
        known = known < slots ? known + 1 : slots;
        k.value = make(angle);
        k.angle = angle;
        k.controlword = word;
        return k.value;
    }

private:
    static constexpr unsigned slots = 8;
    struct kept {
        extended angle = 0;
        std::uint16_t controlword = 0;
        Value value{};
    };
    kept last[slots];
    unsigned known = 0;
    unsigned next = 0;
};

inline turn turnof(extended angle)
{
    thread_local perangle<turn> kept;
    return kept.get(angle, [](extended a) { return turn{std::cos(a), std::sin(a)}; });
}

}  // namespace tarvelin
