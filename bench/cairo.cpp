// cairo drawing our pages into memory through its PDF surface and its SVG
// surface (every page, labels included), as a
// careful user of cairo draws: the lines of one width, colour and dash one
// after another are one path stroked once, the font is chosen once and its
// matrix set only when it changes. cairo always compresses its PDF content
// streams; there is no switch for it.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <stdexcept>
#include <string>

#include "bench/measure.h"
#include "bench/registry.h"

namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool samecolour(const bench::pagecolor& a, const bench::pagecolor& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

bool samematrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy;
}

// The source is set only when the colour it is to paint differs from the one
// it has; the font matrix only when a label's size or turn differs from the
// one before. The labels are drawn in our y-up space: the font matrix turns
// cairo's y-down glyphs up, so no label needs a transform of its own.
struct cairosink {
    cairo_t* cr;
    bench::pagecolor strokecolour{};
    bench::pagecolor fillcolour{};
    bench::pagecolor source{};
    bool pending = false;   // lines or paths in the current path, not yet painted
    bool filling = false;   // the pending path is filled and stroked: the dots
    cairo_matrix_t font{};  // the font matrix set last; none yet

    void paint(const bench::pagecolor& c)
    {
        if (!samecolour(c, source)) {
            cairo_set_source_rgb(cr, c.red, c.green, c.blue);
            source = c;
        }
    }
    void flush()
    {
        if (pending) {
            if (filling) {
                paint(fillcolour);
                cairo_fill_preserve(cr);
            }
            paint(strokecolour);
            cairo_stroke(cr);
            pending = false;
            filling = false;
        }
    }
    void width(double w)
    {
        flush();
        cairo_set_line_width(cr, w);
    }
    void stroke(const bench::pagecolor& c)
    {
        flush();
        strokecolour = c;
    }
    void fill(const bench::pagecolor& c)
    {
        flush();
        fillcolour = c;
    }
    void dash(bool on)
    {
        flush();
        static const double pattern[] = {2, 2};
        cairo_set_dash(cr, pattern, on ? 2 : 0, 0);
    }
    void line(double x1, double y1, double x2, double y2)
    {
        if (filling) {
            flush();
        }
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        pending = true;
    }
    // Paths of one paint one after another are one path too, each closed
    // where ours is.
    void drawpath(const bench::pagestep& s)
    {
        const bool filled = s.paint == 'b';
        if (pending && filling != filled) {
            flush();
        }
        bench::forparts(
            s, [&](double x, double y) { cairo_move_to(cr, x, y); },
            [&](double x, double y) { cairo_line_to(cr, x, y); },
            [&](double x1, double y1, double x2, double y2, double x3, double y3) {
                cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
            },
            [&] { cairo_close_path(cr); });
        pending = true;
        filling = filled;
    }
    void text(const bench::pagestep& s)
    {
        flush();
        const double* m = s.value;
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, m[0] * s.size, m[1] * s.size, -m[2] * s.size, -m[3] * s.size, 0,
                          0);
        if (!samematrix(matrix, font)) {
            cairo_set_font_matrix(cr, &matrix);
            font = matrix;
        }
        paint(fillcolour);
        cairo_move_to(cr, m[4], m[5]);
        cairo_show_text(cr, s.utf8.c_str());
    }
};

template <typename Create>
std::string cairodocument(const bench::pagescript& script, Create create)
{
    std::string out;
    cairo_surface_t* surface = create(&out, script.width, script.height);
    cairo_t* cr = cairo_create(surface);
    // Origin where our page has it, and y upwards.
    cairo_translate(cr, script.originx, script.height - script.originy);
    cairo_scale(cr, 1, -1);
    cairo_select_font_face(cr, "Helvetica", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairosink sink{cr};
    cairo_set_source_rgb(cr, 0, 0, 0);
    bench::replay(script, sink);
    sink.flush();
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

cairo_surface_t* pdfsurface(std::string* out, double width, double height)
{
    return cairo_pdf_surface_create_for_stream(append, out, width, height);
}

cairo_surface_t* svgsurface(std::string* out, double width, double height)
{
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(append, out, width, height);
    cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
    return surface;
}

void cairopdfpage(benchmark::State& state, std::string_view paper)
{
    peerpage(state, "cairo", paper,
             [](const bench::pagescript& s) { return cairodocument(s, pdfsurface); });
}

void cairosvgpage(benchmark::State& state, std::string_view paper)
{
    peerpage(state, "cairo-svg", paper,
             [](const bench::pagescript& s) { return cairodocument(s, svgsurface); });
}

}  // namespace

void registercairo()
{
    registereverypaper("peer/cairo", cairopdfpage);
    registereverypaper("svgpeer/cairo", cairosvgpage);
}
