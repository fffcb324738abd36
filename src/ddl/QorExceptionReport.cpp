#include "QorExceptionReport.h"

#include "QorDebug.h"
#include "QorExceptionTracker.h"
#include "QorFileUtils.h"
#include "QorIbxAuthDM.h"
#include "QorWindows.h"

std::string OpenFormNames()
{
    return qor::OpenFormNamesOfHook();
}

std::string ExceptionReportText(const std::exception& e, std::string_view text)
{
    // The stack first: building the rest of the report may raise and catch
    // exceptions of its own.
    std::string stack;
    try {
        stack = qor::ExceptionStackText(e);
    } catch (...) {
    }
    std::string report = ExceptionEntryText(e) + "\r\n";
    report += std::string(text) + "\r\n";
    report += "Operating System: " + OperatingSystemName() + "\r\n";
    report += "Build Number: " + BuildNumberOf(ProgramFileName(), '.', 4) + "\r\n";
    report += "Open Forms: " + OpenFormNames() + "\r\n";
    std::string userLine;
    if (CurrentUserInformation(userLine)) report += "User Information: " + userLine + "\r\n";
    report += "\r\n";
    report += stack;
    return report;
}

void WriteExceptionLog(const std::exception& e, std::string_view text) noexcept
{
    try {
        SaveLogMessage(ExceptionReportText(e, text));
    } catch (const std::exception& inner) {
        // The report could not be built: at least the exception itself.
        try {
            SaveLogMessage(ExceptionEntryText(e) + "\r\n" + std::string(text) + "\r\n" + inner.what());
        } catch (...) {
        }
    } catch (...) {
    }
}
