/*
 * Holds the editing rules that detail grids share, all working on the view given to
 * AttachTableView. The edit options remembered there are what ApplyEditMode returns to, and the
 * editing flag on the view itself tells AppendRowIfEmpty whether it may act. Whether a row is
 * blank decides both adding a row and leaving the grid by Tab.
 */
#include "QorDevExGridUtils.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

#include "QorAnsi.h"
#include "QorCXGDataSource.h"
#include "QorGridMemoEditFrm.h"

void TQorDevExGridUtils::AttachTableView(TQorGridView* view)
{
    view_ = view;
    // Attach while the view still has its full edit options; after ApplyEditMode(false) the
    // reduced ones would be remembered.
    if (view) remembered_ = view->EditOptions();
}

bool TQorDevExGridUtils::IsEditMode() const
{
    return view_ && view_->EditOptions().editing;
}

void TQorDevExGridUtils::ApplyEditMode(bool edit)
{
    if (!view_) return;
    TQorGridEditOptions options = view_->EditOptions();
    if (edit) {
        // Cell selection is carried over from the view as it is now, so switching modes does not
        // alter it.
        const bool cellSelect = options.cellSelect;
        options = remembered_;
        options.cellSelect = cellSelect;
    } else {
        options.showEditButtons = TQorShowEditButtons::Never;
        options.immediateEditor = options.alwaysShowEditor = options.appending = options.cancelOnExit = false;
        options.deleting = options.editing = options.inserting = options.newItemRowVisible = false;
    }
    view_->SetEditOptions(options);
}

void TQorDevExGridUtils::AppendRowIfEmpty(bool focusFirstRow)
{
    if (!IsEditMode()) return;
    TQORCXGDataSource* source = view_->DataSource();
    int row = view_->FocusedRow();
    if (source && source->RecordCount() == 0) {
        source->AppendRecord();
        if (!focusFirstRow) return;
        row = 0;
    }
    // A grid with rows keeps its focused row and only moves to column 0; with no focused row (-1)
    // it goes to row 0.
    view_->SetFocusedCell(row < 0 ? 0 : row, 0);
}

bool TQorDevExGridUtils::displayTextsEmpty(int row) const
{
    QAbstractItemModel* model = view_->TableView()->model();
    const int last = view_->LastVisibleColumn();
    for (int column = 0; column <= last; ++column)
        if (!model->index(row, column).data(Qt::DisplayRole).toString().isEmpty()) return false;
    return true;
}

bool TQorDevExGridUtils::RowIsBlank(int row) const
{
    if (OnTestRow) {
        // A handler that leaves the flag alone thus reports a row that is not blank.
        bool blank = false;
        OnTestRow(row, blank);
        return blank;
    }
    return displayTextsEmpty(row);
}

void TQorDevExGridUtils::HandleGridKey(int key, int column)
{
    if (!view_ || key != Qt::Key_Tab || column != view_->LastVisibleColumn()) return;
    const int row = view_->FocusedRow();
    // Tab goes by the displayed texts alone and does not ask OnTestRow.
    if (row < 0 || !displayTextsEmpty(row)) return;
    if (FocusTarget && FocusTarget->isEnabled() && FocusTarget->isVisible() &&
        FocusTarget->focusPolicy() != Qt::NoFocus)
        FocusTarget->setFocus(Qt::TabFocusReason);
}

bool TQorDevExGridUtils::CanAddRow() const
{
    if (!view_) return true;
    const int focused = view_->FocusedRow();
    if (focused >= 0) return !RowIsBlank(focused);
    const int rows = view_->TableView()->model() ? view_->TableView()->model()->rowCount() : 0;
    bool can = true;
    for (int row = 0; row < rows; ++row) can = !RowIsBlank(row);
    return can;
}

int TQorDevExGridUtils::LastVisibleColumn() const
{
    return view_ ? view_->LastVisibleColumn() : -1;
}

void TQorDevExGridUtils::SetNavigatorHints()
{
    if (view_) view_->SetNavigatorHints();
}

void TQorDevExGridUtils::EditMemoCell(QWidget* sender)
{
    auto* edit = qobject_cast<QLineEdit*>(sender);
    if (!edit || !view_) return;
    std::string text = qor::qStringToAnsi(edit->text());
    if (!ShowGridMemoForm(MemoCaption, text)) return;
    edit->setText(qor::ansiToQString(text));
    QTableView* table = view_->TableView();
    // The text goes to the table's current cell, so the editor must belong to that cell.
    table->model()->setData(table->currentIndex(), QVariant(QByteArray::fromStdString(text)));
}
