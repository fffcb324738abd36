#pragma once
// The report e-mail dialog: recipients, copies, sender, reply address,
// subject, body, and (on the advanced panel, shown from the start) the
// attachment's file name and format. Every report's e-mail goes through it.
#include <QDialog>
#include <memory>

#include "QorReportEmail.h"

namespace Ui {
class TQorEmailDialogForm;
}
class QAction;

namespace qor::reports {

constexpr const char* kEmailErrorCaption = "Email Error";

class TQorEmailDialogForm : public QDialog {
    Q_OBJECT
public:
    explicit TQorEmailDialogForm(QWidget* parent = nullptr);
    ~TQorEmailDialogForm() override;

    // Fills the controls; a requested format that is not listed gives the
    // first format whose name holds "PDF".
    void SetSettings(const TQorReportEmailSettings& settings);
    void GetSettings(TQorReportEmailSettings& settings) const;
    // The send button: the two checks in an "Email Error" box, else accept.
    void btnSendClick();

    Ui::TQorEmailDialogForm& Controls() const { return *ui_; }
    QAction* AdvancedItem() const { return advanced_; }

private:
    std::unique_ptr<Ui::TQorEmailDialogForm> ui_;
    QAction* advanced_;
};

}  // namespace qor::reports
