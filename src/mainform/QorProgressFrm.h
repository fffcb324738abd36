#pragma once
// The step progress window of long work on the GUI thread (the schema
// update): "Step n of m" with an optional detail, a bar, and Cancel. Every
// step and detail processes pending events so that the screen stays alive;
// the caller polls Cancelled() between steps.
#include <memory>
#include <string_view>

#include "QorSecondaryFrm.h"

namespace Ui {
class QorProgressForm;
}

class TQorProgressForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQorProgressForm(QWidget* parent = nullptr);
    ~TQorProgressForm() override;

    // Steps 1 .. high - low follow; the bar starts at 0, cancelled is cleared
    // and the first step is taken.
    void BeginSteps(int low, int high);
    void NextStep();
    // The label becomes "Step n of m (text)", or "Step n of m" for an empty text.
    void ShowStepDetail(std::string_view text);
    bool Cancelled() const { return cancelled_; }
    int Position() const;
    int Max() const;

private:
    void CancelButtonClick();
    void showStep(const QString& text);

    std::unique_ptr<Ui::QorProgressForm> ui_;
    bool cancelled_ = false;
};
