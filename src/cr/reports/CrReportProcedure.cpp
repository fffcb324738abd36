/*
 * Checks the text values of a report procedure against the widths declared in the database before
 * they are bound. BindProcedureParams keeps one TCrReportProcedure for each connection and
 * procedure name, and that object loads its widths on first use. CountReportRecords switches the
 * count flag around the base's count.
 */
#include "CrReportProcedure.h"

#include "FbStatement.h"
#include "FbTransaction.h"
#include "KYDao.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

using namespace qor::reports;

void TCrReportProcedure::load(fb::Attachment& database)
{
    widths_.clear();
    fb::Transaction transaction(database, ReportReadOnlyOptions());
    transaction.start();
    try {
        fb::Statement query(transaction);
        query.prepare(
            "select trim(p.RDB$PARAMETER_NAME), f.RDB$CHARACTER_LENGTH from RDB$PROCEDURE_PARAMETERS p "
            "join RDB$FIELDS f on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
            "where p.RDB$PROCEDURE_NAME = ? and p.RDB$PARAMETER_TYPE = 0 and f.RDB$CHARACTER_LENGTH is not null");
        // Firebird stores unquoted names in upper case, so the name is folded to match; the
        // parameter names are folded the same way as map keys. The query takes input parameters
        // only, and those without a character length are left out.
        query.param(0u).set(qor::UpperAscii(qor::Trimmed(name_)));
        query.open();
        while (!query.eof()) {
            widths_[qor::UpperAscii(query.field(0u).asTrimmedString())] = query.field(1u).asInt32();
            query.next();
        }
        query.close();
        transaction.commit();
    } catch (...) {
        // A failed read leaves loaded_ false, so the next call tries again.
        if (transaction.inTransaction()) transaction.rollback();
        throw;
    }
    loaded_ = true;
}

int TCrReportProcedure::TextWidth(fb::Attachment& database, const std::string& param)
{
    // An empty result is not taken as final: it is read again at the next call.
    if (!loaded_ || widths_.empty()) load(database);
    const auto found = widths_.find(qor::UpperAscii(qor::Trimmed(param)));
    return found == widths_.end() ? 0 : found->second;
}

std::string TCrReportProcedure::TooLongMessage(const std::string& param, size_t length, int width)
{
    return FormatWinMessage(kCrRptCriteriaTooLong, {param, std::to_string(length), std::to_string(width)});
}

void TCrReportProcedure::CheckLength(fb::Attachment& database, const std::string& param, const std::string& value)
{
    const int width = TextWidth(database, param);
    // Width 0 means that no text parameter was found, so nothing is checked. With width 100, a
    // value of size 100 passes and 101 throws.
    if (width > 0 && value.size() > static_cast<size_t>(width))
        throw ECrReportCriteriaTooLong(TooLongMessage(param, value.size(), width));
}

TCrRptProcedureExec::TCrRptProcedureExec(std::string templateFile) : TCRRptMainCommonExec(std::move(templateFile))
{
    CountField = "NbrofRecords";
}

int TCrRptProcedureExec::CountReportRecords()
{
    countFlag_ = "y";
    // The destructor sets the flag back to "n" even when the count throws, so a later row call
    // cannot run as a count.
    struct Back {
        std::string& flag;
        ~Back() { flag = "n"; }
    } back{countFlag_};
    return TCRRptMainCommonExec::CountReportRecords();
}

// The widths are read once per procedure and connection of the process, so
// a run prepares only its own statements.
void TCrRptProcedureExec::BindProcedureParams(const std::vector<std::pair<std::string, std::string>>& params)
{
    static std::map<std::pair<const fb::Attachment*, std::string>, TCrReportProcedure> procedures;
    fb::Attachment& database = KYDao::SuiteStorage().Database();
    const std::string name = qor::UpperAscii(qor::Trimmed(ProcedureName));
    auto found = procedures.find({&database, name});
    if (found == procedures.end()) found = procedures.emplace(std::make_pair(&database, name), TCrReportProcedure(name)).first;
    // Two passes: with a single one, an overlong third value would leave the first two bound.
    for (const auto& [param, value] : params) found->second.CheckLength(database, param, value);
    for (const auto& [param, value] : params) QueryParams().Set(param, value);
}
