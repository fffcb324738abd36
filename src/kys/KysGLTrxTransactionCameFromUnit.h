#pragma once
// The came-from code that ledger transactions carry: which program wrote them.
#include <string>

class TKysGLTrxTransactionCameFromUnit {
public:
    TKysGLTrxTransactionCameFromUnit() = delete;
    // The executable's file name without folder and extension, trimmed and
    // lower-cased ("cr" for the cash-receipts program).
    static std::string RunningProgramCode();
};
