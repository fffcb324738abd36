// The standard receipt templates seeded into the application-wide report
// lists of a new installation's metadata database, once, and handed to a
// user without lists after a database open; an installation with lists of
// its own is left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "CRRptReceiptsExec.h"
#include "CRVelnorMetadataSyncAppUserOptions.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "ReportSetupEnvironment.h"

namespace {

// Both helpers read the tables by SQL instead of asking the option service, so the tests see what
// was really written. The entries come back joined with bars, and a section without entries gives
// an empty text.
class CrReceiptReportLists : public ::testing::Test {
protected:
    std::string appRows(const std::string& section)
    {
        // The sort is by text, so a Reports10 would come before Reports2. Lists of up to nine
        // entries keep their number order.
        return env.Metadata().column("select OPT_IDENT || '=' || OPT_VALUE from APP_OPTIONS where OPT_SECTION = '" +
                                     section + "' order by 1");
    }
    std::string userRows(const std::string& section)
    {
        return env.Metadata().column("select OPT_IDENT || '=' || OPT_VALUE from USER_OPTIONS where OPT_USER = 'ANN' "
                                     "and OPT_SECTION = '" +
                                     section + "' order by 1");
    }
    qortest::ReportSetupEnvironment env;
};

TEST_F(CrReceiptReportLists, ANewInstallationGetsTheStandardTemplatesOnce)
{
    TCRVelnorMetadataSyncAppUserOptions().Run();
    EXPECT_EQ(appRows("Print Receipts"), "Reports1=standard/receiptfrms/Receipt.rtm");
    EXPECT_EQ(appRows("TCRMRWForm"),
              "Reports1=standard/receiptrpts/ReceiptsByDept.rtm|Reports2=standard/receiptrpts/RcptExpt.rtm|"
              "Reports3=standard/receiptrpts/VoidedReceipts.rtm|Reports4=standard/receiptrpts/ReturnedReceipts.rtm");
    EXPECT_EQ(appRows("TCRPDWForm"),
              "Reports1=standard/receiptrpts/NotDeposited.rtm|Reports2=standard/receiptrpts/LedgerDist.rtm");
    // The user without lists has them now.
    EXPECT_EQ(userRows("Print Receipts"), "Reports1=standard/receiptfrms/Receipt.rtm");
    EXPECT_EQ(userRows("TQOROverviewForm"), appRows("TQOROverviewForm"));

    // Every seeded template is shipped.
    const std::string all = appRows("TQOROverviewForm") + "|" + appRows("TCRMRWForm") + "|" + appRows("TCRPDWForm") +
                            "|" + appRows("Print Receipts");
    size_t at = 0;
    int count = 0;
    // Each pass cuts one path out of the joined lists. Skipping the nine characters of "standard/"
    // leaves for example receiptfrms/Receipt.rtm, and the last entry, which has no bar after it,
    // runs to the end of the text.
    while ((at = all.find("standard/", at)) != std::string::npos) {
        const size_t end = all.find('|', at);
        const std::string path = all.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9);
        EXPECT_TRUE(std::filesystem::exists(std::string(QOR_STANDARD_REPORTS) + "/" + path)) << path;
        ++count;
        at += 9;
    }
    // One receipt form, four and two window reports as listed above, and eight in the overview
    // form.
    EXPECT_EQ(count, 15);

    // The administrator drops one: it stays dropped.
    TQorMetadataINIFile& app = AppOptionsService().OptionFile();
    app.DeleteKey("TCRMRWForm", "Reports4");
    app.UpdateFile();
    // A second seeding must not take the missing Reports4 for a list still to be filled.
    SeedReceiptReportLists();
    EXPECT_EQ(appRows("TCRMRWForm").find("ReturnedReceipts"), std::string::npos);
}

TEST_F(CrReceiptReportLists, AnInstallationWithListsOfItsOwnIsLeftAlone)
{
    env.Metadata().execute("insert into APP_OPTIONS values ('kys','cr','TCRMRWForm','Reports1','custom/Mine.rtm')");
    // The row was inserted behind the option service by plain SQL, so the service is told before
    // the seeding asks it for lists.
    AppOptionsService().ServerChanged();
    SeedReceiptReportLists();
    EXPECT_EQ(appRows("TCRMRWForm"), "Reports1=custom/Mine.rtm");
    EXPECT_EQ(appRows("Print Receipts"), "");
    // The seeding is recorded here too, with the count 0. One list of the installation's own is
    // enough to keep the others, such as Print Receipts, from being filled.
    EXPECT_EQ(appRows("ReportListSeeds"), "ReceiptReports=0");
}

}  // namespace
