/*
 * Fills fund pick lists for a bank account, either with the account's own fund or with the funds
 * assigned to it. Each fill empties the lists it was given and adds entries through bbFundsAdd,
 * inside one update bracket on the combo rows. SetUpCombo uses the same fills for a combo's items
 * and keys, while other callers may pass null for lists they do not want.
 */
#include "bbComboBBBankAccountFunds.h"

#include <algorithm>
#include <climits>

#include "BBComboBBBanks.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_StorageLookups.h"

namespace {

void bbFundsClear(TBBFundList* codesWithDescription, TIncComboItems* rows, std::vector<std::string>* keys,
                  std::vector<std::string>* fundIds)
{
    if (codesWithDescription) codesWithDescription->clear();
    if (rows) rows->Clear();
    if (keys) keys->clear();
    if (fundIds) fundIds->clear();
}

// Adds the fund to each given list where it is not present yet.
void bbFundsAdd(TBBFundList* codesWithDescription, TIncComboItems* rows, std::vector<std::string>* keys,
                const std::string& fund, const std::string& description)
{
    // The row holds both combo columns in one string, such as "10;General". Each list is checked
    // on its own: rows by the whole string, keys and descriptions by the fund code alone.
    const std::string row = fund + ";" + description;
    if (rows && rows->IndexOf(row) < 0) rows->Add(row);
    if (keys && std::find(keys->begin(), keys->end(), fund) == keys->end()) keys->push_back(fund);
    if (codesWithDescription && !FundListHas(*codesWithDescription, fund))
        codesWithDescription->push_back({fund, std::make_shared<TQorPKInfo>(description)});
}

template <class Fill>
void bbFundsUpdate(TIncComboItems* rows, Fill fill)
{
    // Each BeginUpdate needs its EndUpdate, so the bracket is closed on an exception too before it
    // travels on.
    if (rows) rows->BeginUpdate();
    try {
        fill();
    } catch (...) {
        if (rows) rows->EndUpdate();
        throw;
    }
    if (rows) rows->EndUpdate();
}

}  // namespace

void FillOwnFundItem(TBBFundList* codesWithDescription, TIncComboItems* rows, std::vector<std::string>* keys,
                     std::string_view bankAccountCode)
{
    bbFundsUpdate(rows, [&] {
        // Cleared before the lookup, so an unknown account leaves the lists empty instead of
        // showing the previous account's fund.
        bbFundsClear(codesWithDescription, rows, keys, nullptr);
        if (const TBBBankAccount* account = TBBBankAccount::LookUpCode(bankAccountCode))
            bbFundsAdd(codesWithDescription, rows, keys, account->FundCode(), FundDescription(account->FundCode()));
    });
}

void FillBankAccountFundItems(TBBFundList* codesWithDescription, TIncComboItems* rows, std::vector<std::string>* keys,
                              std::vector<std::string>* fundIds, std::string_view bankAccountCode, bool includeOwnFund)
{
    bbFundsUpdate(rows, [&] {
        bbFundsClear(codesWithDescription, rows, keys, fundIds);
        // Looked up by code alone, as the bank account is.
        auto reader = KYDao::SuiteStorage().EnumerateBbBankAccountFundsFirstPage(
            INT32_MAX, " Bank_Account_Code = " + kydao::textLiteral(bankAccountCode), " Fund_Code");
        // The page size of INT32_MAX puts the whole result on the first page, so this loop needs
        // no further pages.
        while (reader->NextRow()) {
            const TCustomBbBankAccountFund* row = reader->Current();
            bbFundsAdd(codesWithDescription, rows, keys, row->FundCode(), FundDescription(row->FundCode()));
            // This is the id of the assignment row, not the fund code, and its list is checked for
            // duplicates separately.
            const std::string id = std::to_string(row->BankAccountFundId());
            if (fundIds && std::find(fundIds->begin(), fundIds->end(), id) == fundIds->end()) fundIds->push_back(id);
        }
        // Releases the reader before the account lookup instead of holding it to the end of the
        // fill.
        reader.reset();
        if (!includeOwnFund) return;
        const TBBBankAccount* account = TBBBankAccount::LookUpCode(bankAccountCode);
        // The own fund comes last, and not at all if either agency fund test holds. It adds no
        // entry to fundIds: two assigned funds plus a different own fund give three keys but two
        // ids.
        if (account && !account->IsAgencyFund() && !TBBBankAccount::PayrollAllowsAgencyFund(bankAccountCode))
            bbFundsAdd(codesWithDescription, rows, keys, account->FundCode(), FundDescription(account->FundCode()));
    });
}

void TBBComboConfigureBankAccountFunds::SetUpCombo(TIncCombo& combo, std::string_view bankAccountCode,
                                                   bool includeOwnFund, bool listFunds)
{
    ApplyToCombo(combo.Engine());
    BBPickListComboSetUp(combo, "Fund Code;Description", "20;40", true);
    combo.Engine().ReplaceItems([&] {
        // includeOwnFund matters only when the funds are listed; the other branch offers the own
        // fund regardless.
        if (listFunds)
            FillBankAccountFundItems(nullptr, &combo.Items(), &combo.Keys(), nullptr, bankAccountCode, includeOwnFund);
        else
            FillOwnFundItem(nullptr, &combo.Items(), &combo.Keys(), bankAccountCode);
    });
    BBPickListComboFinish(combo);
}

TBBComboConfigureBankAccountFunds& BBBankAccountFundsConfigure()
{
    // Created on the first call and shared by all callers from then on.
    static TBBComboConfigureBankAccountFunds object;
    return object;
}
