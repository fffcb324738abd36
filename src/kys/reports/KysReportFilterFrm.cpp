#include "KysReportFilterFrm.h"

TKysReportFilterForm::TKysReportFilterForm(QWidget* parent) : TKYSSecondaryForm(parent)
{
    setObjectName(QStringLiteral("KysReportFilterForm"));
    setWindowTitle(QStringLiteral("KysReportFilterForm"));
    resize(416, 204);
}
