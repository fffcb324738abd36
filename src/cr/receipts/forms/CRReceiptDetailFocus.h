#pragma once
// The focus rules of a receipt-line grid, shared by the receipt editor and
// the returned-item page: entering the Amount cell of a line whose code is
// typed in the transaction window opens the window (OK sets the line's
// distributions and amount), and a cell the line's code does not use is
// passed over, backwards under Shift.
#include <functional>
#include <string>

#include "Money.h"

class TCRReceipt;
class TCrReceiptDetailEntry;
class TQorGridView;

class TCrReceiptDetailFocus {
public:
    TCrReceiptDetailFocus() = delete;
    // The Transaction Window over one line, modal: true on OK, with the
    // typed distributions saved into the line and their total in `total`.
    using TransactionWindowRunner =
        std::function<bool(TCRReceipt& receipt, TCrReceiptDetailEntry& line, bool readOnly, qor::Money& total)>;

    // Runs when the focused cell of the grid changes. The grid's rows are
    // the receipt's lines (TCrReceiptDetailEntry items); `focusRow`, when
    // 0 or more, names the row instead of the focused one. Without a
    // runner the real Transaction Window opens; `backtab` passes cells
    // over backwards as Shift does.
    static void HandleDetailCellFocus(TCRReceipt* receipt, TQorGridView& grid, const std::string& bankAccountCode,
                                      int focusRow = -1, const TransactionWindowRunner& runner = {},
                                      bool backtab = false);
    // The real window: read-only for a read-only receipt.
    static bool RunTransactionWindow(TCRReceipt& receipt, TCrReceiptDetailEntry& line,
                                     const std::string& bankAccountCode, bool readOnly, qor::Money& total);
};
