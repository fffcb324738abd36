// Feeds arbitrary text as a DOS ledger account number: it splits into fund,
// activity and account of three characters each and a sub-account of at
// most three, or fails with the splitter's own error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CRDosImporterUtils.h"
#include "FuzzScratch.h"
#include "KYAccountUtils.h"
#include "QorExceptions.h"
#include "QorText.h"

using fuzzscratch::require;

// The ledger text is the chart layer's; only the split is fuzzed here.
std::string TKYAccountUtils::AccountText(std::string_view fund, std::string_view activity, std::string_view account,
                                         std::string_view subAccount)
{
    return std::string(fund) + "-" + std::string(activity) + "-" + std::string(account) + "." + std::string(subAccount);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const TDosAccountParts p = TCRDosImporterUtils::ParseDosAccount(text);
        if (qor::TrimmedView(text).empty()) {
            require(p.Fund.empty() && p.Activity.empty() && p.Account.empty() && p.SubAccount.empty());
        } else {
            require(p.Fund.size() == 3 && p.Activity.size() == 3 && p.Account.size() == 3);
            require(p.SubAccount.size() <= 3);
        }
        (void)TCRDosImporterUtils::ToLedgerAccount(text);
    } catch (const qor::Exception& e) {
        require(fuzzscratch::documentedRefusal<qor::Exception>(e, {"ParseDosAccount: Account \""}));
    }
    return 0;
}
