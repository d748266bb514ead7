#include "app/shape.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/colorconvert.h"

TShape::TShape(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TShape::setbrushcolor(TColor newcolor)
{
    if (newcolor != color) {
        color = newcolor;
        update();
    }
}

void TShape::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(toqcolor(color));
    // The pen's pixels lie inside the widget: a 17 by 17 shape is outlined on
    // its outermost row and column of pixels.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TShape::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit mousedown(event->button(), event->modifiers(), event->position().toPoint());
}
