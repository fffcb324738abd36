/*
 * Fills combos and plain lists with transaction codes through one query, so both get the same rows
 * in the same order. Keys, codes and descriptions travel as three parallel lists matched by index.
 * A row's key is its id as text, which CrComboKey turns back into a number.
 */
#include "CRTranCodeComboLink.h"

#include <climits>

#include "CRComboCodeTables.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Models.h"

namespace {

void tranCodeLinkRead(int32_t departmentKey, std::vector<std::string>& keys, std::vector<std::string>& codes,
                      std::vector<std::string>& descriptions)
{
    std::string where = "CR_TRANSACTION_CODE_ID > 0 and ACTIVE_YN = 'y'";
    // Department 0 adds no filter: the list then holds the active codes of all departments.
    if (departmentKey != 0) where += " and CR_DEPT_ID = " + kydao::integerLiteral(departmentKey);
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // INT32_MAX as the page size lets the first page hold the whole result; a null result adds
    // nothing to the lists.
    TCrTransactionCodes* rows = storage.FetchCrTransactionCodesFirstPage(INT32_MAX, where, "TRANS_CODE_UPPER");
    for (int i = 0; rows && i < rows->Count(); ++i) {
        keys.push_back(std::to_string(rows->ModelAt(i)->CrTransactionCodeId()));
        codes.push_back(rows->ModelAt(i)->TransCode());
        descriptions.push_back(rows->ModelAt(i)->TransDescr());
    }
}

void tranCodeLinkFill(TIncCombo& combo, int32_t departmentKey)
{
    std::vector<std::string> keys, codes, descriptions;
    tranCodeLinkRead(departmentKey, keys, codes, descriptions);
    // Cleared only after the read, so a read that throws leaves the old items in place.
    combo.ClearItemsAndKeys();
    for (size_t i = 0; i < keys.size(); ++i) combo.AddItemWithKey(CrComboCodeRow(codes[i], descriptions[i]), keys[i]);
}

}  // namespace

int32_t CrComboKey(const TIncCombo& combo)
{
    const std::string key = combo.SelectedKey();
    // An empty key gives 0; a key that does not begin with a number makes std::stol throw.
    return key.empty() ? 0 : static_cast<int32_t>(std::stol(key));
}

void CrTranCodeKeysAndItems(int32_t departmentKey, std::vector<std::string>& keys, std::vector<std::string>& items)
{
    keys.clear();
    items.clear();
    std::vector<std::string> codes, descriptions;
    tranCodeLinkRead(departmentKey, keys, codes, descriptions);
    for (size_t i = 0; i < codes.size(); ++i) items.push_back(codes[i] + ";" + descriptions[i]);
}

void CrSetUpGoToTranCodeCombo(TIncCombo& combo)
{
    tranCodeLinkFill(combo, 0);
}

void CrSetUpSearchTranCodeCombo(TIncCombo& combo, int32_t departmentKey)
{
    tranCodeLinkFill(combo, departmentKey);
}

void CrReloadSearchTranCodeCombo(TIncCombo& combo, int32_t departmentKey)
{
    tranCodeLinkFill(combo, departmentKey);
}
