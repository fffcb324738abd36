#pragma once
// The framework's own reports (event entries, users and rights) as entry
// points by name (QorFormRegistry.h), so that the main window, the security
// panels and the import windows, which lie below the report engine, reach
// them. The program registers them at start-up.
namespace qor::reports {

// Registers, each replacing an earlier one of its name:
//   "ShowSystemEventEntries"          void()   the whole log, without the category filter
//   "ShowEventEntries"                void(const std::string& process)
//   "ShowEventEntriesWithCategories"  void(const std::string& process)
//   "ShowProcessEntries"              void(const std::string& process, const std::string& title)
//   "PreviewProcessEntries"           void(const std::string& process, const std::string& title)
//   "PrintProcessEntries"             void(const std::string& process, const std::string& title)
//   "LastEntryProcess"                std::string(const std::string& category, const std::string& source)
//   "PrintRightsReport"               void()
void RegisterFrameworkReportEntryPoints();

}  // namespace qor::reports
