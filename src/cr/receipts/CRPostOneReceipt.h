#pragma once
// Posting one receipt to the general ledger when it is saved (posting option
// "r"): one transaction for the receipt, dated by its payment date and
// referenced by its number, balanced by fund, as pending rows of the save's
// unit of work. The caller applies. A receipt of zero without lines posts
// nothing and is stored as it is.
class TCRReceipt;

class TCRPostOneReceipt {
public:
    // Raises EGlOutOfBalance when the receipt's lines do not balance within
    // each fund; the caller cancels then.
    void PostToLedger(TCRReceipt& receipt);
    // What a receipt's save posts: the receipt, when the ledger is posted
    // per receipt and the receipt is no summary receipt; else nothing.
    static void PostWhenSaved(TCRReceipt& receipt);
    void Run(TCRReceipt& receipt) { PostToLedger(receipt); }
    // The name the receipt side uses.
    void Execute(TCRReceipt& receipt) { PostToLedger(receipt); }
};
