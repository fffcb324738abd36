#pragma once
// The small window that waits for the starting-entries update: a header, a
// waiting bar and the program's name. It starts the update when it shows and
// closes itself when the update has ended; until then it cannot be closed,
// so the window that asked for the update goes on only after it.
#include <QString>
#include <memory>

#include "KYSChildFrm.h"
#include "QorSetControlColors.h"

class TJvWaitingGradient;
class TKYSUpdateStartingEntriesProgress;

namespace Ui {
class KYSUpdateStartingEntriesProgressForm;
}

class TKYSUpdateStartingEntriesProgressForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TKYSUpdateStartingEntriesProgressForm(TKYSUpdateStartingEntriesProgress& progress,
                                                   QWidget* parent = nullptr);
    ~TKYSUpdateStartingEntriesProgressForm() override;

    void SetHeaderCaption(const QString& caption);
    QString HeaderCaption() const;
    TJvWaitingGradient* WaitingGradient() const;
    // The colours the window applies (tests set a low colour depth here).
    TQorSetControlColors& Colors() { return colors_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateCompleted();

    std::unique_ptr<Ui::KYSUpdateStartingEntriesProgressForm> ui_;
    TKYSUpdateStartingEntriesProgress& progress_;
    TQorSetControlColors colors_;
};

// Makes ShowStartingEntriesProgress show this window (through the dialog
// presenter). The main window installs it at start-up.
void InstallStartingEntriesProgressWindow();
