// PoDoFo drawing our pages: a new document and page, PdfPainter's lines and
// labels (Helvetica, one of the 14 standard fonts, not embedded), the
// document written into a memory buffer. Streams are written unfiltered.
#include <benchmark/benchmark.h>
#include <podofo/podofo.h>

#include <stdexcept>
#include <string>

#include "bench/measure.h"
#include "bench/registry.h"

namespace {

struct podofosink {
    PoDoFo::PdfMemDocument& doc;
    PoDoFo::PdfPainter& painter;
    PoDoFo::PdfFont* font = nullptr;  // made with the first label

    void width(double w) { painter.SetStrokeWidth(w); }
    void stroke(const bench::pagecolor& c)
    {
        if (c.gray) {
            painter.SetStrokingGray(c.red);
        } else {
            painter.SetStrokingColor(c.red, c.green, c.blue);
        }
    }
    void fill(const bench::pagecolor& c)
    {
        if (c.gray) {
            painter.SetGray(c.red);
        } else {
            painter.SetColor(c.red, c.green, c.blue);
        }
    }
    void line(double x1, double y1, double x2, double y2) { painter.DrawLine(x1, y1, x2, y2); }
    void text(const bench::pagestep& s)
    {
        if (font == nullptr) {
            font = doc.CreateFont("Helvetica");
            if (font == nullptr) {
                throw std::runtime_error("PoDoFo has no Helvetica");
            }
            painter.SetFont(font);
        }
        font->SetFontSize(static_cast<float>(s.size));
        const double* m = s.value;
        const PoDoFo::PdfString label(s.text.c_str());
        if (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1) {
            painter.DrawText(m[4], m[5], label);
        } else {
            // PdfPainter places text by position only; a turned label goes
            // through the graphics matrix.
            painter.Save();
            painter.SetTransformationMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
            painter.DrawText(0, 0, label);
            painter.Restore();
        }
    }
};

std::string podofodocument(const bench::pagescript& script)
{
    try {
        PoDoFo::PdfMemDocument doc;
        PoDoFo::PdfPage* page = doc.CreatePage(PoDoFo::PdfRect(0, 0, script.width, script.height));
        PoDoFo::PdfPainter painter;
        painter.SetPage(page);
        // Origin at the page centre, as in our document.
        painter.SetTransformationMatrix(1, 0, 0, 1, script.originx, script.originy);
        podofosink sink{doc, painter};
        bench::replay(script, sink);
        painter.FinishPage();
        PoDoFo::PdfRefCountedBuffer buffer(64 * 1024);
        PoDoFo::PdfOutputDevice device(&buffer);
        doc.Write(&device);
        return std::string(buffer.GetBuffer(), device.GetLength());
    } catch (const PoDoFo::PdfError& e) {
        throw std::runtime_error(std::string("PoDoFo: ") +
                                 PoDoFo::PdfError::ErrorMessage(e.GetError()));
    }
}

void podofopage(benchmark::State& state, std::string_view paper)
{
    // No flate filter on new streams, and nothing printed into the results.
    PoDoFo::PdfStream::eDefaultFilter = PoDoFo::ePdfFilter_None;
    PoDoFo::PdfError::EnableLogging(false);
    peerpage(state, "podofo", paper, podofodocument);
}

}  // namespace

void registerpodofo()
{
    for (const std::string_view paper : labelledpapers) {
        benchmark::RegisterBenchmark(("peer/podofo/" + std::string(paper)).c_str(), podofopage,
                                     paper)
            ->Unit(benchmark::kMicrosecond);
    }
}
