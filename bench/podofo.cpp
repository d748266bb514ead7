// PoDoFo drawing our pages: a new document and page, PdfPainter's paths and
// labels (Helvetica, one of the 14 standard fonts, not embedded), the
// document written into a memory buffer. Streams are written unfiltered.
#include <benchmark/benchmark.h>
#include <podofo/podofo.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "bench/measure.h"
#include "bench/registry.h"

namespace {

// PdfPainter writes its numbers with three decimals.
double written(double v)
{
    return std::round(v * 1000) / 1000;
}

// As a careful user of PdfPainter draws: the lines of one width, colour and
// dash one after another are one path (MoveTo, LineTo) stroked once; the
// upright labels one after another are one text object (BeginText, AddText,
// MoveTextPos by the step from the label before, EndText), the font made
// once and its size set only when it changes. PdfPainter has no text matrix:
// a turned label is drawn under a transformation of its own. A width,
// colour or dash ends the open path or text object, as in PDF.
struct podofosink {
    PoDoFo::PdfMemDocument& doc;
    PoDoFo::PdfPainter& painter;
    PoDoFo::PdfFont* font = nullptr;  // made with the first label
    bool inpath = false;
    bool infill = false;  // the open path is filled and stroked: the dots
    bool intext = false;
    int fontsize = 0;
    double textx = 0, texty = 0;  // where the text object's line starts, as written

    void flush()
    {
        if (inpath) {
            if (infill) {
                painter.FillAndStroke();
            } else {
                painter.Stroke();
            }
            inpath = false;
            infill = false;
        }
        if (intext) {
            painter.EndText();
            intext = false;
        }
    }
    void width(double w)
    {
        flush();
        painter.SetStrokeWidth(w);
    }
    void stroke(const bench::pagecolor& c)
    {
        flush();
        if (c.gray) {
            painter.SetStrokingGray(c.red);
        } else {
            painter.SetStrokingColor(c.red, c.green, c.blue);
        }
    }
    void fill(const bench::pagecolor& c)
    {
        flush();
        if (c.gray) {
            painter.SetGray(c.red);
        } else {
            painter.SetColor(c.red, c.green, c.blue);
        }
    }
    void dash(bool on)
    {
        flush();
        if (on) {
            painter.SetStrokeStyle(PoDoFo::ePdfStrokeStyle_Custom, "[2 2] 0");
        } else {
            painter.SetStrokeStyle(PoDoFo::ePdfStrokeStyle_Solid);
        }
    }
    void line(double x1, double y1, double x2, double y2)
    {
        if (intext || infill) {
            flush();
        }
        painter.MoveTo(x1, y1);
        painter.LineTo(x2, y2);
        inpath = true;
    }
    // Paths of one paint one after another are one path too, each closed
    // where ours is.
    void drawpath(const bench::pagestep& s)
    {
        const bool filled = s.paint == 'b';
        if (intext || (inpath && infill != filled)) {
            flush();
        }
        bench::forparts(
            s, [&](double x, double y) { painter.MoveTo(x, y); },
            [&](double x, double y) { painter.LineTo(x, y); },
            [&](double x1, double y1, double x2, double y2, double x3, double y3) {
                painter.CubicBezierTo(x1, y1, x2, y2, x3, y3);
            },
            [&] { painter.ClosePath(); });
        inpath = true;
        infill = filled;
    }
    void text(const bench::pagestep& s)
    {
        if (inpath) {
            flush();
        }
        if (font == nullptr) {
            font = doc.CreateFont("Helvetica");
            if (font == nullptr) {
                throw std::runtime_error("PoDoFo has no Helvetica");
            }
            font->SetFontSize(static_cast<float>(s.size));
            fontsize = s.size;
            painter.SetFont(font);
        }
        if (s.size != fontsize) {
            // The font line is written by BeginText only.
            if (intext) {
                painter.EndText();
                intext = false;
            }
            font->SetFontSize(static_cast<float>(s.size));
            fontsize = s.size;
        }
        const double* m = s.value;
        // The labels are UTF-8 to PoDoFo, which encodes them for the font.
        const PoDoFo::PdfString label(reinterpret_cast<const PoDoFo::pdf_utf8*>(s.utf8.c_str()));
        if (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1) {
            if (!intext) {
                painter.BeginText(m[4], m[5]);
                intext = true;
                textx = written(m[4]);
                texty = written(m[5]);
            } else {
                // From where the last line started as written, so that the
                // steps' roundings do not add up.
                const double dx = written(m[4] - textx);
                const double dy = written(m[5] - texty);
                painter.MoveTextPos(dx, dy);
                textx += dx;
                texty += dy;
            }
            painter.AddText(label);
        } else {
            if (intext) {
                painter.EndText();
                intext = false;
            }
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
        sink.flush();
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
    registereverypaper("peer/podofo", podofopage);
}
