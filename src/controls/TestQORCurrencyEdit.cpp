/*
 * Places disabled text to end two pixels before the right edge.
 */
#include "TestQORCurrencyEdit.h"

int TQORTestCustomCurrencyEdit::DisabledTextX(int textWidth) const
{
    const QRect area = EditArea();
    return area.width() > 0 ? area.left() + area.width() - textWidth - 2 : width() - textWidth - 2;
}
