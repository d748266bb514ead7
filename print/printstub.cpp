// Printing in a build without CUPS: every job is refused with the reason.
#include "print/print.h"

namespace tarvelin {

bool printingavailable()
{
    return false;
}

printoutcome printdocument(const printjob& /*job*/)
{
    printoutcome out;
#ifdef _WIN32
    // Printing goes through CUPS, which Windows does not have.
    out.reason =
        "the Windows build has no printing yet: print the saved file from a PDF viewer "
        "at actual size (no scaling, no fit to page)";
#else
    out.reason = "this build has no printing: it was made without CUPS";
#endif
    return out;
}

}  // namespace tarvelin
