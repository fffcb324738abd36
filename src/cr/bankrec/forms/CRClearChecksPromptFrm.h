#pragma once
// The question asked before the first reconciliation of a bank account when
// its bank book holds old open checks: clear them (60 or 90 days old), stop
// the reconciliation, or leave them outstanding.
#include <memory>
#include <string>

#include "KYSChildFrm.h"

namespace Ui {
class CRClearChecksPromptForm;
}
class QLabel;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TCRClearChecksPromptForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TCRClearChecksPromptForm(QWidget* parent = nullptr);
    ~TCRClearChecksPromptForm() override;

    QLabel* lblWarning() const;
    QPushButton* btnYes() const;
    QPushButton* btnNo() const;
    QPushButton* Button1() const;
    QGroupBox* rgClearChecks() const;
    QRadioButton* rb60Days() const;
    QRadioButton* rb90Days() const;
    // 0 for "60 Days Old", 1 for "90 Days Old".
    int ClearChecksIndex() const;

private:
    std::unique_ptr<Ui::CRClearChecksPromptForm> ui_;
};
