#include "app/colordialog.h"

#include <QColorDialog>

#include "app/colorconvert.h"

namespace {

// The toolkit keeps custom colours for the whole process; this puts back what
// was there before, so each dialog object only ever sees its own.
class savedcustomcolors {
public:
    savedcustomcolors()
    {
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            saved[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
        }
    }
    ~savedcustomcolors()
    {
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            QColorDialog::setCustomColor(i, saved[static_cast<std::size_t>(i)]);
        }
    }
    savedcustomcolors(const savedcustomcolors&) = delete;
    savedcustomcolors& operator=(const savedcustomcolors&) = delete;

private:
    std::array<QColor, 16> saved;
};

}  // namespace

bool QtColorChooser::choose(TColor& color, customcolors& custom)
{
    static_assert(std::tuple_size_v<customcolors> == 16);
    const savedcustomcolors restore;
    for (int i = 0; i < 16; ++i) {
        QColorDialog::setCustomColor(i, toqcolor(custom[static_cast<std::size_t>(i)]));
    }
    QColorDialog dialog(toqcolor(color), owner);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QColor chosen = dialog.selectedColor();
    color = fromqcolor(chosen.isValid() ? chosen : dialog.currentColor());
    for (int i = 0; i < 16; ++i) {
        custom[static_cast<std::size_t>(i)] = fromqcolor(QColorDialog::customColor(i));
    }
    return true;
}

TColorDialog::TColorDialog(ColorChooser& given) : chooser(given)
{
    CustomColors.fill(clWhite);
}

bool TColorDialog::Execute()
{
    TColor color = Color;
    customcolors custom = CustomColors;
    if (!chooser.choose(color, custom)) {
        return false;
    }
    Color = color;
    CustomColors = custom;
    return true;
}
