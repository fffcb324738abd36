#pragma once
// The print dialog of the reports: a printer by name, copies and pages, or
// printing to a file through one of the twelve file devices (chosen by name,
// in their fixed order, with their extensions and save-dialog filters).
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TQorReportPrintDialog;
}

namespace qor::reports {

enum class PrintPageRange { All, CurrentPage, Pages };

struct TQorPrintRequest {
    std::string printer;
    int copies = 1;
    PrintPageRange range = PrintPageRange::All;
    std::string pages;    // "1,3,5-12"
    int currentPage = 1;  // the page the preview shows
    bool toFile = false;
    std::string device;    // a file device's name
    std::string fileName;  // gets the device's extension when typed without one
};

// The ranges of a page list ("1,3,5-12", blanks allowed); false when the
// text is not one.
bool ParsePageList(const std::string& text, std::vector<std::pair<int, int>>& ranges);
// Whether the request prints the page (numbered from 1).
bool PrintRequestWantsPage(const TQorPrintRequest& request, int page);
// Checks a request as OK does and completes its file name; the message for
// the user, empty when the request can be printed. A page count of 0 (not
// known yet) checks only the page list's form.
std::string CheckPrintRequest(TQorPrintRequest& request, int pageCount);
// A save dialog's filter ("Name|*.EXT|All Files|*.*") in Qt's form, each
// pattern also in lower case ("Name (*.EXT *.ext);;All Files (*.*)").
QString QtFileFilter(const std::string& filter);

class TQorReportPrintDialog : public QDialog {
    Q_OBJECT
public:
    TQorReportPrintDialog(const std::vector<std::string>& printers, int pageCount, QWidget* parent = nullptr);
    ~TQorReportPrintDialog() override;

    void setRequest(const TQorPrintRequest& request);
    // The request as the controls hold it.
    TQorPrintRequest request() const;
    // Checks the request; a message keeps the dialog open.
    void accept() override;

private:
    void updateEnabled();
    void browse();
    std::unique_ptr<Ui::TQorReportPrintDialog> ui_;
    int pageCount_;
    int currentPage_ = 1;
};

}  // namespace qor::reports
