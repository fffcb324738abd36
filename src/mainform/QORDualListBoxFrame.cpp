/*
 * Keeps a chosen subset by moving texts between two list widgets; the widgets themselves hold the
 * choice, with no second copy elsewhere. Buttons, context menus and double-clicks lead to the same
 * actions. The handlers that move entries delete them on one side, append their text on the other
 * and end in actUpdateUIExecute, which works out afresh what may be pressed. Looking up an entry
 * ignores case, while the pairing of view and edit rights is case sensitive. A caller fills the
 * complete list first, because filling this record's list takes out of it what the record holds.
 */
#include "QORDualListBoxFrame.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "QorAnsi.h"
#include "QorWizardPages.h"
#include "ui_QORDualListBoxFrame.h"

namespace {

// The "All" list sorts its entries without regard to case.
class DualListSortedItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // Sorting a QListWidget calls this operator, so the override decides the order: "apple" comes
    // before "Banana", which plain character codes would put the other way round.
    bool operator<(const QListWidgetItem& other) const override
    {
        return text().compare(other.text(), Qt::CaseInsensitive) < 0;
    }
};

// Compares whole texts, so "Admin" finds "ADMIN" but not "Admins". The first match counts; an
// empty list or no match gives -1.
int dualListIndexOf(const QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void dualListAppend(QListWidget* list, const QString& text)
{
    // Adding a plain string would create a QListWidgetItem without the case-blind operator, so a
    // sorted list gets the item class above. The list owns the item from then on.
    if (list->isSortingEnabled())
        list->addItem(new DualListSortedItem(text));
    else
        list->addItem(text);
}

// The selected entry's row, or -1.
int dualListSelectedRow(const QListWidget* list)
{
    // An item can stay current after its selection is gone, so both are checked; a merely current
    // entry counts as not selected.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

QAction* dualListAction(QWidget* owner, const char* name, const QString& caption, const QString& hint = {})
{
    QAction* action = NewNamedAction(owner, name, caption);
    if (!hint.isEmpty()) action->setToolTip(hint);
    return action;
}

}  // namespace

TQORDualListBoxFrame::TQORDualListBoxFrame(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::QORDualListBoxFrame>())
{
    ui_->setupUi(this);
    // Must be on before entries are appended: dualListAppend picks the item class by this setting.
    ui_->lbAll->setSortingEnabled(true);
    actAddButton = dualListAction(this, "actAddButton", QStringLiteral(">"), QStringLiteral("Add Item"));
    actRemoveButton = dualListAction(this, "actRemoveButton", QStringLiteral("<"), QStringLiteral("Remove Item"));
    actAddAll = dualListAction(this, "actAddAll", QStringLiteral(">>"), QStringLiteral("Add All Items"));
    actRemoveAll = dualListAction(this, "actRemoveAll", QStringLiteral("<<"), QStringLiteral("Remove All Items"));
    actProperty = dualListAction(this, "actProperty", QStringLiteral("Property"));
    actUpdateUI = dualListAction(this, "actUpdateUI", QStringLiteral("actUpdateUI"));
    connect(actAddButton, &QAction::triggered, this, &TQORDualListBoxFrame::actAddButtonExecute);
    connect(actRemoveButton, &QAction::triggered, this, &TQORDualListBoxFrame::actRemoveButtonExecute);
    connect(actAddAll, &QAction::triggered, this, &TQORDualListBoxFrame::actAddAllExecute);
    connect(actRemoveAll, &QAction::triggered, this, &TQORDualListBoxFrame::actRemoveAllExecute);
    connect(actUpdateUI, &QAction::triggered, this, &TQORDualListBoxFrame::actUpdateUIExecute);
    LinkButtonToAction(ui_->btnAdd, actAddButton);
    LinkButtonToAction(ui_->btnRemove, actRemoveButton);
    LinkButtonToAction(ui_->btnAddAll, actAddAll);
    LinkButtonToAction(ui_->btnRemoveAll, actRemoveAll);

    pmAll = new QMenu(this);
    pmAll->setObjectName(QStringLiteral("pmAll"));
    QAction* addItem = pmAll->addAction(QStringLiteral("Add -->"));
    addItem->setObjectName(QStringLiteral("AddRecordMenuItem"));
    connect(addItem, &QAction::triggered, actAddButton, &QAction::trigger);
    pmThisRecord = new QMenu(this);
    pmThisRecord->setObjectName(QStringLiteral("pmThisRecord"));
    pmThisRecord->addAction(QStringLiteral("Move Up"))->setObjectName(QStringLiteral("MoveUpMenuItem"));
    pmThisRecord->addAction(QStringLiteral("Move Down"))->setObjectName(QStringLiteral("MoveDownMenuItem"));
    pmThisRecord->addSeparator();
    QAction* removeItem = pmThisRecord->addAction(QStringLiteral("<-- Remove"));
    removeItem->setObjectName(QStringLiteral("RemoveMenuItem"));
    connect(removeItem, &QAction::triggered, actRemoveButton, &QAction::trigger);
    pmThisRecord->addAction(actProperty);
    connect(ui_->lbAll, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmAll->popup(ui_->lbAll->viewport()->mapToGlobal(at)); });
    connect(ui_->lbThisRecord, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmThisRecord->popup(ui_->lbThisRecord->viewport()->mapToGlobal(at)); });

    connect(ui_->lbAll, &QListWidget::itemSelectionChanged, this, &TQORDualListBoxFrame::actUpdateUIExecute);
    connect(ui_->lbThisRecord, &QListWidget::itemSelectionChanged, this, &TQORDualListBoxFrame::actUpdateUIExecute);
    // The states are worked out again before the test, so a double-click follows the same rules as
    // the button: an entry this record already holds is not added a second time.
    connect(ui_->lbAll, &QListWidget::itemDoubleClicked, this, [this] {
        actUpdateUIExecute();
        if (actAddButton->isEnabled()) actAddButton->trigger();
    });
    connect(ui_->lbThisRecord, &QListWidget::itemDoubleClicked, this, [this] {
        actUpdateUIExecute();
        if (actRemoveButton->isEnabled()) actRemoveButton->trigger();
    });
    actUpdateUIExecute();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TQORDualListBoxFrame::~TQORDualListBoxFrame() = default;

