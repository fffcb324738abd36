/*
 * Builds the user rights report from four in-memory tables and shows it on screen.
 * PrintRightsReport asks for the filter, BuildTables fills the tables from the security schema,
 * and the report reads them through the pipelines registered in the constructor. When the preview
 * asks for its search dialog again, refilter() repeats filter and build and has the preview
 * regenerated. The filter values stay in the module between runs, and refiltered_ tells the first
 * request for the dialog from later ones.
 */
#include "QorUserReportDM.h"

#include <algorithm>
#include <map>
#include <vector>

#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "QorMetadataServices.h"
#include "QorReportBuilderDM.h"
#include "QorReportTemplates.h"
#include "QorRtmTables.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace qor::reports {

namespace {

// Every user but the server's administrator, whose code the security
// schema stores in upper case: the comparison ignores case.
constexpr const char* kUserReportUsersSql =
    "  select s.user_code, s.last_name, s.first_name from sy_ath_users s\r\n"
    "  where lower(s.user_code) <> 'sysdba'\r\n"
    "  order by s.last_name, s.first_name, s.user_code";

// Run once for each user with the code bound by name; buildUsers reads only the group code from
// it.
constexpr const char* kUserReportGroupsSql =
    "select User_Code, Group_Code, Group_Name\r\n"
    "  from SY_ATH_ALL_USER_GROUPS\r\n"
    " where User_Code = :User_Code\r\n"
    "order by group_code";

// The order by right code also settles the order in which buildUsers meets the application parts,
// and so the order of a user's detail rows.
constexpr const char* kUserReportRightsSql =
    "select *\r\n"
    "  from SY_ATH_ALL_USER_RIGHTS\r\n"
    " where User_Code = :User_Code\r\n"
    "order by group_code,right_code";

// Both joins are inner ones, so a group without rights gives no row and does not appear in the
// report; sy_admins is left out by name.
constexpr const char* kUserReportGroupRightsSql =
    "select g.group_code, g.group_name, gr.right_code, r.right_name\r\n"
    "  from sy_ath_groups g\r\n"
    " join  sy_ath_groups_rights gr\r\n"
    "   on g.group_code = gr.group_code\r\n"
    " join sy_ath_rights r\r\n"
    "  on gr.right_code = r.right_code\r\n"
    "where g.group_code <> 'sy_admins'\r\n"
    "order by g.group_code, gr.right_code";

// Reads a null column as an empty string, so the callers can join and compare without testing for
// null.
std::string userReportText(fb::Statement& query, const char* field)
{
    const fb::Field f = query.field(field);
    return f.isNull() ? std::string() : f.asTrimmedString();
}

// The application part of a right code: up to its first "." when it has
// one, else up to its first "_"; trimmed.
std::string userReportAppPart(const std::string& rightCode)
{
    // "AP.EDIT_ALL" gives "AP" and "GL_POST" gives "GL". With neither sign `cut` is npos and
    // substr returns the whole code.
    const size_t dot = rightCode.find('.');
    const size_t cut = dot != std::string::npos ? dot : rightCode.find('_');
    return qor::Trimmed(rightCode.substr(0, cut));
}

// A name is added only when the application's text does not hold it yet.
void userReportAddName(std::string& list, const std::string& name)
{
    if (list.find(name) != std::string::npos) return;
    list += "," + name;
}

}  // namespace

// The callers build their lists by putting a comma before each name, so the text starts with an
// empty piece; empty pieces are dropped here. ",Print,Edit" becomes "Edit, Print", and an empty
// text stays empty.
std::string SortedCommaList(const std::string& text)
{
    qor::StringList items;
    items.setSorted(true);
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty()) items.add(std::move(item));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::string joined;
    for (int i = 0; i < items.count(); ++i) joined += (i ? ", " : "") + items[i];
    return joined;
}

