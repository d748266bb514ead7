// The probability scale stands beside the page writer: it sees the extended
// type and the math errors, never the writer itself.
#include "pdf/extended.h"
#include "pdf/pdfgen.h"
