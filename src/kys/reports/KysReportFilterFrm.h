#pragma once
// The base of the report filter forms: a small dialog of the suite.
#include "KYSChildFrm.h"

class TKysReportFilterForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TKysReportFilterForm(QWidget* parent = nullptr);
};
