#pragma once
// The error dialog turned into a Yes/No warning: caption "Warning", centred
// on the screen, Yes and No in place of OK; the technical text stays behind
// Details.
#include <memory>
#include <string>

#include "QORExceptionDialogFrm.h"

namespace Ui {
class QORWarningDialogButtons;
}

class TQORWarningDialogForm : public TQORExceptionDialogForm {
    Q_OBJECT

public:
    explicit TQORWarningDialogForm(QWidget* parent = nullptr);
    ~TQORWarningDialogForm() override;

    // 0: Yes is the default button, 1: No is. No stays the button that
    // Escape and the close box press, so that backing out never answers Yes.
    void SetDefaultAnswer(int which);
    void SetDetailText(const std::string& text) { SetSystemError(text); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::QORWarningDialogButtons> buttons_;
};
