// libharu drawing the millimetre page: a new document, the 488 lines, saved
// uncompressed into its memory stream and read back out.
#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <stdexcept>
#include <string>

#include "bench/measure.h"
#include "bench/millimeterlines.h"
#include "bench/registry.h"

namespace {

void HPDF_STDCALL haruerror(HPDF_STATUS error, HPDF_STATUS detail, void*)
{
    throw std::runtime_error("libharu error " + std::to_string(error) + " (detail " +
                             std::to_string(detail) + ")");
}

struct harusink {
    HPDF_Page page;
    void width(double w) { HPDF_Page_SetLineWidth(page, static_cast<HPDF_REAL>(w)); }
    void line(double x1, double y1, double x2, double y2)
    {
        HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
        HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
        HPDF_Page_Stroke(page);
    }
};

std::string harudocument()
{
    HPDF_Doc doc = HPDF_New(haruerror, nullptr);
    if (doc == nullptr) {
        throw std::runtime_error("libharu cannot make a document");
    }
    std::string out;
    try {
        HPDF_SetCompressionMode(doc, HPDF_COMP_NONE);
        HPDF_Page page = HPDF_AddPage(doc);
        HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(bench::pagewidth));
        HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(bench::pageheight));
        // Origin at the page centre, as the page writer puts it.
        HPDF_Page_Concat(page, 1, 0, 0, 1, static_cast<HPDF_REAL>(bench::pagewidth / 2),
                         static_cast<HPDF_REAL>(bench::pageheight / 2));
        HPDF_Page_SetGrayStroke(page, 0);
        HPDF_Page_SetGrayFill(page, 1);
        harusink sink{page};
        bench::drawmillimeterlines(sink);
        HPDF_SaveToStream(doc);
        HPDF_UINT32 size = HPDF_GetStreamSize(doc);
        out.resize(size);
        HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(out.data()), &size);
        out.resize(size);
    } catch (...) {
        HPDF_Free(doc);
        throw;
    }
    HPDF_Free(doc);
    return out;
}

void harumillimeter(benchmark::State& state)
{
    measuredocument(state, harudocument);
}

}  // namespace

void registerharu()
{
    benchmark::RegisterBenchmark("peer/libharu/millimeter", harumillimeter)
        ->Unit(benchmark::kMicrosecond);
}
