#pragma once
// The suite's report selection window: ".rtm" templates, "\" between the
// parts of a tree path, no New or Help, standard templates shown only for
// the ledger flavours their caption names, the master lists relabelled for
// the ledger program, and no changes to reports without the right to edit
// them.
#include "QorReportSelectionFrm.h"

class TKYSReportSelectionForm : public TQorAppReportControlForm {
    Q_OBJECT

public:
    explicit TKYSReportSelectionForm(QWidget* parent = nullptr);
    ~TKYSReportSelectionForm() override;

    bool CanEditReports = false;
    // Sets CanEditReports and runs the update-UI action.
    void AllowReportEditing(bool value);

    bool AcceptTemplate(const std::string& path, std::string& caption) override;

protected:
    void FormCreate() override;
    void FormUpdateUIActionExecute() override;
    TQorReportTreeMode ReadTreeMode() override { return TQorReportTreeMode::ScanRtmFiles; }
    std::string ReadDelimiter() override { return "\\"; }
    void RelabelMasterList(std::string& caption) override;
    // The LEDGER_FLAVOR of the organisation's GL_CHT_OPTIONS row (the
    // storage's loaded row, else the first one read); false without a row.
    virtual bool OrganisationLedgerFlavor(std::string& flavor) const;
    // The program's application code ("CR", "GL", ...).
    virtual std::string ApplicationCode() const;

private:
    void ApplyReportRights();
};
