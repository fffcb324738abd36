#pragma once
// A dialog with a section caption, OK and Cancel; descendants put their
// controls into the client area (ClientArea). Base of the assignment dialog
// and of the user, group and password dialogs.
#include <memory>

#include "QorSecondaryFrm.h"

namespace Ui {
class QorCustomDialogForm;
}

class TQorCustomDialogForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorCustomDialogForm(QWidget* parent = nullptr);
    ~TQorCustomDialogForm() override;

    void SetSectionCaption(const QString& caption);
    // The area between the section caption and the buttons (a vertical layout).
    QWidget* ClientArea() const;

protected:
    std::unique_ptr<Ui::QorCustomDialogForm> ui_;
};
