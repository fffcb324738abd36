/*
 * Ties message texts to report templates: a header row names a template file, its detail rows hold
 * the texts, and the rules object turns them into a one-record table for printing.
 * LocateByFileName finds a header by upper-cased file name and program code, SyRptMsgDetails reads
 * its messages once and keeps them, and MessagesForReport builds the table from that collection.
 * Stored file names are brought to forward slashes before they are tested or resolved. The program
 * code override and the custom folder are static values shared by all headers, so the folder has
 * to be set before a custom template's DirectoryAlias is asked for.
 */
#include "KYSSyRptMsgReportsBusinessRules.h"

#include <filesystem>

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Lookups.h"
#include "QorReportTemplates.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

const ModelClass TSyRptMsgReport::Class{"TSyRptMsgReport", &MakeModel<TSyRptMsgReport>};
const ModelClass TSyRptMsgDetail::Class{"TSyRptMsgDetail", &MakeModel<TSyRptMsgDetail>};

namespace {

constexpr int32_t kMsgAllRows = 2147483647;

std::optional<std::string>& msgProgramCodeOverride()
{
    static std::optional<std::string> code;
    return code;
}

std::string& msgCustomFolder()
{
    static std::string folder;
    return folder;
}

// "a/b/c" with backslashes, the separator of the display names.
std::string msgBackslashed(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

bool msgStartsWith(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string ReportProgramCode()
{
    // An override holding an empty text still counts and is returned as it stands; only an
    // override without a value falls back to the executable's name.
    if (msgProgramCodeOverride()) return *msgProgramCodeOverride();
    return qor::UpperAscii(ProgramBaseName());
}

void SetReportProgramCode(std::optional<std::string> code)
{
    msgProgramCodeOverride() = std::move(code);
}

void SetReportMessagesCustomFolder(std::string folder)
{
    folder = qor::reports::SlashedPath(std::move(folder));
    // The closing slash lets DirectoryAlias cut the folder off as a whole: "c:/custom/" does not
    // match "c:/customers/", which "c:/custom" would. An empty folder stays empty and matches
    // nothing.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    msgCustomFolder() = std::move(folder);
}

const std::string& ReportMessagesCustomFolder()
{
    return msgCustomFolder();
}

// ---------------------------------------------------------------------------
// Header

TSyRptMsgReport::TSyRptMsgReport() = default;
TSyRptMsgReport::~TSyRptMsgReport() = default;

bool TSyRptMsgReport::IsAStandardReport() const
{
    return qor::reports::IsStandardReportPath(qor::reports::SlashedPath(ReportFilename()), true);
}

std::string TSyRptMsgReport::fullPath() const
{
    const std::string name = qor::reports::SlashedPath(ReportFilename());
    return IsAStandardReport() ? qor::reports::ReportsRootFolder() + name : name;
}

bool TSyRptMsgReport::DoesReportExist() const
{
    // With the error_code overload a path that cannot be examined answers false instead of raising
    // a filesystem error.
    std::error_code ec;
    return std::filesystem::is_regular_file(qor::reports::ResolveTemplatePath(fullPath()), ec);
}

std::string TSyRptMsgReport::ReportCaption() const
{
    if (!DoesReportExist()) return ReportFilename();
    return qor::reports::ReportTemplateCaption(qor::reports::ResolveTemplatePath(fullPath()), true);
}

std::string TSyRptMsgReport::DirectoryAlias() const
{
    const std::string name = qor::reports::SlashedPath(ReportFilename());
    const size_t slash = name.rfind('/');
    // Lower-cased like the root below, so the prefix tests ignore case. For a standard
    // "Standard/Ledger/Monthly.rtm" this gives "standard/ledger/"; the nine characters of
    // "standard/" and the closing slash are then removed, and "ledger" goes to FolderDisplayName.
    std::string folder = qor::LowerAscii(slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
    const bool standard = IsAStandardReport();
    const std::string root =
        qor::LowerAscii(standard ? qor::reports::ReportsRootFolder() : ReportMessagesCustomFolder());
    if (msgStartsWith(folder, root)) folder.erase(0, root.size());
    if (standard && msgStartsWith(folder, "standard/")) folder.erase(0, 9);
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    const std::string shown = qor::reports::FolderDisplayName(msgBackslashed(folder), "\\", "DirectoryAlias");
    return standard ? shown : "Custom." + shown;
}

TSyRptMsgDetails* TSyRptMsgReport::SyRptMsgDetails()
{
    if (details_) return details_.get();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // Built in a local and moved into details_ only at the end, so a read that throws leaves
    // nothing half filled and the next call reads again. The header owns the collection, which
    // keeps the captured this valid; the pointer handed out holds only until ResetMessages.
    auto details = std::make_unique<TSyRptMsgDetails>(storage.SyRptMsgDetailsClass(), this);
    kydao::FillRows(*details, kydao::FetchMode::Paired,
                    storage.EnumerateSyRptMsgDetailsFirstPage(kMsgAllRows, "Report_id = " + SyKeyValueToSql(ReportId()),
                                                              "Message_Type"));
    details->OnNewItem = [this](TCustomModels&, TCustomModel* item) {
        if (auto* message = dynamic_cast<TCustomSyRptMsgDetail*>(item)) message->SetReportId(ReportId());
    };
    details->SetSyncCache(true);
    details_ = std::move(details);
    return details_.get();
}

void TSyRptMsgReport::ResetMessages()
{
    details_.reset();
}

TSyRptMsgReport* TSyRptMsgReport::LocateByFileName(const std::string& fileName)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::string code = qor::Trimmed(ReportProgramCode());
    // SOURCEAPP holds two characters: a longer code was never stored.
    if (code.size() > 2) code.clear();
    const std::string upper = qor::UpperAscii(fileName);
    if (!code.empty()) {
        TSyRptMsgReports& held = storage.SyRptMsgReportsWorking();
        for (int i = 0; i < held.Count(); ++i) {
            TCustomSyRptMsgReport* row = held.ModelAt(i);
            if (row->ReportFilenameUpper() == upper && row->Sourceapp() == code)
                return dynamic_cast<TSyRptMsgReport*>(row);
        }
    }
    // Without a usable program code the search goes by file name alone.
    std::string where = "Report_FileNAme_Upper = " + SyFilePathValueToSql(upper);
    if (!code.empty()) where += " and SourceApp = " + GlTrxSourceCodeDomainToSql(code);
    TSyRptMsgReports* found = storage.FetchSyRptMsgReportsFirstPage(kMsgAllRows, where, "");
    TSyRptMsgReport* header = nullptr;
    if (found->Count() == 1) {
        // The working row the fetched item pairs with lives as long as the storage.
        header =
            dynamic_cast<TSyRptMsgReport*>(storage.SyRptMsgReportsWorking().FindByKey(found->ModelAt(0)->ReportId()));
    }
    storage.ReleaseHeapObject(found);
    return header;
}

// ---------------------------------------------------------------------------
// Rules

TKYSSyRptMsgReportsBusinessRules::TKYSSyRptMsgReportsBusinessRules(TSyRptMsgReport* header) : TQORBusinessRules(header)
{
}

TSyRptMsgReport* TKYSSyRptMsgReportsBusinessRules::Header() const
{
    return dynamic_cast<TSyRptMsgReport*>(DataObject());
}

void TKYSSyRptMsgReportsBusinessRules::SaveData()
{
    TQORBusinessRules::SaveData();
    if (TSyRptMsgReport* header = Header()) header->SetSourceapp(ReportProgramCode().substr(0, 255));
}

void TKYSSyRptMsgReportsBusinessRules::DeleteData()
{
    TSyRptMsgReport* header = Header();
    if (!header) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    // The key is taken and the message collection dropped while the header is still there, because
    // the header may itself be the working row that is deleted next.
    const int32_t key = header->ReportId();
    header->ResetMessages();
    storage.SyRptMsgReportsWorking().DeleteByKey(key);
    storage.ApplyUpdates();
}

bool TKYSSyRptMsgReportsBusinessRules::MessagesForReport(qor::reports::TQorReportRowSet& messages)
{
    using qor::reports::ReportFieldType;
    messages = qor::reports::TQorReportRowSet{};
    TSyRptMsgReport* header = Header();
    TSyRptMsgDetails* details = header ? header->SyRptMsgDetails() : nullptr;
    if (!details || details->Count() == 0) {
        messages.addField("NoMsgs", ReportFieldType::Memo);
        return false;
    }
    std::vector<qor::reports::ReportValue> record;
    for (int i = 0; i < details->Count(); ++i) {
        const TCustomSyRptMsgDetail* message = details->ModelAt(i);
        // Each pass adds one field and one value, so the value at a position belongs to the field
        // at that position. The record is appended once, after the last field is known.
        messages.addField(message->MessageType(), ReportFieldType::Memo);
        // "Pay now" becomes "\r\nPay now\r\n\r\n": one line break before the text and two after
        // it.
        record.emplace_back("\r\n" + message->MessageDesc() + "\r\n\r\n");
    }
    messages.appendRow(std::move(record));
    return true;
}
