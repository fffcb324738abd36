#pragma once
// The about box: the program's name, build and copyright line and the
// maker's address, phone, fax, mail and web addresses (the version values of
// the build). The mail and web addresses open with the desktop's programs.
//
// The Windows about box also showed the free system resources every second
// and started the Windows system information program; neither exists on
// Linux, so the box has no resource labels, timer or "System Info" button.
#include <memory>

#include "QORCustomFrm.h"

namespace Ui {
class TQorAboutForm;
}
class QLabel;

class TQorAboutForm : public TQORCustomForm {
    Q_OBJECT

public:
    explicit TQorAboutForm(QWidget* parent = nullptr);
    ~TQorAboutForm() override;

    // Open the address of the label (under the hourglass); a browser that
    // does not start raises "Unable to start your web browser. ...".
    void CompanyMailtoLabelClick();
    void CompanyWebSiteLabelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openLabelAddress(const QLabel& label);

    std::unique_ptr<Ui::TQorAboutForm> ui_;
};

// Shows the about box modally through the dialog presenter and frees it.
void OpenAboutBox();

// Registers "TQorAboutForm" with the form registry (program start-up) and
// takes it out again (the end).
void RegisterAboutFormClass();
void UnregisterAboutFormClass();
