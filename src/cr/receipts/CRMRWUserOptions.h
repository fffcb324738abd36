#pragma once
// The receipt and transaction dates a new receipt starts with: the dates of
// the user's last saved receipt, kept in the user option file (section
// "Receipts") and bent by the cash-receipts default-date option ("Last":
// never earlier than the server's today; "Today"; "First time Blank": as
// stored, blank until a receipt was saved).
#include "QorDateTime.h"

class TCRMRWUserOptions {
public:
    TCRMRWUserOptions() = delete;

    static qor::DateTime PaymentDate();
    static qor::DateTime TransactionDate();
    // Written by the receipt rules after every save.
    static void SetPaymentDate(qor::DateTime date);
    static void SetTransactionDate(qor::DateTime date);
    // Run when the receipts window opens: "First time Blank" blanks both
    // dates, "Today" stores today in both, "Last" leaves them.
    static void ResetDates();
};

// New receipts start on the clerk's remembered dates, and each save remembers
// its dates for the next one.
void UseRememberedReceiptDates();
