// MuPDF drawing our pages through its PDF-writing device: a new document,
// each run of lines of one width and colour one stroked path, each run of
// labels one text object, the page added and the document written
// uncompressed into a memory buffer. The device embeds
// its own substitute for Helvetica (a CFF font and a ToUnicode map) on pages
// with labels; there is no switch for that.
#include <benchmark/benchmark.h>
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/measure.h"
#include "bench/registry.h"

namespace {

// One context and one Helvetica for every document, as an application keeps them.
struct mupdf {
    fz_context* ctx = nullptr;
    fz_font* helvetica = nullptr;

    mupdf()
    {
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        if (ctx == nullptr) {
            throw std::runtime_error("MuPDF cannot make a context");
        }
        fz_try(ctx)
        {
            helvetica = fz_new_base14_font(ctx, "Helvetica");
        }
        fz_catch(ctx)
        {
            fz_drop_context(ctx);
            throw std::runtime_error("MuPDF has no Helvetica");
        }
    }
    ~mupdf()
    {
        fz_drop_font(ctx, helvetica);
        fz_drop_context(ctx);
    }
    mupdf(const mupdf&) = delete;
    mupdf& operator=(const mupdf&) = delete;
};

struct strokekind {
    double width;
    bool dashed;
    fz_stroke_state* state;
};

struct colour {
    fz_colorspace* space;
    float values[3];
};

colour devicecolour(fz_context* ctx, const bench::pagecolor& c)
{
    if (c.gray) {
        return {fz_device_gray(ctx), {static_cast<float>(c.red), 0, 0}};
    }
    return {fz_device_rgb(ctx),
            {static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue)}};
}

// Every call may throw a MuPDF error; the caller's fz_try catches it. As a
// careful user draws with MuPDF: the lines of one width and colour one after
// another are one path, stroked once; the labels of one colour one after
// another are one text object, filled once; a stroke state is made once for
// each line width and a colour once for each colour.
struct mupdfsink {
    fz_context* ctx;
    fz_device* dev;
    fz_font* font;
    fz_matrix ctm;
    // The caller's, so that it drops what is there on any exit.
    fz_path*& path;
    fz_text*& labels;
    // The stroke states made so far, by width and dash.
    std::vector<strokekind>& widths;
    fz_stroke_state* stroked = nullptr;
    double linewidth = 1;
    bool dashed = false;
    bool filling = false;  // the open path is filled and stroked: the dots
    colour strokecolour{};
    colour fillcolour{};

    void flush()
    {
        if (path != nullptr) {
            if (filling) {
                fz_fill_path(ctx, dev, path, 0, ctm, fillcolour.space, fillcolour.values, 1,
                             fz_default_color_params);
                filling = false;
            }
            fz_stroke_path(ctx, dev, path, stroked, ctm, strokecolour.space, strokecolour.values, 1,
                           fz_default_color_params);
            fz_drop_path(ctx, path);
            path = nullptr;
        }
        if (labels != nullptr) {
            fz_fill_text(ctx, dev, labels, ctm, fillcolour.space, fillcolour.values, 1,
                         fz_default_color_params);
            fz_drop_text(ctx, labels);
            labels = nullptr;
        }
    }
    void choosestroke()
    {
        flush();
        for (const strokekind& known : widths) {
            if (known.width == linewidth && known.dashed == dashed) {
                stroked = known.state;
                return;
            }
        }
        fz_stroke_state* state = fz_new_stroke_state_with_dash_len(ctx, dashed ? 2 : 0);
        widths.push_back({linewidth, dashed, state});
        state->linewidth = static_cast<float>(linewidth);
        if (dashed) {
            // The writer's dash, "[2 2] 0 d".
            state->dash_len = 2;
            state->dash_list[0] = 2;
            state->dash_list[1] = 2;
            state->dash_phase = 0;
        }
        stroked = state;
    }
    void width(double w)
    {
        linewidth = w;
        choosestroke();
    }
    void dash(bool on)
    {
        dashed = on;
        choosestroke();
    }
    void stroke(const bench::pagecolor& c)
    {
        flush();
        strokecolour = devicecolour(ctx, c);
    }
    void fill(const bench::pagecolor& c)
    {
        flush();
        fillcolour = devicecolour(ctx, c);
    }
    void line(double x1, double y1, double x2, double y2)
    {
        if (labels != nullptr || filling) {
            flush();
        }
        if (path == nullptr) {
            path = fz_new_path(ctx);
        }
        fz_moveto(ctx, path, static_cast<float>(x1), static_cast<float>(y1));
        fz_lineto(ctx, path, static_cast<float>(x2), static_cast<float>(y2));
    }
    // Paths of one paint one after another are one path too, each closed
    // where ours is.
    void drawpath(const bench::pagestep& s)
    {
        const bool filled = s.paint == 'b';
        if (labels != nullptr || (path != nullptr && filling != filled)) {
            flush();
        }
        if (path == nullptr) {
            path = fz_new_path(ctx);
        }
        const auto f = [](double v) { return static_cast<float>(v); };
        for (const bench::pathpart& p : s.parts) {
            const double* v = p.v;
            if (p.op == 'm') {
                fz_moveto(ctx, path, f(v[0]), f(v[1]));
            } else if (p.op == 'l') {
                fz_lineto(ctx, path, f(v[0]), f(v[1]));
            } else {
                fz_curveto(ctx, path, f(v[0]), f(v[1]), f(v[2]), f(v[3]), f(v[4]), f(v[5]));
            }
        }
        if (s.paint != 'S') {
            fz_closepath(ctx, path);
        }
        filling = filled;
    }
    void text(const bench::pagestep& s)
    {
        if (path != nullptr) {
            flush();
        }
        const double* m = s.value;
        const auto size = static_cast<float>(s.size);
        // Glyph space to page: the text matrix with the font size in it.
        const fz_matrix trm =
            fz_make_matrix(static_cast<float>(m[0]) * size, static_cast<float>(m[1]) * size,
                           static_cast<float>(m[2]) * size, static_cast<float>(m[3]) * size,
                           static_cast<float>(m[4]), static_cast<float>(m[5]));
        if (labels == nullptr) {
            labels = fz_new_text(ctx);
        }
        fz_show_string(ctx, labels, font, trm, s.utf8.c_str(), 0, 0, FZ_BIDI_LTR, FZ_LANG_UNSET);
    }
};

