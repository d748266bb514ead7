// The cosine and sine of a text's angle. The papers turn their labels by a
// few angles only (0 and a quarter turn upwards), and in extended precision
// the sine and cosine of anything beyond an eighth of a turn go through a
// long argument reduction: the last few angles' pairs are kept, for the x87
// control word each was worked out under, and given back for the same angle.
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

inline turn turnof(extended angle)
{
    // The last few angles: a page's labels take turns between two or three
    // (the ternary paper's sides, a chart's rings).
    struct kept {
        extended angle;
        std::uint16_t controlword;
        turn value;
    };
    constexpr unsigned slots = 8;
    thread_local kept last[slots];
    thread_local unsigned known = 0;
    thread_local unsigned next = 0;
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
    k = {angle, word, {std::cos(angle), std::sin(angle)}};
    return k.value;
}

}  // namespace tarvelin
