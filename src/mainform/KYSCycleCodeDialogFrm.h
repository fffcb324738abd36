#pragma once
// Asks for the fiscal-year cycle to use when the funds use more than one:
// the cycles the funds name, by description, in the incremental combo.
#include <memory>
#include <string>

#include "KYSChildFrm.h"

namespace Ui {
class KYSCycleCodeDialogForm;
}
class TIncCombo;

class TKYSCycleCodeDialogForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TKYSCycleCodeDialogForm(QWidget* parent = nullptr);
    ~TKYSCycleCodeDialogForm() override;

    // Fills the combo from the funds' cycle codes (read through the suite
    // storage): each code once, in fund order, shown by its cycle's
    // description; CycleCount counts them.
    void LoadCycleCodes();
    int CycleCount = 0;
    TIncCombo* cbCycleCode() const;

protected:
    bool CloseQuery(int modalResult) override;

private:
    std::unique_ptr<Ui::KYSCycleCodeDialogForm> ui_;
};

// The cycle to use: with no cycle code or only one among the funds answers
// mrOk at once (cycleCode the one code, or empty); otherwise asks and
// answers mrOk with the chosen code, or mrCancel with none when the dialog
// was left without a choice.
int AskFiscalYearCycle(std::string& cycleCode);
