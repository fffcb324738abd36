#pragma once
// The event entries report dialog: which entry types, a date range and
// (when offered) a category, a live count of the matching entries, and the
// report "SysEvent.RTM" of the reports folder in the preview or on the
// printer. Import windows use it for the entries of one run (one process).
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "QOREventEntriesReportDM.h"
#include "QorSecondaryFrm.h"

namespace Ui {
class QOREventEntriesReportForm;
}
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class TIncCombo;
class TQORCalendarEdit;
class TQORTestCustomCurrencyEditv3;

namespace fb {
class Attachment;
}

namespace qor::reports {

class TQorReportBuilderDataModule;

// The template the dialog prints.
inline constexpr const char* kEventEntriesTemplate = "SysEvent.RTM";
// The title of the whole log's report.
inline constexpr const char* kSystemEventEntriesTitle = "System Event Entries Report";

class TQOREventEntriesReportForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    // The data module works on the connection module's database unless
    // another is given.
    explicit TQOREventEntriesReportForm(QWidget* parent = nullptr, fb::Attachment* database = nullptr);
    ~TQOREventEntriesReportForm() override;

    TQOREventEntriesReportDataModule& DataModule() const { return *dataModule_; }
    TQorReportBuilderDataModule& ppReport() const { return *ppReport_; }

    const std::string& Process() const { return process_; }
    void SetProcess(const std::string& process) { process_ = process; }
    const std::string& ReportTitle() const { return title_; }
    void SetReportTitle(const std::string& title) { title_ = title; }

    // The count for the dialog's current choices and that process.
    virtual int64_t CountMatchingEntries(const std::string& process);
    // The count shown after a change of the choices.
    void RefreshCount();
    // The dialog's choices as the report takes them.
    TEventEntriesChoice CurrentChoice(const std::string& process, bool forCount) const;

    void HideCategoryFilter();
    void AppendTitleRecord(const std::string& title);
    // The entries and the template, ready to print.
    void LoadEntriesReport(const std::string& templateName);

    // Modally, for one process with the caller's title.
    void ShowProcessEntries(const std::string& process, const std::string& title);
    // The report of one process in the preview, without the dialog.
    void PreviewProcessEntries(const std::string& process, const std::string& title);
    // The report of one process on the printer, without preview.
    void PrintProcessEntries(const std::string& process, const std::string& title);

    void PrintButtonClick();
    void EditButtonClick();

    QFrame* pnlEventsToPrint() const;
    QFrame* pnlRanges() const;
    QFrame* pnlCategory() const;
    QCheckBox* ErrorsCheckBox() const;
    QCheckBox* InfoCheckBox() const;
    QCheckBox* WarningsCheckBox() const;
    QCheckBox* CritWarningsCheckBox() const;
    TQORCalendarEdit* edtBeginDate() const;
    TQORCalendarEdit* edtEndDate() const;
    TIncCombo* cbCategory() const;
    TQORTestCustomCurrencyEditv3* edtErrors() const;
    QPushButton* PrintButton() const;
    QPushButton* CloseButton() const;
    QPushButton* EditButton() const;

private:
    void CheckOnClick(QCheckBox* clicked);
    void previewReport();

    std::unique_ptr<Ui::QOREventEntriesReportForm> ui_;
    std::unique_ptr<TQOREventEntriesReportDataModule> dataModule_;
    std::unique_ptr<TQorReportBuilderDataModule> ppReport_;
    std::string process_;
    std::string title_;
};

// The dialog for the whole log (or one process) with the title "System
// Event Entries Report": without and with the category filter.
void ShowEventEntries(const std::string& process);
void ShowEventEntriesWithCategories(const std::string& process);

}  // namespace qor::reports
