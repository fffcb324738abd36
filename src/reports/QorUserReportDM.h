#pragma once
// The "User Names and Permissions Report": for a range of user codes each
// user with his groups and, optionally, his rights per application; then,
// optionally, the rights of every group. The data is gathered into memory
// tables that the template "UserRights.RTM" of the reports folder prints.
#include <memory>
#include <string>

#include "QorReportData.h"
#include "StringList.h"

namespace fb {
class Attachment;
}

namespace qor::reports {

class TQorReportBuilderDataModule;

// The template of the report.
inline constexpr const char* kUserRightsTemplate = "UserRights.RTM";

// The filter dialog ("Report Filter"): the user codes in both combos;
// "Print Details" unchecked and "Print Group Breakdown" checked at the
// start. True on OK with the trimmed combo texts and both options.
bool ShowUserReportFilter(const qor::StringList& userCodes, std::string& beginUser, std::string& endUser,
                          bool& showGroupBreakdown, bool& showDetails);

// Items of a comma-separated text, sorted without case and joined by ", "
// (empty items left out).
std::string SortedCommaList(const std::string& text);

class TQorUserReportDataModule {
public:
    // On the connection module's database unless another is given.
    explicit TQorUserReportDataModule(fb::Attachment* database = nullptr);
    ~TQorUserReportDataModule();
    TQorUserReportDataModule(const TQorUserReportDataModule&) = delete;
    TQorUserReportDataModule& operator=(const TQorUserReportDataModule&) = delete;

    // Asks for the filter and prints to the preview; the preview's filter
    // button asks again and prints the new range.
    void PrintRightsReport();

    // The user codes the filter offers (every user but "sysdba").
    void LoadUserCodes();
    const qor::StringList& UserCodes() const { return userCodes_; }
    // Builds the four tables for the module's range and options.
    void BuildTables();

    std::string BeginUser;
    std::string EndUser;
    bool ShowGroupBreakdown = true;
    bool ShowDetails = false;
    // The suite printed in the second title line; empty: the metadata
    // services' suite code.
    std::string Suite;

    TQorReportBuilderDataModule& ppReport() const { return *ppReport_; }
    TQorReportRowSet& cdsFilterInfo() const { return *filterInfo_; }
    TQorReportRowSet& cdsUsers() const { return *users_; }
    TQorReportRowSet& cdsDetails() const { return *details_; }
    TQorReportRowSet& cdsGroupRights() const { return *groupRights_; }

private:
    void buildGroupRights();
    void buildUsers();
    // The preview's filter button: the first time (during the first print)
    // only notes it; later the filter is asked again and the report remade.
    void refilter();

    fb::Attachment* database_;
    std::unique_ptr<TQorReportBuilderDataModule> ppReport_;
    qor::StringList userCodes_;
    bool refiltered_ = false;
    std::shared_ptr<TQorReportRowSet> filterInfo_;
    std::shared_ptr<TQorReportRowSet> users_;
    std::shared_ptr<TQorReportRowSet> details_;
    std::shared_ptr<TQorReportRowSet> groupRights_;
};

}  // namespace qor::reports
