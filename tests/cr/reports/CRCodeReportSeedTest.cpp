// The code-table listings join the application's reports-tab list once,
// after what the office already listed, against an embedded metadata
// database; a new user then gets them through the report-list copy.
#include <gtest/gtest.h>

#include "CRCodeReportRunners.h"
#include "CRVelnorMetadataSyncAppUserOptions.h"
#include "QorMetadataServices.h"
#include "ReportSetupEnvironment.h"

namespace {

TEST(CrCodeReportSeed, TheListingsJoinTheReportsTabOnceAfterTheOfficesList)
{
    qortest::ReportSetupEnvironment env;
    env.Metadata().execute(
        "insert into APP_OPTIONS values ('kys','cr','TQOROverviewForm','Reports1','standard/receiptrpts/a.rtm')");
    env.Metadata().execute(
        "insert into APP_OPTIONS values ('kys','cr','TQOROverviewForm','Reports2','STANDARD/codes/Banks.rtm')");
    AppOptionsService().ServerChanged();
    EXPECT_EQ(SeedCodeReportTaskList(), 8);
    const std::string listed = env.Metadata().column(
        "select OPT_IDENT || '=' || OPT_VALUE from APP_OPTIONS where OPT_SECTION = 'TQOROverviewForm' "
        "order by cast(substring(OPT_IDENT from 8) as integer)");
    EXPECT_EQ(listed,
              "Reports1=standard/receiptrpts/a.rtm|Reports2=STANDARD/codes/Banks.rtm|"
              "Reports3=standard/codes/Customers.rtm|Reports4=standard/codes/ReportingCats.rtm|"
              "Reports5=standard/codes/PaymentTypes.rtm|Reports6=standard/codes/Departments.rtm|"
              "Reports7=standard/codes/SummaryCodes.rtm|Reports8=standard/codes/QuickCodes.rtm|"
              "Reports9=standard/codes/TransactionCodes.rtm|Reports10=standard/codes/ReasonCodes.rtm");

    // Seeded once: a list the office trims stays trimmed.
    env.Metadata().execute("delete from APP_OPTIONS where OPT_IDENT = 'Reports10'");
    AppOptionsService().ServerChanged();
    EXPECT_EQ(SeedCodeReportTaskList(), 0);
    EXPECT_EQ(env.Metadata().column("select count(*) from APP_OPTIONS where OPT_SECTION = 'TQOROverviewForm'"), "9");

    // A user without a reports-tab list gets the application's.
    env.SwitchUser("NEWCLERK");
    TCRVelnorMetadataSyncAppUserOptions sync;
    sync.Run();
    EXPECT_EQ(env.Metadata().column("select count(*) from USER_OPTIONS where OPT_USER = 'NEWCLERK' and "
                                    "OPT_SECTION = 'TQOROverviewForm'"),
              "9");
}

}  // namespace
