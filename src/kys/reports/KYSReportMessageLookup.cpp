/*
 * Finds the message header that belongs to a report template and turns its messages into a one-row
 * set for printing. The key from the first function is the input of the second, and an absent key
 * is valid there and leads to the placeholder field. Both work on the suite's storage.
 */
#include "KYSReportMessageLookup.h"

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Models.h"
#include "QorFileUtils.h"
#include "QorReportData.h"
#include "QorText.h"

namespace {

constexpr int32_t kReportMessageAllRows = 2147483647;

}  // namespace

std::optional<int32_t> LocateReportMessageHeader(const std::string& fileName)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::string code = ReportProgramCode();
    // A code of more than two characters is dropped, and with it both the search of the loaded
    // headers and the SourceApp condition: "CR" is used, "TESTS" is not.
    if (code.size() > 2) code.clear();
    const std::string upperName = qor::UpperAscii(fileName);
    if (!code.empty()) {
        TSyRptMsgReports& loaded = storage.SyRptMsgReportsWorking();
        for (int i = 0; i < loaded.Count(); ++i) {
            const TCustomSyRptMsgReport* header = loaded.ModelAt(i);
            if (header->ReportFilenameUpper() == upperName && header->Sourceapp() == code) return header->ReportId();
        }
    }
    std::string where = "Report_FileNAme_Upper = " + SyFilePathValueToSql(upperName);
    if (!code.empty()) where += " and SourceApp = " + GlTrxSourceCodeDomainToSql(code);
    TSyRptMsgReports* rows = storage.FetchSyRptMsgReportsFirstPage(kReportMessageAllRows, where, "");
    std::optional<int32_t> key;
    if (rows->Count() == 1) key = rows->ModelAt(0)->ReportId();
    // The fetched rows are released here, so the key is copied out beforehand.
    storage.ReleaseHeapObject(rows);
    return key;
}

bool MessagesForReport(std::optional<int32_t> reportId, qor::reports::TQorReportRowSet& rows)
{
    using namespace qor::reports;
    rows = TQorReportRowSet();
    if (reportId) {
        KYDao::TStorage& storage = KYDao::SuiteStorage();
        TSyRptMsgDetails* messages = storage.FetchSyRptMsgDetailsFirstPage(
            kReportMessageAllRows, "Report_id = " + SyKeyValueToSql(*reportId), "Message_Type");
        // Fields and values grow together, so value i belongs to field i.
        std::vector<ReportValue> row;
        for (int i = 0; i < messages->Count(); ++i) {
            rows.addField(messages->ModelAt(i)->MessageType(), ReportFieldType::Memo);
            row.push_back("\r\n" + messages->ModelAt(i)->MessageDesc() + "\r\n\r\n");
        }
        storage.ReleaseHeapObject(messages);
        if (!row.empty()) {
            rows.appendRow(std::move(row));
            return true;
        }
    }
    rows.addField("NoMsgs", ReportFieldType::Memo);
    return false;
}
