#pragma once
// One report's engine: loads a template, applies the program's standard
// report settings and prints it to the screen (the preview), a printer or a
// file device. Runners own one each and put their data in its pipelines.
#include <functional>
#include <memory>
#include <string>

#include "QorReportData.h"
#include "QorReportEmail.h"
#include "QorReportLayout.h"
#include "QorReportPrintDialog.h"

class TCustomIniFile;

namespace qor::reports {

class TQorReportPreviewForm;

// The designer's settings file in the user's option folder ("RBuilder11.ini";
// the folder is made when missing).
std::string DesignerSettingsFile();

class TQorReportBuilderDataModule {
public:
    TQorReportBuilderDataModule();
    ~TQorReportBuilderDataModule();
    TQorReportBuilderDataModule(const TQorReportBuilderDataModule&) = delete;
    TQorReportBuilderDataModule& operator=(const TQorReportBuilderDataModule&) = delete;

    // The pipelines templates of this module see (the report module of the
    // runners' report tables).
    TQorReportPipelines& Pipelines() { return pipelines_; }

    void SetTemplateFile(const std::string& path) { templateFile_ = path; }
    const std::string& TemplateFile() const { return templateFile_; }
    // Loads the template (its path matched without case where needed) and
    // applies the standard settings. Raises the file error for a missing
    // template and ERtmFormatError for one that does not parse.
    void LoadTemplate();
    // A new empty template: Letter paper, header, detail and footer bands.
    void ClearTemplate();
    bool HasTemplate() const { return definition_ != nullptr; }
    const ReportDefinition& Definition() const { return *definition_; }

    // The designer over the template (a new one without a file), modally;
    // a template saved in it is loaded again.
    void OpenDesigner();
    // "Screen" (also for a blank name) opens the preview; "Printer" prints;
    // a file device's name prints to TextFileName. With the print dialog
    // shown the user confirms (or changes) printer, pages and file first.
    void PrintToDevice(const std::string& device);
    void PrintToPrinter();
    // The file a file device writes (the print dialog offers it).
    void SetTextFileName(const std::string& fileName) { request_.fileName = fileName; }

    void SetAutoSearch(bool value) { autoSearch_ = value; }
    void SetTextSearch(bool value) { textSearch_ = value; }
    bool AutoSearch() const { return autoSearch_; }
    bool TextSearch() const { return textSearch_; }
    bool EmailEnabled() const { return email_; }
    bool AllowPrintToFile() const { return allowPrintToFile_; }
    const std::string& DesignerSettings() const { return designerSettings_; }
    void SelectPrinter(const std::string& name) { request_.printer = name; }
    void SetPrintDialogShown(bool value) { printDialogShown_ = value; }
    bool PrintDialogShown() const { return printDialogShown_; }
    // Copies and pages of the next print.
    TQorPrintRequest& PrintRequest() { return request_; }
    // Where printer output goes in place of a printer, as PDF (machines
    // without a printer, tests).
    void SetPrinterOutputFile(const std::string& fileName) { printerOutputFile_ = fileName; }
    // The printer output file every data module starts with (blank: a real
    // printer); for runners made deep inside a print path.
    static std::string& DefaultPrinterOutputFile();
    // The clock of the date variables.
    void SetPrintDateTime(qor::DateTime when) { printTime_ = when; }

    // The open preview (while it is shown), if any.
    TQorReportPreviewForm* Preview() const { return preview_; }
    // The template's "ZOOMSETTING" applied to the open preview.
    void ApplyTemplateZoom();
    // Lays the report out again into the open preview, from the first page.
    void RegeneratePreview();

    // E-mails the report (the preview's e-mail button and Ctrl-E): over SMTP
    // with the user's settings when a server is set, else through the
    // workstation's mail program; "The email has been sent." after an SMTP
    // send. Raises the export's or the transfer's error.
    void MailReport();
    // Where the user's e-mail settings are read (null: the suite-wide user
    // options) and the e-mail dialog (the program's by default).
    TCustomIniFile* EmailSettingsFile = nullptr;
    EmailDialogHook EmailDialog = ShowReportEmailDialog;
    // Every drill-down expanded (true) or collapsed (false) in the next
    // layouts; unset: as the template says.
    void SetDrillDownsExpanded(std::optional<bool> expanded) { drillDownsExpanded_ = expanded; }

    // Fired before the auto-search (filter) step: when printing with the
    // auto-search switch on, and by the preview's filter button. Runners put
    // their filter form here; by default ppReportBeforeAutoSearchDialogCreate.
    std::function<void()> OnBeforeAutoSearchDialogCreate;
    // After the first time, with auto-search on, the pages are made again
    // from the first; the first time only ends the first event.
    void ppReportBeforeAutoSearchDialogCreate();

private:
    std::shared_ptr<TQorReportLayout> newLayout();
    void preview();
    void previewFormCreate(TQorReportPreviewForm& form);
    // Shows the print dialog when asked; false when the user cancels.
    bool confirmPrint(TQorPrintRequest& request, int pageCount);
    void print(const TQorPrintRequest& request);
    void printFromPreview();

    TQorReportPipelines pipelines_;
    std::string templateFile_;
    std::string designerSettings_;
    std::shared_ptr<ReportDefinition> definition_;
    bool autoSearch_ = false;
    bool textSearch_ = true;
    bool firstEvent_ = true;
    bool email_ = true;
    bool outline_ = false;
    bool allowPrintToFile_ = true;
    bool printDialogShown_ = true;
    TQorPrintRequest request_;
    std::string printerOutputFile_;
    qor::DateTime printTime_;
    TQorReportPreviewForm* preview_ = nullptr;
    std::optional<bool> drillDownsExpanded_;
};

}  // namespace qor::reports