std::string mupdfdocument(const mupdf& lib, const bench::pagescript& script)
{
    fz_context* ctx = lib.ctx;
    pdf_document* doc = nullptr;
    fz_device* dev = nullptr;
    pdf_obj* resources = nullptr;
    fz_buffer* contents = nullptr;
    pdf_obj* page = nullptr;
    fz_buffer* buffer = nullptr;
    fz_output* out = nullptr;
    fz_path* path = nullptr;
    fz_text* text = nullptr;
    std::vector<strokekind> widths;
    std::string result;
    fz_var(doc);
    fz_var(dev);
    fz_var(resources);
    fz_var(contents);
    fz_var(page);
    fz_var(buffer);
    fz_var(out);
    fz_var(path);
    fz_var(text);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        const fz_rect mediabox =
            fz_make_rect(0, 0, static_cast<float>(script.width), static_cast<float>(script.height));
        dev = pdf_page_write(ctx, doc, mediabox, &resources, &contents);
        // The device works with y downwards from the top left; our page has
        // its origin in the middle and y upwards.
        const fz_matrix ctm = fz_make_matrix(1, 0, 0, -1, static_cast<float>(script.originx),
                                             static_cast<float>(script.height - script.originy));
        mupdfsink sink{ctx, dev, lib.helvetica, ctm, path, text, widths};
        sink.strokecolour = sink.fillcolour = devicecolour(ctx, bench::pagecolor());
        sink.width(1);
        bench::replay(script, sink);
        sink.flush();
        fz_close_device(ctx, dev);
        page = pdf_add_page(ctx, doc, mediabox, 0, resources, contents);
        pdf_insert_page(ctx, doc, -1, page);

        buffer = fz_new_buffer(ctx, 64 * 1024);
        out = fz_new_output_with_buffer(ctx, buffer);
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 0;
        options.do_compress_fonts = 0;
        pdf_write_document(ctx, doc, out, &options);
        fz_close_output(ctx, out);
        unsigned char* data = nullptr;
        const std::size_t size = fz_buffer_storage(ctx, buffer, &data);
        result.assign(reinterpret_cast<const char*>(data), size);
    }
    fz_always(ctx)
    {
        fz_drop_output(ctx, out);
        fz_drop_buffer(ctx, buffer);
        fz_drop_path(ctx, path);
        fz_drop_text(ctx, text);
        for (const strokekind& known : widths) {
            fz_drop_stroke_state(ctx, known.state);
        }
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, contents);
        pdf_drop_obj(ctx, resources);
        fz_drop_device(ctx, dev);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        throw std::runtime_error(std::string("MuPDF: ") + fz_caught_message(ctx));
    }
    return result;
}

void mupdfpage(benchmark::State& state, std::string_view paper)
{
    try {
        const mupdf lib;
        peerpage(state, "mupdf", paper,
                 [&](const bench::pagescript& s) { return mupdfdocument(lib, s); });
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

}  // namespace

void registermupdf()
{
    using papers = std::span<const std::string_view>;
    for (const papers list :
         {papers(labelledpapers), papers(probabilitypapers), papers(figurepapers)}) {
        for (const std::string_view paper : list) {
            benchmark::RegisterBenchmark(("peer/mupdf/" + std::string(paper)).c_str(), mupdfpage,
                                         paper)
                ->Unit(benchmark::kMicrosecond);
        }
    }
}
