/*
 * Builds a small modal dialog in code and runs it for a caller that passes a notation and two
 * choices by reference. The runner loads the three values into the controls, shows the dialog and
 * reads the controls back into the same variables. The conversions between ANSI strings and Qt
 * text happen there, on the way in and out.
 */
#include "KYSDetailTotalReportOptionsFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorWidgetDialogs.h"

TKYSDetailTotalReportOptionsForm::TKYSDetailTotalReportOptionsForm(QWidget* parent) : TKYSSecondaryForm(parent)
{
    setObjectName("KYSDetailTotalReportOptionsForm");
    setWindowTitle("Report Options");
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel("If you would like to add a notation to this report, please enter it now.", this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    edtNotation = new QLineEdit(this);
    edtNotation->setObjectName("edtNotation");
    layout->addWidget(edtNotation);
    auto* choices = new QHBoxLayout;
    // Both radio buttons have the form as parent, so Qt makes them exclude each other.
    rbDetail = new QRadioButton("Detail", this);
    rbDetail->setObjectName("rbDetail");
    rbTotals = new QRadioButton("Totals", this);
    rbTotals->setObjectName("rbTotals");
    choices->addWidget(rbDetail);
    choices->addWidget(rbTotals);
    choices->addStretch();
    layout->addLayout(choices);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    SetButtonModalResult(btnOK, mrOk);
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());
}

void RunDetailTotalOptionsDialog(std::string& notation, bool& detail, bool& totals)
{
    TKYSDetailTotalReportOptionsForm dialog;
    dialog.edtNotation->setText(qor::ansiToQString(notation));
    if (!detail && !totals) detail = true;
    dialog.rbDetail->setChecked(detail);
    // Detail wins when both choices come in on: true and true check Detail alone, and unless the
    // user changes it the caller gets back true and false.
    dialog.rbTotals->setChecked(totals && !detail);
    DialogPresenter().ExecModal(dialog);
    notation = qor::qStringToAnsi(dialog.edtNotation->text());
    detail = dialog.rbDetail->isChecked();
    totals = dialog.rbTotals->isChecked();
}
