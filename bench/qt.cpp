// Qt's QPdfWriter with QPainter drawing our pages into a QBuffer. Qt always
// compresses the content stream (there is no public switch), it writes the
// media box in whole points, and it embeds a subset of the system's font
// for Helvetica (fontconfig's substitute) on pages with labels.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QTransform>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "bench/registry.h"

namespace {

QColor qcolour(const bench::pagecolor& c)
{
    return QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                            static_cast<float>(c.blue));
}

// As a careful user of QPainter draws: the lines of one width, colour and
// dash one after another are one drawLines call (Qt's PDF engine writes
// them as one path, stroked once); paths of one paint one after another
// are one QPainterPath; the pen is set only where the page changes it, the
// font only where the size changes, and the painter's transform only
// between lines and labels. The lines are drawn in our y-up page space; the
// labels in the same space unflipped, so that Qt's y-down glyphs stand up:
// an upright label at (x, -y), a turned one under its own text matrix.
struct qtsink {
    qtsink(QPainter& p, const QTransform& l, const QTransform& t, const QPen& q)
        : painter(p), lines(l), labels(t), pen(q)
    {
        pending.reserve(256);
    }

    QPainter& painter;
    QTransform lines;   // our page space, y upwards
    QTransform labels;  // the same origin, y downwards
    QPen pen;
    QColor strokecolour = Qt::black;
    QColor fillcolour = Qt::black;
    std::vector<QLineF> pending;
    QPainterPath path;
    bool inpath = false;
    bool filled = false;  // the open path is filled and stroked: the dots
    enum class space { lines, labels, turned } now = space::lines;
    QFont font{QStringLiteral("Helvetica")};
    int fontsize = 0;
    double linewidth = 1;
    bool dashed = false;

    void to(space s)
    {
        if (now != s || s == space::turned) {
            if (s == space::lines) {
                painter.setTransform(lines);
            } else if (s == space::labels) {
                painter.setTransform(labels);
            }
            now = s;
        }
    }
    void penof(const QColor& c)
    {
        if (pen.color() != c) {
            pen.setColor(c);
            painter.setPen(pen);
        }
    }
    void flush()
    {
        if (!pending.empty()) {
            to(space::lines);
            penof(strokecolour);
            painter.drawLines(pending.data(), static_cast<int>(pending.size()));
            pending.clear();
        }
        if (inpath) {
            to(space::lines);
            penof(strokecolour);
            painter.setBrush(filled ? QBrush(fillcolour) : QBrush(Qt::NoBrush));
            painter.drawPath(path);
            path.clear();
            inpath = false;
        }
    }
    void newpen()
    {
        pen.setWidthF(linewidth);
        if (dashed) {
            // Qt's dashes are in line widths: the writer's is 2 points on, 2 off.
            const double unit = linewidth > 0 ? 2 / linewidth : 2;
            pen.setDashPattern({unit, unit});
        } else {
            pen.setStyle(Qt::SolidLine);
        }
        painter.setPen(pen);
    }
    void width(double w)
    {
        flush();
        linewidth = w;
        newpen();
    }
    void dash(bool on)
    {
        flush();
        dashed = on;
        newpen();
    }
    void stroke(const bench::pagecolor& c)
    {
        flush();
        strokecolour = qcolour(c);
    }
    void fill(const bench::pagecolor& c)
    {
        flush();
        fillcolour = qcolour(c);
    }
    void line(double x1, double y1, double x2, double y2)
    {
        if (inpath) {
            flush();
        }
        pending.emplace_back(x1, y1, x2, y2);
    }
    void drawpath(const bench::pagestep& s)
    {
        const bool fills = s.paint == 'b';
        if (!pending.empty() || (inpath && filled != fills)) {
            flush();
        }
        bench::forparts(
            s, [&](double x, double y) { path.moveTo(x, y); },
            [&](double x, double y) { path.lineTo(x, y); },
            [&](double x1, double y1, double x2, double y2, double x3, double y3) {
                path.cubicTo(x1, y1, x2, y2, x3, y3);
            },
            [&] { path.closeSubpath(); });
        inpath = true;
        filled = fills;
    }
    void text(const bench::pagestep& s)
    {
        flush();
        if (s.size != fontsize) {
            font.setPixelSize(s.size);  // one pixel is one point here
            painter.setFont(font);
            fontsize = s.size;
        }
        penof(fillcolour);
        const double* m = s.value;
        const QString label =
            QString::fromUtf8(s.utf8.data(), static_cast<qsizetype>(s.utf8.size()));
        if (m[0] == 1 && m[1] == 0 && m[2] == 0 && m[3] == 1) {
            to(space::labels);
            painter.drawText(QPointF(m[4], -m[5]), label);
        } else {
            to(space::turned);
            painter.setTransform(QTransform(m[0], -m[1], -m[2], m[3], m[4], -m[5]) * labels);
            painter.drawText(QPointF(0, 0), label);
        }
    }
};

std::string qtdocument(const bench::pagescript& script)
{
    QByteArray bytes;
    bytes.reserve(64 * 1024);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);  // one unit is one point
        writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(script.width, script.height), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw std::runtime_error("Qt cannot paint on a QPdfWriter");
        }
        // Origin where our page has it.
        const QTransform labels =
            QTransform::fromTranslate(script.originx, script.height - script.originy);
        const QTransform lines = QTransform::fromScale(1, -1) * labels;
        painter.setTransform(lines);
        // As a PDF line is by default: butt ends, mitred corners.
        QPen pen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        qtsink sink(painter, lines, labels, pen);
        bench::replay(script, sink);
        sink.flush();
        painter.end();
    }
    buffer.close();
    return bytes.toStdString();
}

void qtpage(benchmark::State& state, std::string_view paper)
{
    // QPdfWriter needs a QGuiApplication; without a display it paints
    // offscreen. One serves every page and is left to the process's end:
    // destroyed among the statics at exit, after Qt's own, it crashes.
    static int argc = 1;
    static char name[] = "tarvelin_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        new QGuiApplication(argc, argv);
    }
    peerpage(state, "qt", paper, qtdocument);
}

}  // namespace

void registerqt()
{
    registereverypaper("peer/qt", qtpage);
}
