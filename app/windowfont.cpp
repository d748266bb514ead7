#include "app/windowfont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace {

constexpr int designsize = 11;
// Below this a face is no longer comfortable to read on screen.
constexpr int smallestsize = 8;

QFont face(const QString& family, int pixelsize)
{
    QFont font(family);
    font.setPixelSize(pixelsize);
    return font;
}

bool installed(const QString& family)
{
    return QFontDatabase::families().contains(family);
}

}  // namespace

qreal helpheight(const QFont& font, const QStringList& lines, const textroom& room)
{
    // As the plain-text layout of the help box does it: every line a block,
    // each wrapped at the viewport's width less the margins, leading included.
    const qreal width = room.helpviewport.width() - 2 * room.helpmargin;
    qreal height = 2 * room.helpmargin;
    for (const QString& text : lines) {
        QTextLayout layout(text, font);
        layout.setTextOption(room.helpoption);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            height += line.height();
            if (line.leading() < 0) {
                height += std::ceil(line.leading());
            }
        }
        layout.endLayout();
    }
    return height;
}

bool textsfit(const QFont& font, const textroom& room)
{
    const QFontMetricsF metrics(font);
    for (const auto& caption : room.captions) {
        if (metrics.horizontalAdvance(caption.text) > caption.width) {
            return false;
        }
    }
    for (const QStringList& lines : room.helptexts) {
        if (helpheight(font, lines, room) > room.helpviewport.height()) {
            return false;
        }
    }
    return true;
}

QFont windowfont(const textroom& room)
{
    if (installed(QStringLiteral("MS Sans Serif"))) {
        return face(QStringLiteral("MS Sans Serif"), designsize);
    }
    if (installed(QString::fromLatin1(fallbackfamily))) {
        int size = designsize;
        while (size > smallestsize && !textsfit(face(fallbackfamily, size), room)) {
            --size;
        }
        return face(fallbackfamily, size);
    }
    QFont font = face(QStringLiteral("Sans Serif"), designsize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
