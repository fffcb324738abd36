#pragma once
// DOS ledger account numbers ("100-200-300.010", "100200300") turned into
// the parts and the ledger account text of this system.
#include <string>
#include <string_view>

struct TDosAccountParts {
    std::string Fund;
    std::string Activity;
    std::string Account;
    std::string SubAccount;
};

class TCRDosImporterUtils {
public:
    TCRDosImporterUtils() = delete;
    // Raises when the "." is not right after the nine main-account characters.
    static TDosAccountParts ParseDosAccount(std::string_view accountText);
    static std::string ToLedgerAccount(std::string_view accountText);
};
