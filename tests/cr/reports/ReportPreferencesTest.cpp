// Report preferences against the user's option file in an embedded
// metadata database: task types and tasks from the application INI file,
// assign / move / remove rules, numbered keys without gaps, the
// print-directly flags, lists of different lengths; the panel's picture.
#include "QorReportPreferencesPanelUnit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "QorCategoryDetailFrm.h"
#include "QorFormRegistry.h"
#include "QorMetadataINIFiles.h"
#include "QorMetadataServices.h"
#include "ReportSetupEnvironment.h"
#include "VelnorIniFiles.h"

namespace {

// The members are built before the constructor body, so env already has its folders, options and
// user in place when the body adds to them. Each test gets its own fixture object, and with it
// fresh options and templates.
class ReportPreferences : public ::testing::Test {
protected:
    ReportPreferences()
    {
        TVelnorIniFile& ini = *AppOptions();
        // The "&" lists are parallel: position i in each describes the same task type. Index 0 is
        // "PrintButtons", 1 is "ReportsTab" and 2 is "FormandReports", and the tests pass these
        // indexes to chooseType. A new type needs an entry at the same position in each list.
        ini.WriteString("ReportPreferences", "TaskListTypeItems", "Print Buttons&Reports Tab&Forms Print");
        ini.WriteString("ReportPreferences", "TaskListTypeKeyVals", "PrintButtons&ReportsTab&FormandReports");
        // One item short: the third type counts as not allowing more.
        ini.WriteString("ReportPreferences", "TaskListTypeAllowMoreThanOne", "N&Y");
        // Only the third entry reads as true, so only "FormandReports" offers the print-directly
        // check box.
        ini.WriteString("ReportPreferences", "TaskListTypeShowToPrinter", "0&no&1");
        ini.WriteString("ReportPreferences", "TaskListSectionDefaults", "&&");
        ini.WriteString("PrintButtons", "1", "receiptrpts");
        // The part before "&" is the caption and the part after it is the task's value. For a
        // window class that value is also the option section holding its report list, here
        // "TQOROverviewForm".
        ini.WriteString("ReportsTab", "1", "Overview&TQOROverviewForm");
        ini.WriteString("FormandReports", "1", "Print Receipts&NOFORM");
        // The folder on disk is "receiptrpts" in lower case, and the tree still shows "Receipt
        // Reports" for it, so the alias has to be found without regard to case.
        ini.WriteString("DirectoryAlias", "Receiptrpts", "Receipt Reports");
        ini.WriteString("DirectoryAlias", "Deposits", "Deposit Reports");
        // The form registry is global, so the destructor has to take this entry out again or later
        // tests would see it.
        RegisterFormClass(TQorFormClass{"TQOROverviewForm", {}, false, false, {}, {}});
        qortest::writeReportTemplate(env.Standard + "receiptrpts/Daily.rtm", "Daily Receipts");
        qortest::writeReportTemplate(env.Standard + "receiptrpts/Voided.rtm", "Voided Receipts");
        qortest::writeReportTemplate(env.Standard + "deposits/Slip.rtm", "Deposit Slip");
        qortest::writeReportTemplate(env.Custom + "Mine.rtm", "My Receipts");
    }
    // Also removes the refusing class that one test registers under the same name.
    ~ReportPreferences() override { UnregisterFormClass("TQOROverviewForm"); }

