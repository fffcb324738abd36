#pragma once
// The cash-receipts report selection dialog: the standard folder below the
// reports root and the program's custom folder; editing a report opens the
// designer through the dispatcher; only a user holding "cr_edit_reports"
// changes reports.
#include "KYSReportSelectionFrm.h"

class TCRReportSelectionForm : public TKYSReportSelectionForm {
    Q_OBJECT

public:
    explicit TCRReportSelectionForm(QWidget* parent = nullptr);

    void EditCustomReport() override;
    bool AcceptTemplate(const std::string& path, std::string& caption) override;

protected:
    void FormCreate() override;
    void AssignReportFolders() override;
};

// Shows the selection dialog opened at defaultNodeName; true and the chosen
// template file when the user pressed OK. The dialog is freed in every case.
bool ChooseReport(const std::string& defaultNodeName, bool openDefault, std::string& templateFile);
