// cairo's PDF surface drawing the millimetre page into memory. cairo always
// compresses its content streams; there is no switch for it.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <stdexcept>
#include <string>

#include "bench/measure.h"
#include "bench/millimeterlines.h"
#include "bench/registry.h"

namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

struct cairosink {
    cairo_t* cr;
    void width(double w) { cairo_set_line_width(cr, w); }
    void line(double x1, double y1, double x2, double y2)
    {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    }
};

std::string cairodocument()
{
    std::string out;
    cairo_surface_t* surface =
        cairo_pdf_surface_create_for_stream(append, &out, bench::pagewidth, bench::pageheight);
    cairo_t* cr = cairo_create(surface);
    // Origin at the page centre and y upwards, as in the page writer.
    cairo_translate(cr, bench::pagewidth / 2, bench::pageheight / 2);
    cairo_scale(cr, 1, -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairosink sink{cr};
    bench::drawmillimeterlines(sink);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || finished != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cairo failed to make the page");
    }
    return out;
}

void cairomillimeter(benchmark::State& state)
{
    measuredocument(state, cairodocument);
}

}  // namespace

void registercairo()
{
    benchmark::RegisterBenchmark("peer/cairo/millimeter", cairomillimeter)
        ->Unit(benchmark::kMicrosecond);
}
