#pragma once
// The preference panel of the SQL trace: whether the data connection
// writes a trace, of which statements and events, and to the trace window
// or a file (the user option file's section "InterbaseTrace"). Offered
// only while no database is open, as the trace starts with the connection.
#include <memory>
#include <vector>

#include "QorCategoryDetailPanelFrm.h"

namespace Ui {
class TQorIbxTracePreferencesPanelForm;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TQorIbxTracePreferencesPanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TQorIbxTracePreferencesPanelForm(QWidget* ownerDialog = nullptr);
    ~TQorIbxTracePreferencesPanelForm() override;

    static bool PanelPermits();
    void CommitPanel() override;

    void FormShow() override;
    void ckbEnableSQLTraceClick();
    void rbOutputtoFileClick();
    void rbOutputtoTraceClick();

    QCheckBox* ckbEnableSQLTrace() const;
    // The ten category check boxes, in the order of their keys.
    std::vector<QCheckBox*> CategoryCheckBoxes() const;
    QRadioButton* rbOutputtoTrace() const;
    QRadioButton* rbOutputtoFile() const;
    QLineEdit* edtPathFileName() const;
    QLabel* lblPathFileName() const;

protected:
    void FormUpdateUIActionExecute() override;

private:
    void ClearOutputButtons();
    void BrowsePathFileName();

    std::unique_ptr<Ui::TQorIbxTracePreferencesPanelForm> ui_;
};
