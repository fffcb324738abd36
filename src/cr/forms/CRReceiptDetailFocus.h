#pragma once
// The focus rules of a receipt-line grid, shared by the receipt editor and
// the returned-item page: entering the Amount cell of a line whose code is
// typed in the transaction window opens the window (OK sets the line's
// distributions and amount), and a cell the line's code does not use is
// passed over, backwards under Shift.
#include <string>

class TCRReceipt;
class TQorGridView;

class TCrReceiptDetailFocus {
public:
    TCrReceiptDetailFocus() = delete;
    // Runs when the focused cell of the grid changes. The grid's rows are
    // the receipt's lines (TCrReceiptDetailEntry items); `focusRow`, when
    // 0 or more, names the row instead of the focused one.
    static void HandleDetailCellFocus(TCRReceipt* receipt, TQorGridView& grid, const std::string& bankAccountCode,
                                      int focusRow = -1);
};
