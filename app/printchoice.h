// The seam through which the window asks where and how often to print: the
// toolkit's print dialog, or a script in the tests.
#pragma once

#include <QString>
#include <optional>

class QWidget;

struct printchoice {
    QString printer;  // empty: the default destination
    int copies = 1;
    // The paper the printer is set to, as the dialog shows it.
    QString medianame;
    double mediawidthmm = 0;
    double mediaheightmm = 0;
};

class PrintChooser {
public:
    virtual ~PrintChooser() = default;
    // Starts at the given printer (empty: the system's default); nullopt
    // when the user cancelled.
    virtual std::optional<printchoice> choose(const QString& printer) = 0;
};

// The system's print dialog (QPrintDialog), owned by the given window.
class QtPrintChooser : public PrintChooser {
public:
    explicit QtPrintChooser(QWidget* window) : owner(window) {}
    std::optional<printchoice> choose(const QString& printer) override;

private:
    QWidget* owner;
};
