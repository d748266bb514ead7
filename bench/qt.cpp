// Qt's QPdfWriter with QPainter drawing the millimetre page into a QBuffer.
// Qt always compresses the content stream (there is no public switch), and
// it writes the media box in whole points.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/measure.h"
#include "bench/registry.h"

namespace {

struct qtsink {
    QPainter& painter;
    QPen pen;

    void width(double w)
    {
        pen.setWidthF(w);
        painter.setPen(pen);
    }
    void stroke(const bench::pagecolor& c)
    {
        pen.setColor(QColor::fromRgbF(static_cast<float>(c.red), static_cast<float>(c.green),
                                      static_cast<float>(c.blue)));
        painter.setPen(pen);
    }
    // Only labels are filled, and this page has none.
    void fill(const bench::pagecolor&) {}
    void line(double x1, double y1, double x2, double y2)
    {
        painter.drawLine(QLineF(x1, y1, x2, y2));
    }
    void text(const bench::pagestep&)
    {
        throw std::runtime_error("the Qt benchmark draws no labels");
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
        // Origin where our page has it, and y upwards.
        painter.translate(script.originx, script.height - script.originy);
        painter.scale(1, -1);
        // As a PDF line is by default: butt ends, mitred corners.
        QPen pen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        qtsink sink{painter, pen};
        bench::replay(script, sink);
        painter.end();
    }
    buffer.close();
    return bytes.toStdString();
}

void qtmillimeter(benchmark::State& state)
{
    // QPdfWriter needs a QGuiApplication; without a display it paints offscreen.
    std::unique_ptr<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "tarvelin_bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    peerpage(state, "qt", "millimeter", qtdocument);
}

}  // namespace

void registerqt()
{
    benchmark::RegisterBenchmark("peer/qt/millimeter", qtmillimeter)->Unit(benchmark::kMicrosecond);
}
