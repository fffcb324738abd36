#pragma once
// The filter of the users and rights report: the range of user codes and
// whether to print the rights per application and the group breakdown.
#include <memory>

#include "QorSecondaryFrm.h"
#include "StringList.h"

namespace Ui {
class QorUserReportFilterForm;
}
class QComboBox;
class QPushButton;
class TTestQorCheckBox;

namespace qor::reports {

class TQorUserReportFilterForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorUserReportFilterForm(QWidget* parent = nullptr);
    ~TQorUserReportFilterForm() override;

    // Both combos offer the user codes.
    void SetUserCodes(const qor::StringList& userCodes);

    QComboBox* cbBeginUser() const;
    QComboBox* cbEndUser() const;
    TTestQorCheckBox* ckbPrintDetails() const;
    TTestQorCheckBox* ckbPrintGroupBreakdown() const;
    QPushButton* btnOK() const;
    QPushButton* btnCancel() const;

private:
    std::unique_ptr<Ui::QorUserReportFilterForm> ui_;
};

}  // namespace qor::reports
