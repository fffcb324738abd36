#pragma once
// The last data step of the DOS conversion: every DOS receipt in the chosen
// date range becomes a receipt with its detail lines and check rows, one
// receipt (with a new cash-drawer payment type, when it needs one) per apply
// of the suite storage. The DOS stamp is kept: the step writes it over the
// storage's own stamp in the apply's transaction, so no trigger or other
// user of the database is touched.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CRImportQorDosDataUnit.h"
#include "Money.h"

class TCRReceipt;

inline constexpr const char* kDosReceiptPrefix = " for DOS Department/Receipt Number: ";
inline constexpr const char* kDosReceiptNoDetails = "Receipt has no detail records, cannot convert ";
inline constexpr const char* kDosReceiptExtraComments = "Extra comments for receipt, added to first line ";

class TCRImportQorDosDataReceiptsExec : public TCRImportQorDosData {
public:
    using TCRImportQorDosData::TCRImportQorDosData;
    void Run() override;

    // Day numbers; 0 is no limit.
    double ReceiptDateFrom = 0;
    double ReceiptDateTo = 0;
    // Called once the receipts are saved: the ledger preview of the imported
    // receipts is refreshed there (the program hands in the refresh).
    std::function<void()> OnReceiptsConverted;

    struct CityStateZip {
        std::string City, State, Zip;
    };
    static CityStateZip SplitCityStateZip(std::string_view text);
    static std::string MemoLineText(const TDosCRReceiptTran& row);
    // A decimal integer, or the default for anything else.
    static int32_t DosInt(std::string_view text, int32_t fallback);
    // The date of a DOS date text (normalised first when it is a date); 0
    // when it is none.
    static double DosDate(std::string_view text);

    void FillReceipt(const TDosCRReceipt& dos, TCRReceipt& receipt);
    // False when no DOS detail row belongs to the receipt.
    bool FillReceiptDetails(const TDosCRReceipt& dos, TCRReceipt& receipt);
    int32_t PaymentTypeForDrawer(std::string_view cashDrawer);
    void AddCheckRow(std::string_view checkNumber, TCRReceipt& receipt, qor::Money amount);

private:
    // The DOS detail rows of each receipt (prefix and number), in file order.
    void indexDetails();
    std::string MemoForCode(std::string_view code) const;
    std::string cycleOfCode(int32_t key);

    std::unordered_map<std::string, std::vector<const TDosCRReceiptTran*>> details_;
    // The code=memo lines of the receipt in hand, sorted without case.
    std::vector<std::pair<std::string, std::string>> memos_;
    std::unordered_map<int32_t, std::string> cycles_;
    // The receipt in hand and the DOS stamp the apply writes for it.
    int32_t stampReceipt_ = 0;
    double stamp_ = 0;
};