    // Needs ReloadReports first, which fills the combo box. Qt signals a change only when the
    // index differs, so choosing the type already shown triggers nothing.
    void chooseType(TQORReportPreferencesFrame& frame, int index) { frame.cbPrimaryTaskType()->setCurrentIndex(index); }
    // Selects the first node at any depth whose first column equals the caption. FAIL() leaves
    // only this helper, so on a missing caption the test goes on with the previous selection and
    // may report follow-up failures.
    void pick(TQORReportPreferencesFrame& frame, const std::string& caption)
    {
        for (QTreeWidgetItemIterator it(frame.tvAvailableReports()); *it; ++it)
            if ((*it)->text(0).toStdString() == caption) {
                frame.tvAvailableReports()->setCurrentItem(*it);
                return;
            }
        FAIL() << caption;
    }
    // Reads the captions on display from top to bottom, which is the order the numbered keys must
    // take when written.
    std::vector<std::string> assigned(TQORReportPreferencesFrame& frame)
    {
        std::vector<std::string> out;
        for (int i = 0; i < frame.tvNewReports()->topLevelItemCount(); ++i)
            out.push_back(frame.tvNewReports()->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    // Queries the table directly, so it sees what was really written and not what a service still
    // holds. The rows come back joined by "|". They sort as text, so "Reports10" would come before
    // "Reports2"; the lists here stay below ten.
    std::string stored(const std::string& section)
    {
        return env.Metadata().column(
            "select OPT_IDENT || '=' || OPT_VALUE from USER_OPTIONS where OPT_USER = 'ANN' "
            "and OPT_SECTION = '" +
            section + "' order by OPT_IDENT");
    }

    qortest::ReportSetupEnvironment env;
};

TEST_F(ReportPreferences, AssignedListsRoundTripWithNumberedKeysWithoutGaps)
{
    // The keys start at 7 and 9 on purpose: reading must accept gaps, and writing must close them.
    // No template is written for "gone.rtm".
    UserOptionsService().OptionFile().WriteString("TQOROverviewForm", "Reports7", "standard/deposits/Slip.rtm");
    UserOptionsService().OptionFile().WriteString("TQOROverviewForm", "Reports9", "gone.rtm");
    {
        TQORReportPreferencesFrame frame;
        frame.ReloadReports();
        chooseType(frame, 1);
        EXPECT_EQ(frame.lblSelReports()->text(), "Assigned To Overview");
        EXPECT_EQ(assigned(frame), std::vector<std::string>{"Deposit Slip"});  // the missing file is skipped
        for (const char* caption : {"Daily Receipts", "My Receipts", "Voided Receipts"}) {
            pick(frame, caption);
            // Nothing here runs an event loop, so the update action is executed by hand before the
            // button is read. Without it isEnabled() would give the state of an earlier selection.
            frame.actUpdateUIExecute();
            EXPECT_TRUE(frame.findChild<QPushButton*>("btnAdd")->isEnabled()) << caption;
            frame.actAddExecute();
        }
        pick(frame, "Daily Receipts");
        frame.actUpdateUIExecute();
        EXPECT_FALSE(frame.findChild<QPushButton*>("btnAdd")->isEnabled());  // already assigned
        // "Voided" up before "My Receipts", then "Deposit Slip" removed.
        frame.tvNewReports()->setCurrentItem(frame.tvNewReports()->topLevelItem(3));
        // Before this the list is Deposit Slip, Daily, My, Voided. Moving index 3 up gives Deposit
        // Slip, Daily, Voided, My; removing index 0 gives Daily, Voided, My; sending Daily to the
        // end gives Voided, My, Daily.
        frame.Preferences().MoveSelectedUp();
        frame.tvNewReports()->setCurrentItem(frame.tvNewReports()->topLevelItem(0));
        frame.actRemoveExecute();
        // Dropping on empty space moves to the end.
        frame.Preferences().MoveAssignedNode(frame.tvNewReports()->topLevelItem(0), nullptr);
        EXPECT_EQ(assigned(frame), (std::vector<std::string>{"Voided Receipts", "My Receipts", "Daily Receipts"}));
        frame.Preferences().WriteToIni();
    }
    // Keys 7 and 9 are gone and the numbers run from 1 in display order. Templates of the standard
    // tree are stored with a "standard/" prefix, custom ones with their bare path below the custom
    // folder.
    EXPECT_EQ(stored("TQOROverviewForm"),
              "Reports1=standard/receiptrpts/Voided.rtm|Reports2=Mine.rtm|Reports3=standard/receiptrpts/Daily.rtm");

    // A second frame shares nothing with the first except the stored options, so an equal list
    // proves the round trip.
    TQORReportPreferencesFrame again;
    again.ReloadReports();
    chooseType(again, 1);
    EXPECT_EQ(assigned(again), (std::vector<std::string>{"Voided Receipts", "My Receipts", "Daily Receipts"}));
}

TEST_F(ReportPreferences, OneTemplateTasksAndFolderTasksLimitWhatCanBeAssigned)
{
    TQORReportPreferencesFrame frame;
    frame.ReloadReports();
    QPushButton& add = *frame.findChild<QPushButton*>("btnAdd");
    // A task line without "&": its caption is its value and its section;
    // only templates below "/receiptrpts" fit, and one only ("N").
    EXPECT_EQ(frame.cbPrimaryTask()->currentText(), "receiptrpts");
    // "Deposit Slip" is refused for its folder, "Daily Receipts" fits, and "Voided Receipts" fits
    // the folder but finds the single place taken.
    pick(frame, "Deposit Slip");
    frame.actUpdateUIExecute();
    EXPECT_FALSE(add.isEnabled());
    pick(frame, "Daily Receipts");
    frame.actUpdateUIExecute();
    EXPECT_TRUE(add.isEnabled());
    frame.actAddExecute();
    pick(frame, "Voided Receipts");
    frame.actUpdateUIExecute();
    EXPECT_FALSE(add.isEnabled());
    // Calls the attach step without the button, to show that the one-template limit holds there
    // too and not only in the enabled state.
    frame.Preferences().AttachReport("PrintButtons", "receiptrpts", "Voided Receipts", "receiptrpts");
    EXPECT_EQ(assigned(frame), std::vector<std::string>{"Daily Receipts"});

    // "NOFORM": one template, section named by the caption.
    chooseType(frame, 2);
    // The third type has no folder limit, so a deposit template is accepted. The "allow more" list
    // "N&Y" ends before this type, so the next template is refused.
    pick(frame, "Deposit Slip");
    frame.actAddExecute();
    pick(frame, "My Receipts");
    frame.actUpdateUIExecute();
    EXPECT_FALSE(add.isEnabled());
    // One write stores the lists of both task types, although only the third is on display by now.
    frame.Preferences().WriteToIni();
    EXPECT_EQ(stored("receiptrpts"), "Reports1=standard/receiptrpts/Daily.rtm");
    EXPECT_EQ(stored("Print Receipts"), "Reports1=standard/deposits/Slip.rtm");
}

TEST_F(ReportPreferences, PrintDirectlyFlagsPerTaskType)
{
    TQORReportPreferencesFrame frame;
    frame.ReloadReports();
    chooseType(frame, 0);
    EXPECT_FALSE(frame.ckbToPrinter()->isChecked());
    // The frame is never shown, so isVisible() would be false in either case; isHidden() tells
    // whether the check box itself was hidden.
    EXPECT_TRUE(frame.ckbToPrinter()->isHidden());
    chooseType(frame, 2);
    EXPECT_FALSE(frame.ckbToPrinter()->isHidden());
    EXPECT_FALSE(TQORReportPreferences::PrintsDirectly("FormandReports"));
    frame.Preferences().WriteToIni();
    // The list has one flag for each type, including those whose check box is hidden, so positions
    // keep matching the type list.
    EXPECT_EQ(stored("ReportPreferences"), "TaskListTypePrintToPrinter=FALSE&FALSE&FALSE");

    // click() sends the clicked signal as a user would, which setChecked() does not.
    frame.ckbToPrinter()->click();
    frame.Preferences().WriteToIni();
    EXPECT_EQ(stored("ReportPreferences"), "TaskListTypePrintToPrinter=FALSE&FALSE&TRUE");
    EXPECT_TRUE(TQORReportPreferences::PrintsDirectly("FormandReports"));
    EXPECT_FALSE(TQORReportPreferences::PrintsDirectly("PrintButtons"));
    EXPECT_FALSE(TQORReportPreferences::PrintsDirectly("NoSuchType"));
    // A user list shorter than the type list answers false past its end.
    UserOptionsService().OptionFile().WriteString("ReportPreferences", "TaskListTypePrintToPrinter", "t");
    // "t" counts as true just as "TRUE" does. The answer comes from the stored flag alone: it is
    // true for "PrintButtons" even though that type hides the check box.
    EXPECT_TRUE(TQORReportPreferences::PrintsDirectly("PrintButtons"));
    EXPECT_FALSE(TQORReportPreferences::PrintsDirectly("FormandReports"));
}

TEST_F(ReportPreferences, TasksOfWindowsTheUserMayNotOpenAreDropped)
{
    // Takes the place of the fixture's entry of the same name, with a permission callback that
    // refuses. It must be registered before ReloadReports builds the task lists.
    TQorFormClass closed{"TQOROverviewForm", {}, true, false, [] { return false; }, {}};
    RegisterFormClass(closed);
    TQORReportPreferencesFrame frame;
    frame.ReloadReports();
    chooseType(frame, 1);
    EXPECT_EQ(frame.cbPrimaryTask()->count(), 0);
    EXPECT_FALSE(TaskClassPermitted("TQOROverviewForm"));
    // "receiptrpts" is a folder and no registered window class, so there is no permission to
    // refuse it.
    EXPECT_TRUE(TaskClassPermitted("receiptrpts"));
}

TEST_F(ReportPreferences, ThePanelShowsTheFrameAndIsOfferedOnlyWithItsPermit)
{
    TQorReportPreferencesPanelForm::SetPanelPermitted(false);
    EXPECT_FALSE(TQorReportPreferencesPanelForm::PanelPermits());
    TQorCategoryDetailForm dialog(nullptr, "NoReportPanels");
    dialog.CategoryLabel()->setText("Preferences");
    // Declared after the dialog, so it is destroyed first, while the dialog it was given still
    // exists.
    TQorReportPreferencesPanelForm panel(&dialog);
    panel.frameReportPref()->ReloadReports();
    chooseType(*panel.frameReportPref(), 1);
    pick(*panel.frameReportPref(), "Daily Receipts");
    panel.frameReportPref()->actAddExecute();
    panel.resize(660, 420);
    panel.show();
    EXPECT_EQ(panel.frameReportPref()->lblTitle()->text(), "Customize Reports Tab, Print Buttons, and Forms Print");
    // Showing the panel puts its title into the dialog's label, and hiding it brings back the text
    // set above.
    EXPECT_EQ(dialog.CategoryLabel()->text(), "Customize Reports Tab, Print Buttons, and Forms Print");
    qortest::saveScreenshot(panel, "ReportPreferencesPanel");
    panel.hide();
    EXPECT_EQ(dialog.CategoryLabel()->text(), "Preferences");
    // The added report reaches the table through this commit, with no call to WriteToIni from the
    // test.
    panel.CommitPanel();
    EXPECT_EQ(stored("TQOROverviewForm"), "Reports1=standard/receiptrpts/Daily.rtm");
}

TEST_F(ReportPreferences, TheAvailableTreeFollowsTheFilterAndTheSortOrder)
{
    TQORReportPreferencesFrame frame;
    // A descendant panel's filter sees the whole caption and may refuse.
    std::vector<std::string> asked;
    // Must be set before ReloadReports, which asks it while filling the list. It holds a reference
    // to the local vector and is cleared further down.
    frame.Preferences().OnFilterTemplate = [&](const std::string& caption) {
        asked.push_back(caption);
        return caption != "Voided Receipts";
    };
    frame.ReloadReports();
    // Each line is folder caption, backslash, template caption, "=" and full path. The refused
    // "Voided Receipts" was asked about but is missing here.
    EXPECT_EQ(frame.Preferences().Available.text(),
              "Deposit Reports\\Deposit Slip=" + env.Standard + "deposits/Slip.rtm\r\n" +
                  "Receipt Reports\\Daily Receipts=" + env.Standard + "receiptrpts/Daily.rtm\r\n" +
                  "Custom\\My Receipts=" + env.Custom + "Mine.rtm\r\n");
    EXPECT_EQ(asked.size(), 3u);  // custom templates are not filtered

    // With a sort order only the folders it names are offered, in its order.
    AppOptions()->WriteString("ReportSortOrder", "1", "Receipt Reports");
    frame.Preferences().OnFilterTemplate = nullptr;
    frame.ReloadReports();
    // "Deposit Reports" is not in the sort order and drops out, while "Custom" stays without being
    // named. The order uses the folder's display caption, not its name on disk.
    EXPECT_EQ(frame.Preferences().Available.text(),
              "Receipt Reports\\Daily Receipts=" + env.Standard + "receiptrpts/Daily.rtm\r\n" +
                  "Receipt Reports\\Voided Receipts=" + env.Standard + "receiptrpts/Voided.rtm\r\n" +
                  "Custom\\My Receipts=" + env.Custom + "Mine.rtm\r\n");
}

}  // namespace
