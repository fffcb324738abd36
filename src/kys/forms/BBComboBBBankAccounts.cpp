/*
 * Collects the codes of active bank accounts and offers them in combos and grid columns. Both
 * public fill functions hand a row source to one shared routine, which filters the accounts and
 * writes to whichever outputs the caller passed. The rows come either from the storage's working
 * rows or from a query, and the setup methods then put the codes into an incremental combo or a
 * grid pick list.
 */
#include "BBComboBBBankAccounts.h"

#include "BBComboBBBanks.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"
#include "KysGridComboColumn.h"

namespace {

// Each output may be null and is then skipped. Those given are cleared first and grow together, so
// the same index means the same account in all of them.
template <class Rows>
void bbAccountsFill(TIncComboItems* codes, std::vector<std::string>* bankKeys,
                    std::vector<TBBCodeWithBank>* codesWithBank, Rows rows)
{
    if (bankKeys) bankKeys->clear();
    if (codesWithBank) codesWithBank->clear();
    if (codes) {
        codes->BeginUpdate();
        codes->Clear();
    }
    auto add = [&](const TCustomBbBankAccount& a) {
        // Inactive accounts ("n", also "Y" or anything but "y") are never offered.
        if (a.ActiveYn() != "y") return;
        if (codes) codes->Add(a.BankAccountCode());
        if (bankKeys) bankKeys->push_back(std::to_string(a.BankId()));
        if (codesWithBank) codesWithBank->push_back({a.BankAccountCode(), a.BankId()});
    };
    try {
        rows(add);
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the failing path too, or the list would stay in its
        // updating state; the error then goes on to the caller.
        if (codes) codes->EndUpdate();
        throw;
    }
    if (codes) codes->EndUpdate();
}

}  // namespace

void FillBankAccountItems(TIncComboItems* codes, std::vector<std::string>* bankKeys,
                          std::vector<TBBCodeWithBank>* codesWithBank, bool useLoaded)
{
    bbAccountsFill(codes, bankKeys, codesWithBank, [&](auto add) {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        if (useLoaded) {
            TBbBankAccounts& loaded = storage.BbBankAccountsWorking();
            // Loaded accounts come in collection order and without the bank key condition, whereas
            // the query sorts by code and takes only keys above 0.
            for (int i = 0; i < loaded.Count(); ++i) add(*loaded.ModelAt(i));
            return;
        }
        auto reader =
            storage.EnumerateBbBankAccountsBySql("from bb_bank_accounts where Bank_ID > 0 Order By Bank_Account_Code");
        while (reader->NextRow()) add(*reader->Current());
    });
}

void FillBankAccountsOfBank(TIncComboItems* codes, std::vector<std::string>* bankKeys, int64_t bankId)
{
    bbAccountsFill(codes, bankKeys, nullptr, [&](auto add) {
        auto reader = KYDao::SuiteStorage().EnumerateBbBankAccountsBySql(
            "from bb_bank_accounts where Bank_ID = " + kydao::integerLiteral(bankId) + " Order By Bank_Account_Code");
        while (reader->NextRow()) add(*reader->Current());
    });
}

void TPrComboConfigureBankAccounts::SetUpCombo(TIncCombo& combo, bool useLoaded)
{
    ApplyToCombo(combo.Engine());
    BBPickListComboSetUp(combo, "Bank Account Code", "40", false);
    combo.Engine().ReplaceItems([&] {
        FillBankAccountItems(&combo.Items(), nullptr, nullptr, useLoaded);
        // The keys here are the codes themselves, copied after the fill so that both lists match.
        combo.Keys() = combo.Items().Texts();
    });
    BBPickListComboFinish(combo);
}

void TPrComboConfigureBankAccounts::SetUpGridColumnForBank(TQorGridView& view, int column, int64_t bankId)
{
    ForgetRecordCount();
    TIncComboItems codes;
    FillBankAccountsOfBank(&codes, nullptr, bankId);
    BBSetUpPickListColumn(view, column, codes.Texts());
}

TPrComboConfigureBankAccounts& BBBankAccountsConfigure()
{
    static TPrComboConfigureBankAccounts object;
    return object;
}
