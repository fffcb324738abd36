/*
 * Builds a modal dialog around one combo of collection names and turns the clerk's choice into a
 * collection key. The combo is filled while the form is constructed, so the caller can preselect
 * an entry before showing it. On OK the close check refuses a blank name, and only an accepted
 * dialog lets the caller's key change.
 */
#include "SyRptColumnCollectionsFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>

#include "IncCombo.h"
#include "QorDialogs.h"
#include "QorText.h"
#include "QorWidgetDialogs.h"
#include "SYRptColumnCollectionBusinessRules.h"

TSyRPTColumnCollectionsForm::TSyRPTColumnCollectionsForm(QWidget* parent) : TKYSSecondaryForm(parent)
{
    setObjectName("SyRPTColumnCollectionsForm");
    setWindowTitle("Report Name");
    auto* grid = new QGridLayout(this);
    lblReportName = new QLabel("Report Name:", this);
    cbReportName = new TIncCombo(this);
    cbReportName->setObjectName("cbReportName");
    cbReportName->setMinimumWidth(260);
    lblReportName->setBuddy(cbReportName);
    grid->addWidget(lblReportName, 0, 0);
    grid->addWidget(cbReportName, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, 1, 0, 1, 2);
    SetButtonModalResult(btnOK, mrOk);
    SetButtonModalResult(btnCancel, mrCancel);
    SetCancelButton(btnCancel);
    SyComboConfigureColumnCollections().ApplyToCombo(cbReportName->Engine());
}

bool TSyRPTColumnCollectionsForm::CloseQuery(int modalResult)
{
    // Only OK is checked, so Cancel can leave with a blank name. Spaces alone count as blank.
    if (modalResult == mrOk && qor::TrimmedView(cbReportName->Text()).empty()) {
        ShowMsgDialog("You must enter a report name before you may continue.", TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
        return false;
    }
    return true;
}

bool ChooseColumnCollection(int& reportId)
{
    TSyRPTColumnCollectionsForm dialog;
    TIncComboEngine& combo = dialog.cbReportName->Engine();
    // Cleared first, so that -1 or a key no longer in the list opens the dialog blank.
    combo.AssignText(std::string());
    if (reportId != -1) {
        const std::string key = std::to_string(reportId);
        // Keys are held as decimal text, so reportId 12 is looked up as "12".
        for (size_t i = 0; i < combo.Keys().size(); ++i)
            if (combo.Keys()[i] == key) combo.SelectItem(static_cast<int>(i));
    }
    if (DialogPresenter().ExecModal(dialog) != mrOk) return false;
    // Stays -1 when the accepted text has no selected key behind it.
    int chosen = -1;
    if (combo.HasSelectedKey()) {
        const std::string key = combo.SelectedKey();
        char* end = nullptr;
        const long value = std::strtol(key.c_str(), &end, 10);
        // The whole key must be a number: "12" gives 12, while "12a" stops at the "a" and leaves
        // -1.
        if (!key.empty() && end && *end == '\0') chosen = static_cast<int>(value);
    }
    reportId = chosen;
    return true;
}
