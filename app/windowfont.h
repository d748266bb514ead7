// The window's face. The layout was made for MS Sans Serif at 11 pixels;
// where that face is missing, Liberation Sans (metric-compatible with the
// faces of that desktop) at the largest pixel size at which every text fits;
// where that is missing too, the desktop's sans-serif face.
#pragma once

#include <QFont>
#include <QList>
#include <QSize>
#include <QStringList>
#include <QTextOption>

// What must fit: captions on one line in their buttons, and each help text
// in the help box without scrolling.
struct textroom {
    struct caption {
        QString text;
        qreal width;  // the room the button's style leaves for its caption
    };
    QList<caption> captions;
    QList<QStringList> helptexts;  // each as its lines (paragraphs)
    QSize helpviewport;            // the help box without its frame
    qreal helpmargin = 4;          // the help document's margin
    QTextOption helpoption;        // wrapping as the help box does it
};

// The pixel height of lines laid out as the help box lays out plain text,
// margins included.
qreal helpheight(const QFont& font, const QStringList& lines, const textroom& room);

bool textsfit(const QFont& font, const textroom& room);

// The designer's face at 11 px, else the fallback face at the largest size
// from 11 px down at which textsfit holds (its smallest tried size when none
// does), else the desktop's sans-serif face at 11 px.
QFont windowfont(const textroom& room);

// The face used where the designer's is missing.
inline constexpr const char* fallbackfamily = "Liberation Sans";