QListWidget* TQORDualListBoxFrame::AllList() const
{
    return ui_->lbAll;
}

QListWidget* TQORDualListBoxFrame::ThisRecordList() const
{
    return ui_->lbThisRecord;
}

// Replaces the whole list without looking at this record's entries, so SetThisRecordItems has to
// follow to take out what the record holds.
void TQORDualListBoxFrame::SetAllItems(const qor::StringList& lines)
{
    ui_->lbAll->clear();
    for (int i = 0; i < lines.count(); ++i) dualListAppend(ui_->lbAll, qor::ansiToQString(lines.nameAt(i)));
    actUpdateUIExecute();
}

qor::StringList TQORDualListBoxFrame::ThisRecordItems() const
{
    qor::StringList items;
    for (int i = 0; i < ui_->lbThisRecord->count(); ++i)
        items.add(qor::qStringToAnsi(ui_->lbThisRecord->item(i)->text()));
    return items;
}

// The second loop runs over the whole record list, entries from before this call included, and
// takes one match for each out of the complete list. With a, b and c there, the lines b and c
// leave a. An entry unknown to the complete list stays with the record.
void TQORDualListBoxFrame::SetThisRecordItems(const qor::StringList& lines)
{
    for (int i = 0; i < lines.count(); ++i) dualListAppend(ui_->lbThisRecord, qor::ansiToQString(lines[i]));
    for (int i = 0; i < ui_->lbThisRecord->count(); ++i) {
        const int at = dualListIndexOf(ui_->lbAll, ui_->lbThisRecord->item(i)->text());
        // takeItem only detaches the item; without the delete it would leak.
        if (at >= 0) delete ui_->lbAll->takeItem(at);
    }
    actUpdateUIExecute();
}

void TQORDualListBoxFrame::SetAllCaption(const QString& caption)
{
    ui_->lblAllCodes->setText(caption);
}

void TQORDualListBoxFrame::SetThisRecordCaption(const QString& caption)
{
    ui_->lblThisRecordCodes->setText(caption);
}

