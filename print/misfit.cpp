#include <cmath>
#include <string>
#include <utility>

#include "pdf/x87.h"
#include "print/print.h"

namespace tarvelin {

std::string misfitwarning(extended pagew, extended pageh, std::string_view medianame,
                          extended mediaw, extended mediah,
                          const std::function<bool(std::string_view size)>& fitson)
{
    const extendedprecision precision;
    // Sizes within a twentieth of a millimetre are the same paper.
    constexpr extended slack = 0.05L;
    const auto within = [&](extended w, extended h, extended mw, extended mh) {
        return w <= mw + slack && h <= mh + slack;
    };
    if (within(pagew, pageh, mediaw, mediah) || within(pagew, pageh, mediah, mediaw)) {
        return "";
    }
    // The print service turns a landscape page onto portrait media.
    if ((pagew > pageh) != (mediaw > mediah)) {
        std::swap(mediaw, mediah);
    }
    const std::string name(medianame);
    std::string what;
    if (pagew > mediaw + slack && pageh > mediah + slack) {
        what = "the page is " + mmtext(pagew) + " x " + mmtext(pageh) + " mm and " + name + " is " +
               mmtext(mediaw) + " x " + mmtext(mediah) + " mm";
    } else if (pageh > mediah + slack) {
        what = "the page is " + mmtext(pageh) + " mm tall and " + name + " is " + mmtext(mediah) +
               " mm";
    } else {
        what = "the page is " + mmtext(pagew) + " mm wide and " + name + " is " + mmtext(mediaw) +
               " mm";
    }
    what += ": its edges may be cut";
    const extended shortside = std::fmin(mediaw, mediah);
    const extended longside = std::fmax(mediaw, mediah);
    for (const namedsize& n : namedsizes()) {
        if (std::fabs(n.width - shortside) < 0.5L && std::fabs(n.height - longside) < 0.5L &&
            (!fitson || fitson(n.name))) {
            what += "; --size " + std::string(n.name) + " fits";
            break;
        }
    }
    return what;
}

}  // namespace tarvelin
