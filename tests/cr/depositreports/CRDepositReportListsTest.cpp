// The deposit slip and check endorsement templates in the application-wide
// task lists of a new installation, against an embedded metadata database:
// a user without a list is handed the endorsement, a user who removes it in
// the report preferences is asked to choose until the next open hands her
// the list again, and an installation already in use is not seeded.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "CRReportDispatch.h"
#include "CRRptReceiptsExec.h"
#include "CRVelnorMetadataSyncAppUserOptions.h"
#include "QorExceptions.h"
#include "QorMetadataServices.h"
#include "QorReportPreferencesPanelUnit.h"
#include "ReportSetupEnvironment.h"
#include "VelnorIniFiles.h"

namespace {

constexpr const char* kEndorsementBlank =
    "You must select the type of check endorsement to print from preferences before you may print a check "
    "endorsement.";

class CrDepositReportLists : public ::testing::Test {
protected:
    CrDepositReportLists()
    {
        // The print forms' task type of the shipped application file.
        TVelnorIniFile& ini = *AppOptions();
        ini.WriteString("ReportPreferences", "TaskListTypeItems", "Forms Print");
        ini.WriteString("ReportPreferences", "TaskListTypeKeyVals", "FormandReports");
        ini.WriteString("ReportPreferences", "TaskListTypeAllowMoreThanOne", "N");
        ini.WriteString("ReportPreferences", "TaskListTypeShowToPrinter", "Y");
        ini.WriteString("ReportPreferences", "TaskListSectionDefaults", "");
        ini.EraseSection("FormandReports");
        ini.WriteString("FormandReports", "1", "Process Deposits&NOFORM");
        ini.WriteString("FormandReports", "2", "Print Endorsement&NOFORM");
        std::filesystem::create_directories(env.Standard + "receiptfrms");
        for (const char* form : {"DepositSlip.rtm", "CheckEndorsement.rtm"})
            std::filesystem::copy_file(std::string(QOR_STANDARD_REPORTS) + "/receiptfrms/" + form,
                                       env.Standard + "receiptfrms/" + form);
    }
    std::string appRows(const std::string& section)
    {
        return env.Metadata().column("select OPT_IDENT || '=' || OPT_VALUE from APP_OPTIONS where OPT_SECTION = '" +
                                     section + "' order by 1");
    }
    std::string userRows(const std::string& user, const std::string& section)
    {
        return env.Metadata().column("select OPT_IDENT || '=' || OPT_VALUE from USER_OPTIONS where OPT_USER = '" +
                                     user + "' and OPT_SECTION = '" + section + "' order by 1");
    }
    static std::string Raised(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const qor::Exception& e) {
            return e.what();
        }
        return "";
    }
    // Opening the database: the lists are seeded and handed to the user.
    static void Open() { TCRVelnorMetadataSyncAppUserOptions().Run(); }

    qortest::ReportSetupEnvironment env;
};

TEST_F(CrDepositReportLists, ANewUserGetsTheEndorsementAndAnEmptiedListIsFilledAgainAtTheNextOpen)
{
    Open();
    EXPECT_EQ(appRows("Process Deposits"), "Reports1=standard/receiptfrms/DepositSlip.rtm");
    EXPECT_EQ(appRows("Print Endorsement"), "Reports1=standard/receiptfrms/CheckEndorsement.rtm");
    EXPECT_EQ(PreferredReportTemplate("Print Endorsement"), "standard/receiptfrms/CheckEndorsement.rtm");

    // ANN removes the endorsement in her report preferences.
    {
        TQORReportPreferencesFrame frame;
        frame.ReloadReports();
        frame.cbPrimaryTaskType()->setCurrentIndex(0);
        frame.cbPrimaryTask()->setCurrentIndex(frame.cbPrimaryTask()->findText("Print Endorsement"));
        ASSERT_EQ(frame.tvNewReports()->topLevelItemCount(), 1);
        frame.tvNewReports()->setCurrentItem(frame.tvNewReports()->topLevelItem(0));
        frame.actRemoveExecute();
        EXPECT_EQ(frame.tvNewReports()->topLevelItemCount(), 0);
        frame.Preferences().WriteToIni();
    }
    // Until the next open she is asked to choose; the open hands her the
    // application's list again, as it does every user whose list is empty.
    EXPECT_EQ(PreferredReportTemplate("Print Endorsement"), "");
    EXPECT_EQ(Raised([] { PrintCheckEndorsement(1); }), kEndorsementBlank);
    Open();
    EXPECT_EQ(userRows("ANN", "Print Endorsement"), "Reports1=standard/receiptfrms/CheckEndorsement.rtm");

    // Another user without lists is handed the application's.
    env.SwitchUser("NEWCLERK");
    Open();
    EXPECT_EQ(userRows("NEWCLERK", "Print Endorsement"), "Reports1=standard/receiptfrms/CheckEndorsement.rtm");
}

TEST_F(CrDepositReportLists, AnInstallationAlreadyInUseKeepsItsUsersBlankEndorsement)
{
    env.Metadata().execute("insert into APP_OPTIONS values ('kys','cr','ReportListSeeds','ReceiptReports','1')");
    AppOptionsService().ServerChanged();
    Open();
    EXPECT_EQ(appRows("Print Endorsement"), "");
    EXPECT_EQ(Raised([] { PrintCheckEndorsement(1); }), kEndorsementBlank);
    // The deposit slip needs no list: its standard form is the default.
    EXPECT_EQ(appRows("Process Deposits"), "");
}

}  // namespace
