#pragma once
// The reason-code combos: the active reason codes of one type (bank credits
// or bank debits) or of both, by upper-case name. The configurator with
// "<Add New>" puts it first and adds a typed name through the New Reason
// Code dialog, with the combo's type chosen; the other only picks.
#include <memory>
#include <string>
#include <vector>

#include "CrTypes.h"
#include "KysComboConfigure.h"
#include "QorComboList.h"

class TIncCombo;

class TCrComboValidateReasonCodes : public TQorComboValidate {
public:
    std::string ErrorText() override;
    // Also a code of the working collection with exactly this name.
    bool IsValueCached(TIncComboEngine& combo, const std::string& text) override;
};

class TCrComboAddReasonCodes : public TQorComboAdd {
public:
    // Asks, runs the New Reason Code dialog with the combo's type and adds
    // the new code to the combo, selected.
    bool CreateRecord(TIncComboEngine& combo, const std::string& text, int& newId) override;
    bool ExistsInDatabase(TIncComboEngine& combo, const std::string& text) override;
};

// The active codes with a key above 0 by upper-case name, of the type code
// ("bc", "bd") or of both when it is empty.
void FillReasonCodeLists(const std::string& typeCode, std::vector<std::string>& names, std::vector<std::string>& keys);

class TCrComboConfigureReasonCodes : public TKysComboConfigure {
public:
    explicit TCrComboConfigureReasonCodes(bool addNew);
    ~TCrComboConfigureReasonCodes() override;
    bool AddNew() const { return addNew_; }
    // The combo's "Tag" becomes 1 for bank credits, 2 for bank debits.
    void SetUpComboForType(TIncCombo& combo, TCrAdjustmentType type);
    // Both kinds; "Tag" 0.
    void SetUpComboAllTypes(TIncCombo& combo);

private:
    void setUp(TIncCombo& combo, int tag, const std::string& typeCode);

    bool addNew_;
    std::unique_ptr<TCrComboValidateReasonCodes> validate_;
    std::unique_ptr<TCrComboAddReasonCodes> add_;
};

// The type tag of a reason-code combo: 1 bank credit, 2 bank debit, else 0.
int CrReasonComboTag(const TIncCombo& combo);

// With "<Add New>" (cash adjustments) and without (report filters).
TCrComboConfigureReasonCodes& CrReasonCodesConfigure();
TCrComboConfigureReasonCodes& CrReasonCodesNoAddConfigure();
