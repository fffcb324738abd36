#pragma once
// The welcome dialog: create a new database or open an existing one, and
// whether the dialog shows at start-up. The main window's welcome command
// shows it and acts on the chosen button after OK.
#include <memory>

#include "QorSecondaryFrm.h"

namespace Ui {
class TQorWelcome3Form;
}
class QCheckBox;
class QRadioButton;

class TQorWelcome3Form : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorWelcome3Form(QWidget* parent = nullptr);
    ~TQorWelcome3Form() override;

    QRadioButton* CreateNewRadioButton() const;
    QRadioButton* OpenExistingRadioButton() const;
    QCheckBox* ShowAtStartupCheckBox() const;

    void ShowAtStartupCheckBoxClick();

private:
    std::unique_ptr<Ui::TQorWelcome3Form> ui_;
};

// User option file [Startup] ShowWelcome (default true). An older
// [Welcome] ShowAtStartup of 0 or more is moved there first.
bool WelcomeAtStartupOption();
void StoreWelcomeAtStartupOption(bool value);
