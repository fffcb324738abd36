#pragma once
// "Report Options": a notation for the report and whether it prints its
// detail or only totals. Asked by the report-language procedure
// ReportDetailTotalOptions.
#include <string>

#include "KYSChildFrm.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TKYSDetailTotalReportOptionsForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TKYSDetailTotalReportOptionsForm(QWidget* parent = nullptr);

    QLineEdit* edtNotation;
    QRadioButton* rbDetail;
    QRadioButton* rbTotals;
    QPushButton* btnOK;
};

// Shows the dialog with the three values; whatever closes it, they become
// the dialog's state (with neither choice on, "Detail" is chosen).
void RunDetailTotalOptionsDialog(std::string& notation, bool& detail, bool& totals);
