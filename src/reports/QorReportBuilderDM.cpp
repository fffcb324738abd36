/*
 * Drives one report from template to output. Loading replaces the shared definition, and each
 * preview or print builds a new layout from that definition, the pipelines, the print time and the
 * drill-down choice. Printing works on a copy of the stored request, passes it through
 * confirmPrint, and then goes to a file device or a QPrinter. The preview is a modal form on the
 * stack; while it is open, its buttons call back into this object, which reaches it through
 * preview_.
 */
#include "QorReportBuilderDM.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "QorAnsi.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorReportDesigner.h"
#include "QorReportDevices.h"
#include "QorPrintPreviewUnit.h"
#include "QorReportPreview.h"
#include "QorReportTemplates.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace qor::reports {

namespace {

// The default printer comes first and is left out of the loop below, so it is not listed twice.
// confirmPrint relies on this order when it preselects the front entry.
std::vector<std::string> reportBuilderPrinters()
{
    std::vector<std::string> names;
    const QString preferred = QPrinterInfo::defaultPrinterName();
    if (!preferred.isEmpty()) names.push_back(qor::qStringToAnsi(preferred));
    for (const QString& p : QPrinterInfo::availablePrinterNames())
        if (p != preferred) names.push_back(qor::qStringToAnsi(p));
    return names;
}

}  // namespace

std::string DesignerSettingsFile()
{
    const std::string folder = UserVelnorFolder();
    MakeFolderPath(folder);
    return folder + "RBuilder11.ini";
}

std::string& TQorReportBuilderDataModule::DefaultPrinterOutputFile()
{
    static std::string file;
    return file;
}

TQorReportBuilderDataModule::TQorReportBuilderDataModule() : printTime_(qor::DateTime::now())
{
    // The shared default is copied here, so changing it later affects new modules but not this
    // one.
    printerOutputFile_ = DefaultPrinterOutputFile();
    designerSettings_ = DesignerSettingsFile();
    autoSearch_ = false;
    textSearch_ = true;
    firstEvent_ = true;
    outline_ = false;
    email_ = true;
    OnBeforeAutoSearchDialogCreate = [this] { ppReportBeforeAutoSearchDialogCreate(); };
}

TQorReportBuilderDataModule::~TQorReportBuilderDataModule() = default;

void TQorReportBuilderDataModule::LoadTemplate()
{
    // Loaded into a local first: if reading or parsing throws, the previous definition stays in
    // place.
    auto definition = LoadReportDefinition(ResolveTemplatePath(templateFile_));
    // The program's standard settings: two passes, so that "Page n of m"
    // knows its m; printing to a file allowed; no outline; no background
    // printing (the engine prints in the foreground only).
    definition->twoPass = true;
    allowPrintToFile_ = true;
    outline_ = false;
    definition_ = std::move(definition);
}

void TQorReportBuilderDataModule::ClearTemplate()
{
    auto definition = std::make_shared<ReportDefinition>();
    definition->name = "ppReport";
    definition->pageHeader = std::make_unique<ReportBand>();
    definition->pageHeader->kind = BandKind::PageHeader;
    definition->detail = std::make_unique<ReportBand>();
    definition->detail->kind = BandKind::Detail;
    definition->pageFooter = std::make_unique<ReportBand>();
    definition->pageFooter->kind = BandKind::PageFooter;
    definition_ = std::move(definition);
    templateFile_.clear();
}

void TQorReportBuilderDataModule::OpenDesigner()
{
    // Using the designer ends the first event, so the default auto-search handler may regenerate
    // an open preview the next time it runs.
    firstEvent_ = false;
    TQorReportDesignerForm designer(templateFile_, &pipelines_);
    DialogPresenter().ExecModal(designer);
    // What was saved is what prints next.
    if (designer.Saved()) {
        templateFile_ = designer.FileName();
        LoadTemplate();
    }
}

std::shared_ptr<TQorReportLayout> TQorReportBuilderDataModule::newLayout()
{
    // Loading is put off until a layout is needed; a definition already present is used without
    // reading the file again.
    if (!definition_) LoadTemplate();
    auto layout = std::make_shared<TQorReportLayout>(definition_, pipelines_);
    layout->setPrintDateTime(printTime_);
    layout->setDrillDownsExpanded(drillDownsExpanded_);
    return layout;
}

void TQorReportBuilderDataModule::PrintToDevice(const std::string& device)
{
    const std::string name = qor::Trimmed(device).empty() ? std::string(kScreenDeviceName) : qor::Trimmed(device);
    if (name == kScreenDeviceName) {
        preview();
        return;
    }
    if (name == kPrinterDeviceName) {
        PrintToPrinter();
        return;
    }
    // An unknown name is refused before any dialog appears.
    if (!FindReportDevice(name)) throw qor::Exception("Unknown device " + name);
    // The dialog edits this copy, so what the user picks there does not carry over to the next
    // print through request_.
    TQorPrintRequest request = request_;
    request.toFile = true;
    request.device = name;
    if (!confirmPrint(request, 0)) return;
    print(request);
}

void TQorReportBuilderDataModule::PrintToPrinter()
{
    TQorPrintRequest request = request_;
    request.toFile = false;
    if (!confirmPrint(request, 0)) return;
    print(request);
}

