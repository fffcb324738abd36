/*
 * Builds a two-column list and refills it from the statistics rows handed to Load, which also
 * folds their error flags into HasErrors. The constructor tags the column widths before the first
 * scaling, and the same scaling runs again after a load and after the frame is shown.
 */
#include "CRImportStatsFrme.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QorComCtrls.h"
#include "QorSetControlColors.h"

TCRImportStatsFrame::TCRImportStatsFrame(QWidget* parent) : QWidget(parent), lvStats_(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvStats_);
    lvStats_->setObjectName(QStringLiteral("lvStats"));
    lvStats_->setRootIsDecorated(false);
    lvStats_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvStats_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvStats_->setHeaderLabels({QStringLiteral("Table Name"), QStringLiteral("Any Errors")});
    SetListViewColumnTag(*lvStats_, 0, 125);
    SetListViewColumnTag(*lvStats_, 1, 85);
    ScaleListViewColumns(*lvStats_);
}

void TCRImportStatsFrame::Load(const std::vector<TDosStatisticsRow>& rows)
{
    lvStats_->clear();
    // Reset first, so a second load doesn't inherit the errors of the one before.
    HasErrors = false;
    for (const TDosStatisticsRow& row : rows) {
        // Passing the tree as parent appends the item and gives the tree ownership; clear() above
        // deletes the items of the previous load.
        auto* item = new QTreeWidgetItem(lvStats_);
        item->setText(0, QString::fromStdString(row.TableName));
        item->setText(1, row.AnyErrors ? QStringLiteral("Yes") : QStringLiteral("No"));
        // Once true it stays true: rows with No, Yes, No leave it set.
        HasErrors = HasErrors || row.AnyErrors;
    }
    // The items are new after a load, so their backgrounds have to be painted again.
    lvStatsCustomDrawItem();
    ScaleListViewColumns(*lvStats_);
}

void TCRImportStatsFrame::lvStatsCustomDrawItem()
{
    const TQorSetControlColors colors;
    for (int i = 0; i < lvStats_->topLevelItemCount(); ++i) colors.PaintListRowBackground(*lvStats_->topLevelItem(i));
}

void TCRImportStatsFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The list has its width once the page is laid out.
    QTimer::singleShot(0, this, [this] { ScaleListViewColumns(*lvStats_); });
}
