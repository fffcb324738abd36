/*
 * Registers the framework's reports under fixed names, so that callers can start them without
 * knowing the dialog classes. The entries build their form or data module when called and drop it
 * on return, so no filter or title carries over between calls.
 */
#include "QorFrameworkReports.h"

#include <string>

#include "QOREventEntriesReportFrm.h"
#include "QORMainFrm.h"
#include "QorFormRegistry.h"
#include "QorUserReportDM.h"

namespace qor::reports {

void RegisterFrameworkReportEntryPoints()
{
    using ProcessEntry = void(const std::string&);
    using TitledEntry = void(const std::string&, const std::string&);
    // The empty process stands for the whole log.
    RegisterEntryPoint<void()>(kSystemEventEntriesEntry, [] { ShowEventEntries(std::string()); });
    RegisterEntryPoint<ProcessEntry>("ShowEventEntries", [](const std::string& process) { ShowEventEntries(process); });
    RegisterEntryPoint<ProcessEntry>("ShowEventEntriesWithCategories",
                                     [](const std::string& process) { ShowEventEntriesWithCategories(process); });
    RegisterEntryPoint<TitledEntry>("ShowProcessEntries", [](const std::string& process, const std::string& title) {
        TQOREventEntriesReportForm dialog;
        dialog.ShowProcessEntries(process, title);
    });
    // The form is not shown as a dialog here; it supplies the choices and the report.
    RegisterEntryPoint<TitledEntry>("PreviewProcessEntries", [](const std::string& process, const std::string& title) {
        TQOREventEntriesReportForm dialog;
        dialog.PreviewProcessEntries(process, title);
    });
    RegisterEntryPoint<TitledEntry>("PrintProcessEntries", [](const std::string& process, const std::string& title) {
        TQOREventEntriesReportForm dialog;
        dialog.PrintProcessEntries(process, title);
    });
    // Needs no form, just the data module; the process is returned by value and so outlives it.
    RegisterEntryPoint<std::string(const std::string&, const std::string&)>(
        "LastEntryProcess", [](const std::string& category, const std::string& source) {
            TQOREventEntriesReportDataModule module;
            return module.LastEntryProcess(category, source);
        });
    RegisterEntryPoint<void()>("PrintRightsReport", [] {
        TQorUserReportDataModule module;
        module.PrintRightsReport();
    });
}

}  // namespace qor::reports