// The row sets are shared with the pipelines, so rows appended later by the build methods reach
// the report without being registered again. appendRow gets its values by position: the order of
// the fields here must match the order of the values in buildGroupRights and buildUsers.
TQorUserReportDataModule::TQorUserReportDataModule(fb::Attachment* database)
    : database_(&ReportDatabase(database)),
      ppReport_(std::make_unique<TQorReportBuilderDataModule>()),
      filterInfo_(std::make_shared<TQorReportRowSet>(
          std::vector<ReportField>{{"ShowDetails", ReportFieldType::Boolean},
                                   {"Suite", ReportFieldType::Text},
                                   {"ShowGroupBreakdown", ReportFieldType::Boolean}})),
      users_(std::make_shared<TQorReportRowSet>(std::vector<ReportField>{{"User_Code", ReportFieldType::Text},
                                                                         {"First_Name", ReportFieldType::Text},
                                                                         {"Last_Name", ReportFieldType::Text},
                                                                         {"UserGroups", ReportFieldType::Memo}})),
      details_(std::make_shared<TQorReportRowSet>(std::vector<ReportField>{{"User_Code", ReportFieldType::Text},
                                                                           {"AppCode", ReportFieldType::Text},
                                                                           {"UserRights", ReportFieldType::Memo},
                                                                           {"DetailVal", ReportFieldType::Text}})),
      groupRights_(std::make_shared<TQorReportRowSet>(std::vector<ReportField>{{"Group_Code", ReportFieldType::Text},
                                                                               {"Group_Name", ReportFieldType::Text},
                                                                               {"RightsList", ReportFieldType::Memo}}))
{
    TQorReportPipelines& pipelines = ppReport_->Pipelines();
    pipelines.add("ppDBFilterInfo", "FilterInfo", filterInfo_);
    pipelines.add("ppDBUsers", "Users", users_);
    pipelines.add("ppDBDetails", "Details", details_);
    pipelines.add("ppDBGroupRights", "GroupRights", groupRights_);
    // Has to follow the four add() calls, since it reaches only the pipelines registered by then.
    for (int i = 0; i < pipelines.count(); ++i) pipelines.at(i).setSkipWhenNoRecords(false);
    ppReport_->SetAutoSearch(true);
    ppReport_->OnBeforeAutoSearchDialogCreate = [this] { refilter(); };
}

TQorUserReportDataModule::~TQorUserReportDataModule() = default;

// Read anew before each showing of the filter, so users added in the meantime can be chosen. The
// codes come in the order of the users' names, not of the codes.
void TQorUserReportDataModule::LoadUserCodes()
{
    userCodes_.clear();
    fb::Transaction transaction(*database_, ReportReadOnlyOptions());
    fb::Statement qryUsers(transaction);
    qryUsers.prepare(kUserReportUsersSql);
    for (qryUsers.open(); !qryUsers.eof(); qryUsers.next()) userCodes_.add(userReportText(qryUsers, "USER_CODE"));
    qryUsers.close();
    transaction.commit();
}

// Folds the rows of the query, one for each group and right, into one row for each group. The
// rights are collected as ",A,B" and sorted only when the row is written.
void TQorUserReportDataModule::buildGroupRights()
{
    // Keeps the order in which the database delivered the groups; walking the map would give its
    // own byte order instead.
    std::vector<std::string> order;
    std::map<std::string, std::pair<std::string, std::string>> groups;  // code -> name, rights
    fb::Transaction transaction(*database_, ReportReadOnlyOptions());
    fb::Statement query(transaction);
    query.prepare(kUserReportGroupRightsSql);
    for (query.open(); !query.eof(); query.next()) {
        const std::string code = userReportText(query, "GROUP_CODE");
        // Inserts only for a new code, so `added` is true once for each group and the code enters
        // `order` once.
        auto [it, added] = groups.try_emplace(code);
        if (added) order.push_back(code);
        it->second.first = userReportText(query, "GROUP_NAME");
        it->second.second += "," + userReportText(query, "RIGHT_NAME");
    }
    query.close();
    transaction.commit();
    for (const std::string& code : order)
        groupRights_->appendRow({code, groups[code].first, SortedCommaList(groups[code].second)});
}