// A pageCount of 0 is passed when no preview has counted the pages.
bool TQorReportBuilderDataModule::confirmPrint(TQorPrintRequest& request, int pageCount)
{
    if (!printDialogShown_) {
        const std::string message = CheckPrintRequest(request, pageCount);
        // Without the dialog nobody can correct the request, so a complaint becomes an exception.
        // The exception to this is a printer job redirected to an output file, which goes ahead.
        if (!message.empty() && (request.toFile || printerOutputFile_.empty())) throw qor::Exception(message);
        return true;
    }
    std::vector<std::string> printers = reportBuilderPrinters();
    // On a machine without printers, a redirected job still gets one entry for the dialog to
    // offer.
    if (!printerOutputFile_.empty() && printers.empty()) printers.push_back("PDF");
    TQorReportPrintDialog dialog(printers, pageCount, preview_);
    if (request.printer.empty() && !printers.empty()) request.printer = printers.front();
    dialog.setRequest(request);
    if (DialogPresenter().ExecModal(dialog) != QDialog::Accepted) return false;
    // The dialog's request replaces the whole structure, so the page the preview stood on is saved
    // and put back.
    const int currentPage = request.currentPage;
    request = dialog.request();
    request.currentPage = currentPage;
    CheckPrintRequest(request, pageCount);
    return true;
}

void TQorReportBuilderDataModule::print(const TQorPrintRequest& request)
{
    // The filter holds its own copy of the request and does not depend on the caller's object.
    const ReportPageFilter wanted = [request](int page) { return PrintRequestWantsPage(request, page); };
    auto layout = newLayout();
    // Template code asks which device the print dialog chose.
    layout->setPrintDevice(printDialogShown_, request.toFile ? request.device : std::string());
    if (request.toFile) {
        PrintReportToFile(*layout, request.device, request.fileName, wanted);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // A set output file takes precedence over the chosen printer, whose name is then not used.
    if (!printerOutputFile_.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(printerOutputFile_));
    } else {
        printer.setPrinterName(qor::ansiToQString(request.printer));
    }
    printer.setCopyCount(std::max(request.copies, 1));
    printer.setDocName(qor::ansiToQString(definition_->caption));
    PrintReportToPrinter(*layout, printer, wanted);
}

void TQorReportBuilderDataModule::preview()
{
    if (!definition_) LoadTemplate();
    // This runs before the form exists. The default handler finds no preview to regenerate at this
    // point.
    if (autoSearch_ && OnBeforeAutoSearchDialogCreate) OnBeforeAutoSearchDialogCreate();
    TQorReportPreviewForm form;
    // preview_ points at a local form, so it must be cleared on both ways out; the catch block
    // does so before passing the error on.
    preview_ = &form;
    try {
        form.setWindowTitle(
            qor::ansiToQString(definition_->caption.empty() ? std::string("Print Preview") : definition_->caption));
        form.setReport(newLayout());
        previewFormCreate(form);
        form.setAutoSearchVisible(autoSearch_);
        form.onPrint = [this] { printFromPreview(); };
        form.onAutoSearch = [this] {
            if (OnBeforeAutoSearchDialogCreate) OnBeforeAutoSearchDialogCreate();
        };
        form.setEmailVisible(email_);
        form.setTextSearchVisible(textSearch_);
        form.onEmail = [this] { MailReport(); };
        form.setFilterCriteriaVisible(TemplatePrintsFilters(templateFile_));
        // The choice must be stored first, because newLayout copies it into the layout that
        // RegeneratePreview builds.
        form.onShowFilterCriteria = [this](bool expand) {
            SetDrillDownsExpanded(expand);
            RegeneratePreview();
        };
        DialogPresenter().ExecModal(form);
    } catch (...) {
        preview_ = nullptr;
        throw;
    }
    preview_ = nullptr;
}

void TQorReportBuilderDataModule::previewFormCreate(TQorReportPreviewForm& form)
{
    form.setWindowState(form.windowState() | Qt::WindowMaximized);
    // Page width is the starting zoom; the template's own setting is applied after it and wins
    // when it can be read.
    form.setZoom(PreviewZoom::PageWidth);
    ApplyTemplateZoom();
}

void TQorReportBuilderDataModule::printFromPreview()
{
    TQorPrintRequest request = request_;
    request.currentPage = preview_ ? preview_->currentPage() : 1;
    request.toFile = false;
    if (!confirmPrint(request, preview_ ? preview_->pageCount() : 0)) return;
    print(request);
}

void TQorReportBuilderDataModule::ApplyTemplateZoom()
{
    if (!preview_ || qor::Trimmed(templateFile_).empty()) return;
    PreviewZoom zoom;
    if (TemplateZoomSetting(ReportTemplateSetting(templateFile_, "ZOOMSETTING"), zoom)) preview_->setZoom(zoom);
}

void TQorReportBuilderDataModule::RegeneratePreview()
{
    if (preview_) preview_->setReport(newLayout());
}

void TQorReportBuilderDataModule::ppReportBeforeAutoSearchDialogCreate()
{
    // With auto-search on, the first call only clears firstEvent_; the second finds it false and
    // lays the pages out again.
    if (!firstEvent_ && autoSearch_) RegeneratePreview();
    firstEvent_ = false;
}

}  // namespace qor::reports
