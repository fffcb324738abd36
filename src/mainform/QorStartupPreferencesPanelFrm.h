#pragma once
// The preference panel "start-up": whether the program looks for updates
// when it starts, and the folder it looks in. Offered only while no
// database is open.
#include <memory>

#include "QorCategoryDetailPanelFrm.h"

namespace Ui {
class TQorStartupPreferencesPanelForm;
}
class QCheckBox;
class QLineEdit;
class QPushButton;

class TQorStartupPreferencesPanelForm : public TQorCategoryDetailPanelForm {
    Q_OBJECT

public:
    explicit TQorStartupPreferencesPanelForm(QWidget* ownerDialog = nullptr);
    ~TQorStartupPreferencesPanelForm() override;

    static bool PanelPermits();
    void CommitPanel() override;

    void FormShow() override;
    void ckbCheckatStartupClick();
    void btnUpdateLocationClick();

    QCheckBox* ckbCheckatStartup() const;
    QLineEdit* edtUpdateLocation() const;
    QPushButton* btnUpdateLocation() const;

protected:
    void FormUpdateUIActionExecute() override;

private:
    std::unique_ptr<Ui::TQorStartupPreferencesPanelForm> ui_;
};