// Writes the options' record, then one users row for each user within the range and one details
// row for each application part of that user's rights. All three queries share one transaction,
// and the two inner ones are run again for each user.
void TQorUserReportDataModule::buildUsers()
{
    fb::Transaction transaction(*database_, ReportReadOnlyOptions());
    try {
        // Without a Suite set by the caller the alias service's suite code is taken; either is
        // stored in upper case.
        filterInfo_->appendRow(
            {ShowDetails, qor::UpperAscii(Suite.empty() ? DbAliasService().SuiteCode() : Suite), ShowGroupBreakdown});
        fb::Statement qryUsers(transaction);
        fb::Statement qryUserGroups(transaction);
        fb::Statement qryUserRights(transaction);
        qryUsers.prepare(kUserReportUsersSql);
        // Prepared once, run for each user.
        qryUserGroups.prepare(kUserReportGroupsSql, fb::ParamStyle::Named);
        qryUserRights.prepare(kUserReportRightsSql, fb::ParamStyle::Named);
        for (qryUsers.open(); !qryUsers.eof(); qryUsers.next()) {
            const std::string code = userReportText(qryUsers, "USER_CODE");
            // Both bounds are inclusive, an empty one is open, and the comparison is by bytes and
            // case-sensitive. With BeginUser "B" and EndUser "D" the code "BOB" is kept, while
            // "DAVE" is left out because it sorts after "D".
            if (!BeginUser.empty() && code < BeginUser) continue;
            if (!EndUser.empty() && code > EndUser) continue;

            std::string groups;
            qryUserGroups.param("User_Code").set(code);
            for (qryUserGroups.open(); !qryUserGroups.eof(); qryUserGroups.next())
                groups += "," + userReportText(qryUserGroups, "GROUP_CODE");
            // Closed before the next user, since the same prepared statement is opened again with
            // another code.
            qryUserGroups.close();
            users_->appendRow({code, userReportText(qryUsers, "FIRST_NAME"), userReportText(qryUsers, "LAST_NAME"),
                               "Groups: " + SortedCommaList(groups)});

            // The rights' names per application part, in order of appearance.
            std::vector<std::pair<std::string, std::string>> apps;
            qryUserRights.param("User_Code").set(code);
            for (qryUserRights.open(); !qryUserRights.eof(); qryUserRights.next()) {
                const std::string app = userReportAppPart(userReportText(qryUserRights, "RIGHT_CODE"));
                // A linear search in a vector keeps the parts in the order they first appear,
                // which a map would not.
                auto it = std::find_if(apps.begin(), apps.end(), [&](const auto& a) { return a.first == app; });
                if (it == apps.end()) it = apps.insert(apps.end(), {app, std::string()});
                userReportAddName(it->second, userReportText(qryUserRights, "RIGHT_NAME"));
            }
            qryUserRights.close();
            // "Details: " heads the user's first detail row only.
            bool first = true;
            for (const auto& [app, names] : apps) {
                // The label is cut to three characters with the colon included: "AP" becomes
                // "AP:", "INV" stays "INV" without a colon.
                details_->appendRow(
                    {code, (app + ":").substr(0, 3), SortedCommaList(names), std::string(first ? "Details: " : "")});
                first = false;
            }
        }
        qryUsers.close();
    } catch (...) {
        // The statements only read, so a commit does no more than end the transaction before the
        // error goes on.
        if (transaction.inTransaction()) transaction.commit();
        throw;
    }
    if (transaction.inTransaction()) transaction.commit();
    // The query delivers the users by last name; the report's table is put in the order of the
    // codes.
    users_->sortBy({{"User_Code", false}});
}

// All four tables are emptied first, because the build methods only append and a second run would
// otherwise double the rows. buildUsers adds the one options record that is made current at the
// end.
void TQorUserReportDataModule::BuildTables()
{
    for (TQorReportRowSet* table : {filterInfo_.get(), users_.get(), details_.get(), groupRights_.get()})
        table->clearRows();
    buildGroupRights();
    buildUsers();
    // The options' record is what the template's code reads.
    ppReport_->Pipelines().find("ppDBFilterInfo")->setCurrent(0);
}

// Cancelling the filter ends the run before the tables or the template are touched. The tables are
// filled before the template is loaded and printed, so the report finds its rows ready.
void TQorUserReportDataModule::PrintRightsReport()
{
    refiltered_ = false;
    LoadUserCodes();
    if (!ShowUserReportFilter(userCodes_, BeginUser, EndUser, ShowGroupBreakdown, ShowDetails)) return;
    // The filter has just been answered, so the first request for the search dialog after this
    // point must pass without asking again.
    refiltered_ = false;
    BuildTables();
    ppReport_->SetTemplateFile(ResolveTemplatePath(ReportsRootFolder() + kUserRightsTemplate));
    ppReport_->LoadTemplate();
    // Set once more after the load, so that it holds whatever the template brought along.
    ppReport_->SetAutoSearch(true);
    ppReport_->PrintToDevice("Screen");
}

// The first call after a reset only sets the flag, as PrintRightsReport has shown the filter
// already; each later call asks again. Cancelling then leaves the tables and the preview as they
// are.
void TQorUserReportDataModule::refilter()
{
    if (!refiltered_) {
        refiltered_ = true;
        return;
    }
    LoadUserCodes();
    if (!ShowUserReportFilter(userCodes_, BeginUser, EndUser, ShowGroupBreakdown, ShowDetails)) return;
    BuildTables();
    // Comes last, since the preview has to be drawn from the rebuilt tables.
    ppReport_->RegeneratePreview();
}

}  // namespace qor::reports
