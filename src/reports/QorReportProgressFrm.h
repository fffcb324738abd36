#pragma once
// The window a report run shows while it counts and reads its rows: a bar
// that steps once per packet, "Record: n of m", and a Cancel button that
// the run looks at between packets (it is the only way to stop a run).
#include <memory>

#include "QorSecondaryFrm.h"
#include "QorSetControlColors.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace Ui {
class QorReportProgressForm;
}

class TQorReportProgressForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    // Special totals of SetRecordTotal.
    static constexpr int HiddenTotal = -1;       // labels hidden, the bar runs to 100
    static constexpr int CalculatingTotal = -2;  // "Calculating number of records..."
    // RunState values.
    static constexpr int Running = 1;
    static constexpr int Cancelled = 2;

    explicit TQorReportProgressForm(QWidget* parent = nullptr);
    ~TQorReportProgressForm() override;

    void SetRecordTotal(int total);
    // One step of the bar (when the total is positive), then the window is
    // brought up to date and pending events run, so Cancel gets its click.
    void StepBar();
    void LockCancel(bool locked);
    void MoveBarTo(int position);
    int BarStepSize() const { return stepSize_; }
    void SetBarStepSize(int step) { stepSize_ = step; }
    void CancelButtonClick();

    int RecordTotal() const { return recordTotal_; }
    int RunState() const { return runState_; }
    bool CancelLocked() const { return cancelLocked_; }
    // How often the window was brought up to date (benchmarks count it).
    int RepaintCount() const { return repaints_; }

    QLabel* lblVelnor() const;
    QLabel* lblRecord() const;
    QLabel* lblCount() const;
    QProgressBar* ProgressBar() const;
    QPushButton* CancelButton() const;

    void reject() override;

private:
    void repaintNow();

    std::unique_ptr<Ui::QorReportProgressForm> ui_;
    TQorSetControlColors colors_;
    int recordTotal_ = 0;
    int runState_ = Running;
    bool cancelLocked_ = false;
    int stepSize_ = 1;
    int repaints_ = 0;
};
