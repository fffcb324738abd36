/*
 * Turns the user's choices of printer or file, copies and pages into a print request, and checks
 * it before the dialog may close. setRequest fills the controls, request reads them back, and
 * accept runs CheckPrintRequest on what was read, staying open with a message when that returns
 * text. The page-list functions need no dialog: CheckPrintRequest uses ParsePageList to refuse a
 * bad list, and PrintRequestWantsPage uses it to decide page by page. The check also completes the
 * file name, so the request should be read after the dialog is accepted.
 */
#include "QorReportPrintDialog.h"

#include <QFileDialog>
#include <algorithm>

#include "QorAnsi.h"
#include "QorDialogs.h"
#include "QorReportDevices.h"
#include "QorText.h"
#include "ui_QorReportPrintDialog.h"

namespace qor::reports {

namespace {

// "5" or "5-12" (blanks allowed around the numbers); false when neither.
bool printDialogRange(std::string_view part, int& from, int& to)
{
    const std::string text = qor::Trimmed(part);
    const auto dash = text.find('-');
    // Digits only, and at most six of them, so std::stoi can neither throw nor overflow. A sign or
    // a second dash fails here too: "5-12-14" splits at its first dash, and "12-14" is no number.
    auto number = [](const std::string& s, int& out) {
        const std::string t = qor::Trimmed(s);
        if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(t);
        return true;
    };
    if (dash == std::string::npos) {
        if (!number(text, from)) return false;
        to = from;
        return true;
    }
    return number(text.substr(0, dash), from) && number(text.substr(dash + 1), to) && from <= to;
}

}  // namespace

// Splits at the commas and keeps the ranges in the order typed, neither sorted nor merged. One bad
// part fails the whole list, so an empty text or a trailing comma ("1,3,") gives false. The ranges
// read before the bad part stay in the vector, so use it only after true.
bool ParsePageList(const std::string& text, std::vector<std::pair<int, int>>& ranges)
{
    ranges.clear();
    std::string_view rest = text;
    for (;;) {
        const auto comma = rest.find(',');
        int from = 0, to = 0;
        if (!printDialogRange(rest.substr(0, comma), from, to)) return false;
        ranges.emplace_back(from, to);
        if (comma == std::string_view::npos) return true;
        rest.remove_prefix(comma + 1);
    }
}

// Pages count from 1, as currentPage does. The list is parsed anew on each call, and one that does
// not parse selects no page. A page inside two overlapping ranges is still just a yes.
bool PrintRequestWantsPage(const TQorPrintRequest& request, int page)
{
    if (request.range == PrintPageRange::All) return true;
    if (request.range == PrintPageRange::CurrentPage) return page == request.currentPage;
    std::vector<std::pair<int, int>> ranges;
    if (!ParsePageList(request.pages, ranges)) return false;
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const auto& r) { return page >= r.first && page <= r.second; });
}

// An empty result means the request can be printed; otherwise it is the text to show. The request
// is changed in place: the file name is trimmed and may gain an extension, and copies is raised to
// at least 1.
std::string CheckPrintRequest(TQorPrintRequest& request, int pageCount)
{
    std::vector<std::pair<int, int>> ranges;
    // One range that touches the report is enough: with 10 pages "3,40" passes and "40" does not.
    // A pageCount of 0 or less leaves out the upper limit.
    if (request.range == PrintPageRange::Pages &&
        (!ParsePageList(request.pages, ranges) || std::none_of(ranges.begin(), ranges.end(), [&](const auto& r) {
            return r.second >= 1 && (pageCount <= 0 || r.first <= pageCount);
        })))
        return "Enter page numbers and/or page ranges separated by commas.  For example, 1,3,5-12." +
               (pageCount > 0
                    ? "  The report has " + std::to_string(pageCount) + (pageCount == 1 ? " page." : " pages.")
                    : std::string());
    if (request.toFile) {
        const ReportDeviceInfo* device = FindReportDevice(request.device);
        if (!device) return "Please choose the type of file to print to.";
        request.fileName = qor::Trimmed(request.fileName);
        if (request.fileName.empty()) return "Please enter the name of the file to print to.";
        // Only the part after the last slash is searched for a dot, so a dot in a folder name does
        // not pass for an extension: "/out.d/report" still gets the device's.
        const auto slash = request.fileName.rfind('/');
        const std::string name = slash == std::string::npos ? request.fileName : request.fileName.substr(slash + 1);
        if (name.empty()) return "Please enter the name of the file to print to.";
        if (name.find('.') == std::string::npos) request.fileName += "." + device->extension;
    } else if (request.printer.empty()) {
        return "There is no printer to print to.  Print to a file instead.";
    }
    request.copies = std::max(request.copies, 1);
    return {};
}