void TQORDualListBoxFrame::actUpdateUIExecute()
{
    const int allCount = ui_->lbAll->count();
    const int thisCount = ui_->lbThisRecord->count();
    const int allRow = dualListSelectedRow(ui_->lbAll);
    const bool thisSelected = dualListSelectedRow(ui_->lbThisRecord) >= 0;
    actAddAll->setEnabled(allCount > 0);
    // The row test comes first, so item(allRow) is not asked with -1. An entry this record holds
    // in another letter case counts as held.
    actAddButton->setEnabled(allRow >= 0 && dualListIndexOf(ui_->lbThisRecord, ui_->lbAll->item(allRow)->text()) < 0);
    actRemoveButton->setEnabled(thisSelected);
    actProperty->setEnabled(thisSelected);
    actRemoveAll->setEnabled(thisCount > 0);
    if (allCount == thisCount) ui_->btnAddAll->setEnabled(false);
}

// Moves at most one entry, the first whose text contains the partner or is contained in it:
// "orders_view" also finds "orders_view_12". A second copy needs a second call.
void TQORDualListBoxFrame::moveMatching(QListWidget* from, QListWidget* to, const QString& partner)
{
    for (int i = 0; i < from->count(); ++i) {
        const QString entry = from->item(i)->text();
        if (!entry.contains(partner) && !partner.contains(entry)) continue;
        delete from->takeItem(i);
        // This record's list may hold a text twice, but the complete list takes it only when
        // absent. The entry text was copied before its item was deleted.
        if (to == ui_->lbThisRecord || dualListIndexOf(to, entry) < 0) dualListAppend(to, entry);
        return;
    }
}

// Without a selection nothing moves and only the enabled states are renewed.
void TQORDualListBoxFrame::actAddButtonExecute()
{
    const int row = dualListSelectedRow(ui_->lbAll);
    if (row >= 0) {
        const QString text = ui_->lbAll->item(row)->text();
        dualListAppend(ui_->lbThisRecord, text);
        delete ui_->lbAll->takeItem(row);
        if (ui_->lbThisRecord->isVisible() && ui_->lbThisRecord->isEnabled()) ui_->lbThisRecord->setFocus();
        if (pairViewAndEdit_ && text.contains(QStringLiteral("edit"))) {
            QString partner = text;
            // Only the first "edit" is exchanged: "edit_credit" gives "view_credit", and the
            // ending stays whole.
            partner.replace(partner.indexOf(QStringLiteral("edit")), 4, QStringLiteral("view"));
            if (!partner.trimmed().isEmpty()) moveMatching(ui_->lbAll, ui_->lbThisRecord, partner);
        }
    }
    actUpdateUIExecute();
}

// Removing "orders_view" looks for "orders_edit" among the entries still held, while removing
// "orders_edit" leaves its view right where it is.
void TQORDualListBoxFrame::actRemoveButtonExecute()
{
    const int row = dualListSelectedRow(ui_->lbThisRecord);
    if (row >= 0) {
        const QString text = ui_->lbThisRecord->item(row)->text();
        delete ui_->lbThisRecord->takeItem(row);
        if (dualListIndexOf(ui_->lbAll, text) < 0) dualListAppend(ui_->lbAll, text);
        if (pairViewAndEdit_ && text.contains(QStringLiteral("view"))) {
            QString partner = text;
            partner.replace(partner.indexOf(QStringLiteral("view")), 4, QStringLiteral("edit"));
            // An edit right may be held twice (global and per department).
            moveMatching(ui_->lbThisRecord, ui_->lbAll, partner);
            // The search starts from the top again, so this call finds the second copy if there is
            // one and otherwise changes nothing.
            moveMatching(ui_->lbThisRecord, ui_->lbAll, partner);
        }
    }
    actUpdateUIExecute();
}

// No pairing is needed here, since views and edits move together. The texts are appended before
// the clear, which deletes the items they are read from.
void TQORDualListBoxFrame::actAddAllExecute()
{
    for (int i = 0; i < ui_->lbAll->count(); ++i) dualListAppend(ui_->lbThisRecord, ui_->lbAll->item(i)->text());
    ui_->lbAll->clear();
    actUpdateUIExecute();
}

void TQORDualListBoxFrame::actRemoveAllExecute()
{
    for (int i = 0; i < ui_->lbThisRecord->count(); ++i) dualListAppend(ui_->lbAll, ui_->lbThisRecord->item(i)->text());
    ui_->lbThisRecord->clear();
    actUpdateUIExecute();
}
