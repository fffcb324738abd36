#pragma once
// What the transaction-code windows need of the transaction-code combos:
// one department's codes for the copy tool, the go-to combo of the list and
// the code combo of the quick search. Kept in one place so that the windows
// do not depend on how the combos fill themselves.
#include <cstdint>
#include <string>
#include <vector>

class TIncCombo;

// The key chosen in a combo of keyed items; 0 when none, also for a typed
// text that names no row.
int32_t CrComboKey(const TIncCombo& combo);
// Keys and "code;description" items of one department's active codes, in
// code order.
void CrTranCodeKeysAndItems(int32_t departmentKey, std::vector<std::string>& keys, std::vector<std::string>& items);
// The go-to combo: the active codes of every department.
void CrSetUpGoToTranCodeCombo(TIncCombo& combo);
// The quick search's code combo: typing allowed, the codes of one department
// (0: every department).
void CrSetUpSearchTranCodeCombo(TIncCombo& combo, int32_t departmentKey);
// Codes changed: the search combo reads them again.
void CrReloadSearchTranCodeCombo(TIncCombo& combo, int32_t departmentKey);
