#pragma once
// The DOS conversion's transaction codes (with their up to six distribution
// lines) and quick codes (with their one transaction code). Both codes
// belong to a department: they are mapped under department and code, and a
// DOS code that repeats an earlier one of its department is dropped with a
// warning instead of taking the earlier code's lines.
#include <string>
#include <unordered_set>

#include "CRImportQorDosDataUnit.h"

class TCRTransactionCodeDetail;

inline constexpr const char* kDosTranCodePrefix = " for DOS Department/Transaction Code: ";
inline constexpr const char* kDosQuickCodePrefix = " for DOS Department/Quick Code: ";
inline constexpr const char* kDosLdgrSumCodeNotFound =
    "DOS Ldgr SumCode:'%1' not found while importing TranCodeDetails ";
inline constexpr const char* kDosNoTranCodeDetails =
    "Transaction Code Details not found for Transaction Code:'%1'. Setting to Inactive.";
inline constexpr const char* kDosCalcTypeNoneChanged =
    "Transaction Code:'%1'. was set to a calculation type of none, but had more than one entry.  Code has been "
    "changed to window calculation type.";
inline constexpr const char* kDosMasterRecordNotFound = "Master record not found";
inline constexpr const char* kDosTranCodeNotFound = "Tran Code not found";
inline constexpr const char* kDosTranCodeRepeated = "Repeated transaction code not converted";
inline constexpr const char* kDosQuickCodeRepeated = "Repeated quick code description not converted";

class TCRImportQorDosDataTranCodesExec : public TCRImportQorDosData {
public:
    using TCRImportQorDosData::TCRImportQorDosData;
    void Run() override;

    // The cycle of the summary code of the code's first ledger summary code; blank when none.
    std::string CycleCodeForTranCode(const TDosCRTranCode& code) const;
    // Every transaction code of the database without lines, except window
    // codes, becomes inactive (each with a warning).
    void DeactivateEmptyTranCodes();
    // A code of calculation type none with more than one line becomes a window code.
    void FixCalcTypeNone();

private:
    void FillTranCode(const TDosCRTranCode& dos, int32_t key);
    // False when group n (0..5) has no ledger summary code.
    bool FillTranCodeDetail(const TDosCRTranCode& dos, TCRTransactionCodeDetail& line, int n);
    // DOS codes dropped as repeats or failed: their lines are not converted.
    std::unordered_set<const TDosCRTranCode*> skipLines_;
    TCodeMapper codes_;
};

class TCRImportQorDosDataQuickCodesExec : public TCRImportQorDosData {
public:
    using TCRImportQorDosData::TCRImportQorDosData;
    void Run() override;

private:
    TCodeMapper descriptions_;
};
