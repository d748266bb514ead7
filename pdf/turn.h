// The cosine and sine of a text's angle. The papers turn their labels by a
// few angles only (0 and a quarter turn upwards), and in extended precision
// the sine and cosine of anything beyond an eighth of a turn go through a
// long argument reduction: the last angle's pair is kept, for the x87 control
// word it was worked out under, and given back for the same angle.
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
    struct kept {
        extended angle;
        std::uint16_t controlword;
        turn value;
    };
    thread_local kept last{0, 0, {1, 0}};
    thread_local bool known = false;
    const std::uint16_t word = x87controlword();
    if (known && angle == last.angle && std::signbit(angle) == std::signbit(last.angle) &&
        word == last.controlword) {
        return last.value;
    }
    last = {angle, word, {std::cos(angle), std::sin(angle)}};
    known = true;
    return last.value;
}

}  // namespace tarvelin
