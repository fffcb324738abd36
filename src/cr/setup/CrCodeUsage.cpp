#include "CrCodeUsage.h"

#include <vector>

#include "KYDao_DomainValidates.h"
#include "KysCodeUsage.h"

namespace {

struct TCrCodeUse {
    TCRCodeTable Table;
    const char* What;
    struct Reference {
        const char* Users;
        const char* Table;
        const char* Column;
    };
    std::vector<Reference> References;
};

// Rows a code owns (the details of a transaction code or of a quick code)
// are not listed: they go with it. Nothing stored names a reason code (a
// bank adjustment keeps only its name, in the ledger text) or a quick code
// (a receipt keeps the lines the quick code gave it).
const TCrCodeUse crCodeUses[] = {
    {TCRCodeTable::ctTransactionCodes,
     "transaction code",
     {{"receipts", "CR_RECEIPT_DETAILS", "CR_TRANSACTION_CODE_ID"},
      {"quick codes", "CR_QUICK_CODE_DETAILS", "CR_TRANSACTION_CODE_ID"}}},
    {TCRCodeTable::ctPaymentTypes, "payment method", {{"receipts", "CR_RECEIPTS", "CR_PAYMENT_TYPE_ID"}}},
    {TCRCodeTable::ctDepartments,
     "department",
     {{"receipts", "CR_RECEIPTS", "CR_DEPT_ID"},
      {"deposits", "CR_DEPOSITS", "CR_DEPT_ID"},
      {"transaction codes", "CR_TRANSACTION_CODES", "CR_DEPT_ID"},
      {"quick codes", "CR_QUICK_CODES", "CR_DEPT_ID"},
      {"summary codes", "CR_SUMMARY_CODES", "CR_DEPT_ID"}}},
    {TCRCodeTable::ctSummaryCodes,
     "summary code",
     {{"receipts", "CR_RECEIPT_DETAIL_DISTS", "CR_SUMMARY_ID"},
      {"transaction codes", "CR_TRANSACTION_CODE_DETAILS", "CR_SUMMARY_ID"}}},
    {TCRCodeTable::ctReportingCats,
     "reporting category",
     {{"receipts", "CR_RECEIPT_DETAIL_DISTS", "CR_REPORTING_CAT_ID"},
      {"transaction codes", "CR_TRANSACTION_CODE_DETAILS", "CR_REPORTING_CAT_ID"}}},
};

}  // namespace

void CrRefuseDeleteOfUsedCode(TCRCodeTable table, int32_t key)
{
    for (const TCrCodeUse& use : crCodeUses) {
        if (use.Table != table) continue;
        std::vector<TKysCodeReference> references;
        for (const TCrCodeUse::Reference& r : use.References)
            references.push_back({r.Users, r.Table, std::string(r.Column) + " = " + kydao::integerLiteral(key)});
        KysRefuseDeleteWhenUsed(use.What, references);
    }
}
