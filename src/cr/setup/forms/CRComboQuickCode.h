#pragma once
// The quick-code combos (the receipt's quick-code combo, the begin and end
// combos of the quick-code report filter): every active quick code of the
// department while it has fewer than 100, else a type-ahead of at most 100
// whose upper-case description begins with the first three typed letters.
#include <cstdint>
#include <string>
#include <vector>

#include "KysComboConfigure.h"
#include "QorComboList.h"

class TIncCombo;

// Descriptions and keys (either may be null) of the active quick codes of
// the department (0: all), by upper-case description.
void LoadQuickCodeList(int32_t departmentKey, std::vector<std::string>* items, std::vector<std::string>* keys);

class TCrComboListQuickCodes : public TQorComboList {
public:
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    std::string TextOfKey(int key) override;
    static std::string Condition(const std::string& typed, int32_t departmentKey);
};

class TCrComboConfigureQuickCodes : public TKysComboConfigure {
public:
    TCrComboConfigureQuickCodes() : TKysComboConfigure("cr_quick_codes") {}
    void SetUpCombo(TIncCombo& combo, int32_t departmentKey);
    void RecountRecords() override;
    std::string CountSql() const;
    int32_t DepartmentKey() const { return departmentKey_; }

private:
    int32_t departmentKey_ = 0;
};

TCrComboConfigureQuickCodes& CrQuickCodesConfigure();
TCrComboListQuickCodes& CrQuickCodesList();
