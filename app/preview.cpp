#include "app/preview.h"

#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

PreviewWindow::PreviewWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      pdf(new QPdfDocument(this)),
      pdfview(new QPdfView(this)),
      problemlabel(new QLabel(this))
{
    problemlabel->setWordWrap(true);
    problemlabel->setAlignment(Qt::AlignCenter);
    problemlabel->setMargin(24);
    problemlabel->hide();
    pdfview->setDocument(pdf);
    pdfview->setPageMode(QPdfView::PageMode::SinglePage);
    pdfview->setZoomMode(QPdfView::ZoomMode::FitInView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pdfview);
    layout->addWidget(problemlabel);
    // About the proportions of a portrait page.
    resize(440, 600);
}

void PreviewWindow::showproblem(const QString& problem, const QString& title)
{
    pdf->close();
    buffer.close();
    setWindowTitle(title);
    problemlabel->setText(problem);
    pdfview->hide();
    problemlabel->show();
}

QString PreviewWindow::problem() const
{
    return problemlabel->text();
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
    problemlabel->clear();
    problemlabel->hide();
    pdfview->show();
    // A landscape page in a portrait window would waste most of it.
    const QSizeF page = pdf->pagePointSize(0);
    if (page.isValid() && (page.width() > page.height()) != (width() > height())) {
        resize(height(), width());
    }
}
