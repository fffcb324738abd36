/*
 * Decides what follows when the focus lands on a cell of a receipt-line grid.
 * HandleDetailCellFocus first asks whether the column and the line's code call for the transaction
 * window, runs it if so, and takes its total as the amount or goes to the description when it is
 * cancelled. It then looks at the cell focused by that time and steps past it if the line's code
 * bars it. One call makes one such step; no state is kept between calls.
 */
#include "CRReceiptDetailFocus.h"

#include <QGuiApplication>

#include "CRMRWTransWindowFrm.h"
#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetails.h"
#include "QorAnsi.h"
#include "QorCXGDataSource.h"
#include "QorDialogs.h"
#include "QorGridView.h"

namespace {

// Null when the grid has no source or collection, the row is out of range, or the item is not a
// receipt line; callers treat all of these as nothing to do.
TCrReceiptDetailEntry* detailFocusLine(TQorGridView& grid, int row)
{
    TQORCXGDataSource* source = grid.DataSource();
    TCustomModels* lines = source ? source->Collection() : nullptr;
    if (!lines || row < 0 || row >= lines->Count()) return nullptr;
    return dynamic_cast<TCrReceiptDetailEntry*>(lines->ModelAt(row));
}

std::string detailFocusColumnName(TQorGridView& grid, int column)
{
    if (column < 0 || column >= grid.ColumnCount()) return {};
    return qor::qStringToAnsi(grid.Column(column)->objectName());
}

// The Description column wherever the grid puts it (the name after its
// last "_"); grids without one fall back to the third column.
int detailFocusDescriptionColumn(TQorGridView& grid)
{
    // A column named cxgLines_Description is compared as "Description". Without an underscore
    // lastIndexOf gives -1, so the comparison starts at 0 and takes the whole name.
    for (int c = 0; c < grid.ColumnCount(); ++c) {
        const QString name = grid.Column(c)->objectName();
        if (name.mid(name.lastIndexOf('_') + 1).compare("description", Qt::CaseInsensitive) == 0) return c;
    }
    return 2;
}

// The next cell a clerk can see, on to the next (or previous) row at the
// end of one.
void detailFocusMoveOn(TQorGridView& grid, int row, int column, bool backwards)
{
    // Without a data source the count is 0, so there is no step to a following row.
    const int rows = grid.DataSource() ? grid.DataSource()->RecordCount() : 0;
    const int step = backwards ? -1 : 1;
    for (int c = column + step; c >= 0 && c < grid.ColumnCount(); c += step)
        if (grid.Column(c)->Visible) {
            grid.SetFocusedCell(row, c);
            return;
        }
    if (!backwards && row + 1 < rows) {
        // The search stops at the last column even if that one is hidden, which keeps the index
        // valid.
        int first = 0;
        while (first < grid.ColumnCount() - 1 && !grid.Column(first)->Visible) ++first;
        grid.SetFocusedCell(row + 1, first);
    } else if (backwards && row > 0) {
        grid.SetFocusedCell(row - 1, grid.LastVisibleColumn());
    }
}

}  // namespace

// `total` is written only on OK. The rows are saved while the window still exists, since they
// belong to it.
bool TCrReceiptDetailFocus::RunTransactionWindow(TCRReceipt& receipt, TCrReceiptDetailEntry& line,
                                                 const std::string& bankAccountCode, bool readOnly, qor::Money& total)
{
    TCRMRWTransWindowForm window(nullptr, &receipt);
    window.SetBankAccountCode(bankAccountCode);
    window.SetDetailLine(&line);
    window.SetReadOnly(readOnly);
    if (DialogPresenter().ExecModal(window) != mrOk) return false;
    window.SaveRows();
    total = window.RowsTotal();
    return true;
}

void TCrReceiptDetailFocus::HandleDetailCellFocus(TCRReceipt* receipt, TQorGridView& grid,
                                                  const std::string& bankAccountCode, int focusRow,
                                                  const TransactionWindowRunner& runner, bool backtab)
{
    if (!receipt) return;
    const int row = focusRow >= 0 ? focusRow : grid.FocusedRow();
    TCrReceiptDetailEntry* line = detailFocusLine(grid, row);
    if (!line) return;
    const int column = grid.FocusedColumn();
    if (TCrReceiptDetailEntry::DisplayTransactionWindow(detailFocusColumnName(grid, column), line->TransactionCode(),
                                                        receipt->CrDeptId())) {
        qor::Money total;
        const bool readOnly = receipt->IsModelReadOnly();
        // A runner passed in replaces the real window and is not given the bank account code; it
        // must set `total` itself when it returns true.
        const bool accepted = runner ? runner(*receipt, *line, readOnly, total)
                                     : RunTransactionWindow(*receipt, *line, bankAccountCode, readOnly, total);
        if (!accepted) {
            grid.SetFocusedCell(row, detailFocusDescriptionColumn(grid));
            return;
        }
        // The typed split stays when the amount changes.
        line->WindowWasUsed = true;
        line->SetAmount(total);
        // On the last line there is no row to go to, so this leaves the focus alone and the check
        // below applies to the current cell.
        if (row + 1 < grid.DataSource()->RecordCount()) grid.SetFocusedCell(row + 1, 0);
    }
    // The cell focused now (the window may have moved on) must be one the
    // line's code lets the clerk type into.
    const int focusedRow = grid.FocusedRow();
    const int focusedColumn = grid.FocusedColumn();
    TCrReceiptDetailEntry* focused = detailFocusLine(grid, focusedRow);
    if (!focused || focusedColumn < 0 || focused->ColumnAllowsFocus(detailFocusColumnName(grid, focusedColumn))) return;
    // Asks for the keys held at this moment and not those of the last event, which may be out of
    // date after a modal window.
    const bool backwards = backtab || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    detailFocusMoveOn(grid, focusedRow, focusedColumn, backwards);
}
