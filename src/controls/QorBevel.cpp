/*
 * Draws a bevel as pairs of one-pixel lines. The setters only store a value and ask for a repaint;
 * paintEvent turns style and mono into two colours, then shape and flat decide which lines are
 * drawn with them.
 */
#include "QorBevel.h"

#include <QPainter>

#include "QorColors.h"

TQorBevel::TQorBevel(QWidget* parent) : QWidget(parent) {}

void TQorBevel::SetShape(TBevelShape shape)
{
    shape_ = shape;
    update();
}

void TQorBevel::SetStyle(TBevelStyle style)
{
    style_ = style;
    update();
}

void TQorBevel::SetFlat(bool flat)
{
    flat_ = flat;
    update();
}

void TQorBevel::SetMono(bool mono)
{
    mono_ = mono;
    update();
}

void TQorBevel::paintEvent(QPaintEvent*)
{
    if (shape_ == TBevelShape::bsSpacer) return;
    QPainter painter(this);
    const QColor shadow = ColorFromName("clBtnShadow");
    // With mono both colours are the shadow, so lowered and raised look the same.
    const QColor light = mono_ ? shadow : ColorFromName("clBtnHighlight");
    // Lowered: shadow above and left, light below and right; raised the other way.
    const QColor first = style_ == TBevelStyle::bsLowered ? shadow : light;
    const QColor second = style_ == TBevelStyle::bsLowered ? light : shadow;
    // Last column and row inside the widget: a width of 100 gives r = 99.
    const int r = width() - 1;
    const int b = height() - 1;
    // An etched line is two lines; a flat one only the first.
    auto line = [&](QPoint from, QPoint to, QPoint step, const QColor& a, const QColor& c) {
        painter.setPen(a);
        painter.drawLine(from, to);
        if (flat_) return;
        painter.setPen(c);
        painter.drawLine(from + step, to + step);
    };
    switch (shape_) {
        case TBevelShape::bsBox:
            line({0, 0}, {r, 0}, {0, 1}, first, second);
            line({0, 0}, {0, b}, {1, 0}, first, second);
            // Bottom and right swap the colours and step inward, so the whole box reads as sunken
            // or raised.
            line({0, b}, {r, b}, {0, -1}, second, first);
            line({r, 0}, {r, b}, {-1, 0}, second, first);
            break;
        case TBevelShape::bsFrame:
            line({0, 0}, {r, 0}, {0, 1}, first, second);
            line({0, 0}, {0, b}, {1, 0}, first, second);
            // The frame keeps one colour order on all four sides. These two start a pixel in
            // because their second line steps outward: at height 10, b is 9 and the lines fall on
            // rows 8 and 9.
            line({0, b - 1}, {r, b - 1}, {0, 1}, first, second);
            line({r - 1, 0}, {r - 1, b}, {1, 0}, first, second);
            break;
        case TBevelShape::bsTopLine:
            line({0, 0}, {r, 0}, {0, 1}, first, second);
            break;
        case TBevelShape::bsBottomLine:
            line({0, b - 1}, {r, b - 1}, {0, 1}, first, second);
            break;
        case TBevelShape::bsLeftLine:
            line({0, 0}, {0, b}, {1, 0}, first, second);
            break;
        case TBevelShape::bsRightLine:
            line({r - 1, 0}, {r - 1, b}, {1, 0}, first, second);
            break;
        case TBevelShape::bsSpacer:
            break;
    }
}
