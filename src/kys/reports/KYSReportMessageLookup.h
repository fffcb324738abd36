#pragma once
// The report messages of a template (SY_RPT_MSG_REPORTS, SY_RPT_MSG_DETAILS)
// as a row the template prints: the header of the template's file name and
// program, and one memo field per message type.
#include <cstdint>
#include <optional>
#include <string>

namespace qor::reports {
class TQorReportRowSet;
}

// The program's base name in upper case ("CR"); defined with the message
// rules, where tests can set it.
std::string ReportProgramCode();

// The header key of the file name (relative to the reports root for a
// standard template, else the full path; any case): a header of this program
// already loaded in the storage, else the one row the database has; none for
// no row or several.
std::optional<int32_t> LocateReportMessageHeader(const std::string& fileName);

// One memo field per message (named by its type, in type order) holding
// CR LF + text + CR LF CR LF, in one row; without messages the single empty
// field "NoMsgs" and no row. True when there are messages.
bool MessagesForReport(std::optional<int32_t> reportId, qor::reports::TQorReportRowSet& rows);
