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
    out.reason = "this build has no printing: it was made without CUPS (libcups2-dev)";
    return out;
}

}  // namespace tarvelin
