#pragma once
// The small dialog that chooses a column collection by its report name.
#include "KYSChildFrm.h"

class QLabel;
class QPushButton;
class TIncCombo;

class TSyRPTColumnCollectionsForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TSyRPTColumnCollectionsForm(QWidget* parent = nullptr);

    QLabel* lblReportName;
    TIncCombo* cbReportName;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // OK needs a report name.
    bool CloseQuery(int modalResult) override;
};

// Asks for a collection, showing the one of reportId (-1: none). On OK the
// chosen key (-1 when it is no number) goes into reportId and the answer is
// true; otherwise reportId is left alone.
bool ChooseColumnCollection(int& reportId);
