/*
 * Handles a focus move in two stages. First the cell may open the transaction window, whose result
 * is written into the line. Then the focus is read afresh and, if the line under it refuses that
 * column, moved on by one cell.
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

TCrReceiptDetailEntry* detailFocusLine(TQorGridView& grid, int row)
{
    // Null for a grid without a source, a row outside the list (such as -1) or an item of another
    // type; the caller treats all three as nothing to do.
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

}  // namespace

void TCrReceiptDetailFocus::HandleDetailCellFocus(TCRReceipt* receipt, TQorGridView& grid,
                                                  const std::string& bankAccountCode, int focusRow)
{
    if (!receipt) return;
    const int row = focusRow >= 0 ? focusRow : grid.FocusedRow();
    TCrReceiptDetailEntry* line = detailFocusLine(grid, row);
    if (!line) return;
    const int column = grid.FocusedColumn();
    bool cancelled = false;
    if (TCrReceiptDetailEntry::DisplayTransactionWindow(detailFocusColumnName(grid, column), line->TransactionCode(),
                                                        receipt->CrDeptId())) {
        TCRMRWTransWindowForm window(nullptr, receipt);
        window.SetBankAccountCode(bankAccountCode);
        window.SetDetailLine(line);
        if (DialogPresenter().ExecModal(window) == mrOk) {
            window.SaveRows();
            // The typed split stays when the amount changes.
            line->WindowWasUsed = true;
            line->SetAmount(window.RowsTotal());
            if (row + 1 < grid.DataSource()->RecordCount()) grid.SetFocusedCell(row + 1, 0);
        } else {
            grid.SetFocusedCell(row, 2);
            cancelled = true;
        }
    }
    // Cancelling has already put the focus on column 2 of the same row; the skip below could move
    // it off again.
    if (cancelled) return;
    const int focusedRow = grid.FocusedRow();
    const int focusedColumn = grid.FocusedColumn();
    // OK may have moved the focus to the next row, so the line is looked up again, not reused.
    TCrReceiptDetailEntry* focused = detailFocusLine(grid, focusedRow);
    if (!focused || focused->ColumnAllowsFocus(detailFocusColumnName(grid, focusedColumn))) return;
    const bool backwards = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // With 6 columns, forward from column 5 gives column 0 of the next row, and backward from
    // column 0 gives column 5 of the row above. Beyond the first or last row the focus stays put.
    int next = focusedColumn + (backwards ? -1 : 1);
    int nextRow = focusedRow;
    if (next >= grid.ColumnCount()) {
        next = 0;
        ++nextRow;
    } else if (next < 0) {
        next = grid.ColumnCount() - 1;
        --nextRow;
    }
    if (nextRow >= 0 && nextRow < grid.DataSource()->RecordCount()) grid.SetFocusedCell(nextRow, next);
}