// Rewrites "name|patterns" pairs as Qt's filter list, adding a lower-case twin to each pattern
// that has capitals: "Text|*.TXT;*.PRN" becomes "Text (*.TXT *.PRN *.txt *.prn)". A last part
// without a partner is dropped.
QString QtFileFilter(const std::string& filter)
{
    const QStringList parts = qor::ansiToQString(filter).split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Loops over a copy because the body appends to patterns.
        for (const QString& p : QStringList(patterns))
            if (p.toLower() != p) patterns << p.toLower();
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

TQorReportPrintDialog::TQorReportPrintDialog(const std::vector<std::string>& printers, int pageCount, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TQorReportPrintDialog>()), pageCount_(pageCount)
{
    ui_->setupUi(this);
    for (const std::string& p : printers) ui_->cbPrinter->addItem(qor::ansiToQString(p));
    for (const ReportDeviceInfo& d : ReportFileDevices()) ui_->cbDevice->addItem(qor::ansiToQString(d.name));
    // QDialog::accept is virtual, so this click reaches the checking override below.
    connect(ui_->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->btnBrowse, &QPushButton::clicked, this, [this] { browse(); });
    connect(ui_->chkPrintToFile, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(ui_->rbPages, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    // textEdited fires for typing only, so the setText in setRequest does not switch the choice to
    // Pages.
    connect(ui_->edtPages, &QLineEdit::textEdited, this, [this] { ui_->rbPages->setChecked(true); });
    // Without a printer the report can only go to a file.
    ui_->chkPrintToFile->setChecked(printers.empty());
    ui_->chkPrintToFile->setEnabled(!printers.empty());
    // toggled fires only on a change, so the first state has to be set by hand.
    updateEnabled();
}

// Defined here, where the generated header has made the Ui type complete for its deletion.
TQorReportPrintDialog::~TQorReportPrintDialog() = default;

void TQorReportPrintDialog::updateEnabled()
{
    const bool toFile = ui_->chkPrintToFile->isChecked();
    ui_->cbPrinter->setEnabled(!toFile && ui_->cbPrinter->count() > 0);
    ui_->spnCopies->setEnabled(!toFile);
    for (QWidget* w : std::initializer_list<QWidget*>{ui_->lblDevice, ui_->cbDevice, ui_->lblFileName, ui_->edtFileName,
                                                      ui_->btnBrowse})
        w->setEnabled(toFile);
}

void TQorReportPrintDialog::browse()
{
    const ReportDeviceInfo* device = FindReportDevice(qor::qStringToAnsi(ui_->cbDevice->currentText()));
    QFileDialog dialog(this, QStringLiteral("Print to File"), ui_->edtFileName->text());
    dialog.setObjectName(QStringLiteral("dlgPrintToFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (device) {
        dialog.setNameFilter(QtFileFilter(device->filter));
        dialog.setDefaultSuffix(qor::ansiToQString(device->extension));
    }
    // Cancelling leaves the typed file name as it was.
    if (DialogPresenter().ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    ui_->edtFileName->setText(dialog.selectedFiles().constFirst());
}

void TQorReportPrintDialog::setRequest(const TQorPrintRequest& request)
{
    // findText gives -1 for a name not in the list; the current choice then stays.
    const int printer = ui_->cbPrinter->findText(qor::ansiToQString(request.printer));
    if (printer >= 0) ui_->cbPrinter->setCurrentIndex(printer);
    ui_->spnCopies->setValue(std::max(request.copies, 1));
    // No control shows the current page, so it is kept here for request to hand back.
    currentPage_ = request.currentPage;
    (request.range == PrintPageRange::All           ? ui_->rbAll
     : request.range == PrintPageRange::CurrentPage ? ui_->rbCurrentPage
                                                    : ui_->rbPages)
        ->setChecked(true);
    ui_->edtPages->setText(qor::ansiToQString(request.pages));
    // The box is disabled when there are no printers and must then stay checked, whatever the
    // request says.
    if (ui_->chkPrintToFile->isEnabled()) ui_->chkPrintToFile->setChecked(request.toFile);
    const int device = ui_->cbDevice->findText(qor::ansiToQString(request.device));
    if (device >= 0) ui_->cbDevice->setCurrentIndex(device);
    ui_->edtFileName->setText(qor::ansiToQString(request.fileName));
    updateEnabled();
}

TQorPrintRequest TQorReportPrintDialog::request() const
{
    TQorPrintRequest r;
    r.printer = qor::qStringToAnsi(ui_->cbPrinter->currentText());
    r.copies = ui_->spnCopies->value();
    r.range = ui_->rbAll->isChecked()           ? PrintPageRange::All
              : ui_->rbCurrentPage->isChecked() ? PrintPageRange::CurrentPage
                                                : PrintPageRange::Pages;
    r.pages = qor::qStringToAnsi(ui_->edtPages->text());
    r.currentPage = currentPage_;
    r.toFile = ui_->chkPrintToFile->isChecked();
    r.device = qor::qStringToAnsi(ui_->cbDevice->currentText());
    r.fileName = qor::qStringToAnsi(ui_->edtFileName->text());
    return r;
}

void TQorReportPrintDialog::accept()
{
    TQorPrintRequest r = request();
    const std::string message = CheckPrintRequest(r, pageCount_);
    if (!message.empty()) {
        ShowMsgDialog(message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
        return;
    }
    // Puts the completed name back into the edit, since request reads the controls again and r is
    // only a local copy.
    ui_->edtFileName->setText(qor::ansiToQString(r.fileName));
    QDialog::accept();
}

}  // namespace qor::reports
