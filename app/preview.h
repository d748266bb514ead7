// A window of its own that shows a document held in memory, drawn by the Qt
// PDF module; nothing is written to disk.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QWidget>
#include <string>

class QPdfDocument;
class QLabel;
class QPdfView;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // parent: the window it belongs to; the preview is still a window of its own.
    explicit PreviewWindow(QWidget* parent);
    ~PreviewWindow() override;

    // Replaces what is shown with the document in bytes.
    void showdocument(const std::string& bytes, const QString& title);
    // Shows why there is no document (a page without room for the paper)
    // instead of one.
    void showproblem(const QString& problem, const QString& title);
    // The problem shown instead of a document, else empty.
    [[nodiscard]] QString problem() const;

    [[nodiscard]] QPdfDocument* document() const { return pdf; }
    [[nodiscard]] QPdfView* view() const { return pdfview; }

private:
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument* pdf;
    QPdfView* pdfview;
    QLabel* problemlabel;
};
