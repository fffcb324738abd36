#include "KYSListViewFrm.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "ui_KYSListViewFrm.h"

TKYSListViewForm::TKYSListViewForm(QWidget* parent)
    : TKYSChildForm(parent), ui_(std::make_unique<Ui::KYSListViewForm>())
{
    ui_->setupUi(this);
}

TKYSListViewForm::~TKYSListViewForm() = default;

QTreeWidget* TKYSListViewForm::lvDisplay() const
{
    return ui_->lvDisplay;
}

void TKYSListViewForm::SetColumns(std::initializer_list<std::pair<const char*, int>> columns)
{
    QStringList captions;
    for (const auto& column : columns) captions << QString::fromLatin1(column.first);
    QTreeWidget* list = lvDisplay();
    list->setColumnCount(static_cast<int>(captions.size()));
    list->setHeaderLabels(captions);
    // A column is never narrower than its caption: the designed widths were
    // measured with a smaller font than many desktops use.
    int index = 0;
    for (const auto& column : columns) {
        list->setColumnWidth(index, std::max(column.second, list->header()->sectionSizeHint(index)));
        ++index;
    }
}
