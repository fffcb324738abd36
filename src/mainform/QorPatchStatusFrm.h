#pragma once
// The progress window of the update check's downloads: status text, bar
// and percentage, and a Cancel button that the download reads between
// blocks (the transfer itself runs on a worker thread).
#include <QDialog>
#include <memory>

#include "QorPatchFinderDM.h"

namespace Ui {
class TQORPatchStatusForm;
}
class QLabel;
class QProgressBar;
class QPushButton;

class TQORPatchStatusForm : public QDialog, public IQorPatchStatus {
    Q_OBJECT

public:
    explicit TQORPatchStatusForm(QWidget* parent = nullptr);
    ~TQORPatchStatusForm() override;

    void ShowStatusText(const std::string& text) override;
    void ShowTransferProgress(int percent, std::int64_t bytes, std::int64_t total) override;
    void SetShowProgress(bool on) override { ShowProgress = on; }
    bool Cancelled() const override { return CancelledFlag; }

    QLabel* StatusLabel() const;
    QLabel* PctDoneLabel() const;
    QProgressBar* DownloadProgressBar() const;
    QPushButton* CancelButton() const;

    bool CancelledFlag = false;
    bool ShowProgress = false;

    // The factory RunUpdateCheck takes: a shown status window.
    static std::unique_ptr<IQorPatchStatus> CreateShown();

private:
    void CancelButtonClick();
    std::unique_ptr<Ui::TQORPatchStatusForm> ui_;
};

// "1,234,567": whole numbers with thousands separators.
std::string PatchStatusNumberText(std::int64_t value);
