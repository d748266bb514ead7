#include "app/printchoice.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

std::optional<printchoice> QtPrintChooser::choose(const QString& start)
{
    QPrinter printer;
    if (!start.isEmpty()) {
        printer.setPrinterName(start);
    }
    QPrintDialog dialog(&printer, owner);
    // The page is printed as it is: no page ranges or selection to offer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    printchoice choice;
    choice.printer = printer.printerName();
    choice.copies = printer.copyCount();
    const QPageSize media = printer.pageLayout().pageSize();
    choice.medianame = media.name();
    const QSizeF size = media.size(QPageSize::Millimeter);
    choice.mediawidthmm = size.width();
    choice.mediaheightmm = size.height();
    return choice;
}
