/*
 * Sets up the deposit list's eight columns with headings and starting widths, keeping each width
 * as the column's tag. The order is binding, because the window fills and sorts by column number,
 * with the amount in column 7.
 */
#include "CRCMWListViewFrm.h"

#include <QTreeWidget>

#include "QorComCtrls.h"

TCRCMWListviewForm::TCRCMWListviewForm(QWidget* parent) : TKYSListViewForm(parent)
{
    setObjectName("CRCMWListviewForm");
    SetColumns({{"Item #", 60},
                {"Deposit Date", 80},
                {"Type", 75},
                {"Department", 90},
                {"Bank", 90},
                {"Bank Account", 90},
                {"Rec", 35},
                {"Amount", 80}});
    QTreeWidget* list = lvDisplay();
    // The window widens the columns in these proportions.
    for (int c = 0; c < list->columnCount(); ++c) SetListViewColumnTag(*list, c, list->columnWidth(c));
    list->headerItem()->setTextAlignment(7, Qt::AlignRight | Qt::AlignVCenter);
}
