#include "app/preview.h"

#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), pdf(new QPdfDocument(this)), pdfview(new QPdfView(this))
{
    pdfview->setDocument(pdf);
    pdfview->setPageMode(QPdfView::PageMode::SinglePage);
    pdfview->setZoomMode(QPdfView::ZoomMode::FitInView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pdfview);
    // About the proportions of a portrait page.
    resize(440, 600);
}

PreviewWindow::~PreviewWindow()
{
    // The document reads from the buffer until it is closed.
    pdf->close();
}

void PreviewWindow::showdocument(const std::string& text, const QString& title)
{
    pdf->close();
    buffer.close();
    bytes = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    buffer.setBuffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    pdf->load(&buffer);
    setWindowTitle(title);
    // A landscape page in a portrait window would waste most of it.
    const QSizeF page = pdf->pagePointSize(0);
    if (page.isValid() && (page.width() > page.height()) != (width() > height())) {
        resize(height(), width());
    }
}
