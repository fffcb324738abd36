#pragma once
// The output devices the print dialog offers, in their fixed order with
// their names (each device's description is the same text), default
// extensions and save-dialog filters. Each device gets the laid-out pages
// one at a time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QorReportLayout.h"

class QPrinter;

namespace qor::reports {

struct ReportDeviceInfo {
    std::string className;
    std::string name;  // also the description
    std::string extension;
    std::string filter;
};

// The twelve file devices, in registration order.
const std::vector<ReportDeviceInfo>& ReportFileDevices();
const ReportDeviceInfo* FindReportDevice(const std::string& name);

constexpr const char* kCsvDeviceName = "Comma Separated Values";
constexpr const char* kScreenDeviceName = "Screen";
constexpr const char* kPrinterDeviceName = "Printer";

class TQorReportDevice {
public:
    virtual ~TQorReportDevice() = default;
    virtual void begin(const ReportDefinition& report, const std::string& fileName) = 0;
    virtual void page(const ReportPage& page) = 0;
    virtual void end() = 0;
};

// A new device by its name; nullptr for a name not in the table.
std::unique_ptr<TQorReportDevice> CreateReportDevice(const std::string& name);

// Which pages go to the device (by number, from 1); empty: all.
using ReportPageFilter = std::function<bool(int)>;

// Lays the report out into the named file device. The CSV device refuses a
// template without components saved to text: "Report is not setup to print
// to a csv file.". Answers the page count.
int PrintReportToFile(TQorReportLayout& layout, const std::string& deviceName, const std::string& fileName,
                      const ReportPageFilter& wantPage = {});
// Lays the report out onto a printer (or the printer's output file), a
// printer page of the report's paper per page.
int PrintReportToPrinter(TQorReportLayout& layout, QPrinter& printer, const ReportPageFilter& wantPage = {});

// The file of page n of an image device: the file itself for page 1, the
// name with the page number before its extension for the others.
std::string PageImageFileName(const std::string& fileName, int page);

// The description written into PDF files: the program's file description.
std::string PdfDocumentTitle();

}  // namespace qor::reports
