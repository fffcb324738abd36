#pragma once
// "New Summary Code": the summary-code fields, OK and Cancel. OK checks the
// typed values (and the summary-code rules on a code built from them) and
// inserts the code in a transaction of its own; a refusal keeps the dialog
// open with its message.
#include <memory>

#include "CRComboSummaryCodes.h"
#include "KYSChildFrm.h"

namespace Ui {
class CRMTWToolSummaryCodeAddForm;
}
class QPushButton;
class TCRMTWToolSummaryCodeFrame;

class TCRMTWToolSummaryCodeAddForm : public TKYSSecondaryForm {
public:
    explicit TCRMTWToolSummaryCodeAddForm(QWidget* parent = nullptr);
    ~TCRMTWToolSummaryCodeAddForm() override;

    void LoadOptions(const TCRSummaryCodeOptions& options);
    // The checks of OK; raises EQorSimpleOrDetailException with every message.
    void CheckValues() const;
    // Checks, runs the summary-code rules and inserts; false (with the
    // message shown) keeps the dialog open.
    bool SaveNewCode();
    void accept() override;

    TCRSummaryCodeOptions Options;
    TCRMTWToolSummaryCodeFrame* frameSummaryCode;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::CRMTWToolSummaryCodeAddForm> ui_;
    int32_t departmentKey_ = 0;
};
