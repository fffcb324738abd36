#pragma once
// The preferences panel of the report e-mail (SMTP) settings. It is offered
// when the application options allow it ("Reports", "ShowEmailPrefForm",
// true by default), a user is logged in, and the main window's rights
// refresh set the panel's flag (users without "sy_admin_auth").
#include <memory>

#include "QorCategoryDetailPanelFrm.h"

namespace Ui {
class TQorPrefsReportEmailForm;
}
class TQorPrefsReportEmailFrame;

class TQorPrefsReportEmailForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT
public:
    explicit TQorPrefsReportEmailForm(QWidget* ownerDialog = nullptr);
    ~TQorPrefsReportEmailForm() override;

    static bool PanelPermits();
    // Set by the main window at each rights refresh.
    static void SetPanelPermitFlag(bool permitted);
    static bool PanelPermitFlag();

    void FormShow() override;
    bool ValidatePanel() override;
    void CommitPanel() override;

    TQorPrefsReportEmailFrame& Frame() const;

private:
    std::unique_ptr<Ui::TQorPrefsReportEmailForm> ui_;
};

// Registers the panel class with the form registry (by class name, for the
// preferences dialog's panel list).
void RegisterReportEmailPreferencesForm();
