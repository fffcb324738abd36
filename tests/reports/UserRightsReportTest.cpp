// The users and rights report over a real embedded suite database: the
// tables for the Part's cases, the filter dialog, and the report printed to
// PDF from the preview, before and after a re-filter.
#include "QorUserReportDM.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include "QorFormatSettings.h"
#include "QorReportBuilderDM.h"
#include "QorReportPreview.h"
#include "QorScriptedDialogPresenter.h"
#include "QorUserReportFilterFrm.h"
#include "ReportFixture.h"
#include "SchemaTestDb.h"
#include "TestQorCheckBox.h"
#include "TestSupport.h"

using namespace qor::reports;

namespace {

// Builds the users and rights report from a real database and checks it at two levels. One test
// calls BuildTables and reads the resulting row sets; the others call PrintRightsReport, where
// queued handlers answer the filter dialog and the preview as they open. The fixture seeds users,
// groups and rights, fixes the print date and redirects the configuration directory, so that the
// tables and the text taken from the PDF can be compared with constants.
class UserRightsReportTest : public ::testing::Test {
protected:
    UserRightsReportTest() : config("XDG_CONFIG_HOME", dir.file("config")), scoped(presenter)
    {
        // Puts back the default formats, so that settings changed by another test in the process
        // cannot alter the expected texts.
        qor::setFormatSettings(qor::FormatSettings{});
        // The seed is deliberately uneven: ann is in three groups, entered out of order, and gets
        // cr_test_deposits through two of them; bob is in one; carl is in sy_admins, which is not
        // created here; dora is in none.
        for (const char* sql : {
                 "insert into SY_ATH_USERS values ('ann', 'Ann', 'Baker')",
                 "insert into SY_ATH_USERS values ('bob', 'Bob', 'Carter')",
                 "insert into SY_ATH_USERS values ('carl', 'Carl', 'Adams')",
                 "insert into SY_ATH_USERS values ('dora', 'Dora', 'Evans')",
                 "insert into SY_ATH_RIGHTS values ('cr_test_receipts', 'Enter receipts')",
                 "insert into SY_ATH_RIGHTS values ('cr_test_deposits', 'Make deposits')",
                 "insert into SY_ATH_RIGHTS values ('gl.test_post', 'Post the journal')",
                 "insert into SY_ATH_RIGHTS values ('gl_test_budget', 'Amend budgets')",
                 // The schema's own administrators' group is not part of these cases.
                 "delete from SY_ATH_GROUPS_RIGHTS where GROUP_CODE = 'CR_ADMINS'",
                 "delete from SY_ATH_GROUPS where GROUP_CODE = 'CR_ADMINS'",
                 "insert into SY_ATH_GROUPS values ('cr_clerks', 'Clerks')",
                 "insert into SY_ATH_GROUPS values ('gl_posters', 'Posters')",
                 "insert into SY_ATH_GROUPS values ('cr_deposits', 'Depositors')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('cr_clerks', 'cr_test_receipts')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('cr_clerks', 'cr_test_deposits')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('cr_deposits', 'cr_test_deposits')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('gl_posters', 'gl.test_post')",
                 "insert into SY_ATH_GROUPS_RIGHTS values ('gl_posters', 'gl_test_budget')",
                 "insert into SY_ATH_GROUPS_USERS values ('gl_posters', 'ann')",
                 "insert into SY_ATH_GROUPS_USERS values ('cr_clerks', 'ann')",
                 "insert into SY_ATH_GROUPS_USERS values ('cr_deposits', 'ann')",
                 "insert into SY_ATH_GROUPS_USERS values ('cr_clerks', 'bob')",
                 "insert into SY_ATH_GROUPS_USERS values ('sy_admins', 'carl')",
             })
            db.execute(sql);
        // Given in lower case; the filter information is expected to show it as CR.
        module.Suite = "cr";
        // A fixed moment makes the printed date line predictable: March 14, 2026 3:09 pm.
        module.ppReport().SetPrintDateTime(qortest::ReportFixtureDate());
    }

    static std::string cell(const TQorReportRowSet& rows, int row, const char* field)
    {
        return FormatValue(rows.value(row, rows.fieldIndex(field)));
    }
    static std::vector<std::string> column(const TQorReportRowSet& rows, const char* field)
    {
        std::vector<std::string> values;
        for (int r = 0; r < rows.rowCount(); ++r) values.push_back(cell(rows, r, field));
        return values;
    }
    // Prints the module's report straight to a PDF in the temporary directory, with the print
    // dialog turned off, and returns its text. The -layout option of pdftotext keeps the page's
    // arrangement, and "-" sends the text to standard output.
    std::string printPdf(const std::string& name)
    {
        const std::string pdf = dir.file(name);
        module.ppReport().SetPrintDialogShown(false);
        module.ppReport().SetTextFileName(pdf);
        module.ppReport().PrintToDevice("Portable Document Format (PDF)");
        return qortest::RunTool("pdftotext", {"-layout", pdf, "-"});
    }
    // Fills in the filter dialog and presses OK. Checks on the form belong before this call. The
    // cast to a reference throws if another kind of dialog was opened.
    static void choose(QDialog& d, const char* begin, const char* end, bool details, bool groups)
    {
        auto& form = dynamic_cast<TQorUserReportFilterForm&>(d);
        form.cbBeginUser()->setEditText(begin);
        form.cbEndUser()->setEditText(end);
        form.ckbPrintDetails()->setChecked(details);
        form.ckbPrintGroupBreakdown()->setChecked(groups);
        TQorScriptedDialogPresenter::ClickButton(d, "btnOK");
    }

    // The order of these members matters, because they are built from top to bottom and destroyed
    // in reverse: config needs dir, scoped needs presenter, and module holds the attachment of db,
    // so it must go first.
    qortest::TempDir dir;
    qortest::ScopedEnv config;
    qortest::ScopedProgramOptions options;
    qortest::SchemaDatabase db;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
    TQorUserReportDataModule module{&db.attachment()};
};

TEST_F(UserRightsReportTest, TablesForRangesGroupsAndApplicationDetails)
{
    // No range: every user but the server's administrator, by code.
    module.BuildTables();
    EXPECT_EQ(column(module.cdsUsers(), "User_Code"), (std::vector<std::string>{"ann", "bob", "carl", "dora"}));
    // The groups are sorted by code, although gl_posters was entered first.
    EXPECT_EQ(cell(module.cdsUsers(), 0, "UserGroups"), "Groups: cr_clerks, cr_deposits, gl_posters");
    EXPECT_EQ(cell(module.cdsUsers(), 0, "Last_Name"), "Baker");
    // A user without groups keeps a row, with the bare label and nothing after it.
    EXPECT_EQ(cell(module.cdsUsers(), 3, "UserGroups"), "Groups: ");
    EXPECT_EQ(cell(module.cdsFilterInfo(), 0, "Suite"), "CR");
    EXPECT_EQ(cell(module.cdsFilterInfo(), 0, "ShowGroupBreakdown"), "True");

    // Per application one row: the names sorted, each once; "gl.test_post"
    // belongs to "gl" by its dot. The users come in the query's order, by
    // last name.
    const TQorReportRowSet& details = module.cdsDetails();
    // One row for carl, two for ann, whose rights span cr and gl, and one for bob. Having no
    // rights, dora gets none.
    ASSERT_EQ(details.rowCount(), 4);
    EXPECT_EQ(column(details, "User_Code"), (std::vector<std::string>{"carl", "ann", "ann", "bob"}));
    EXPECT_EQ(column(details, "AppCode"), (std::vector<std::string>{"sy:", "cr:", "gl:", "cr:"}));
    // Ann holds the deposit right through cr_clerks and cr_deposits, yet it is listed once. Names
    // are sorted within a row, so "Amend budgets" precedes "Post the journal".
    EXPECT_EQ(column(details, "UserRights"),
              (std::vector<std::string>{"Administer security", "Enter receipts, Make deposits",
                                        "Amend budgets, Post the journal", "Enter receipts, Make deposits"}));
    // The label stands only on a user's first row, so ann's second row, for gl, has an empty one.
    EXPECT_EQ(column(details, "DetailVal"), (std::vector<std::string>{"Details: ", "Details: ", "", "Details: "}));

    // The group breakdown leaves out the administrators.
    EXPECT_EQ(column(module.cdsGroupRights(), "Group_Code"),
              (std::vector<std::string>{"cr_clerks", "cr_deposits", "gl_posters"}));
    EXPECT_EQ(column(module.cdsGroupRights(), "RightsList"),
              (std::vector<std::string>{"Enter receipts, Make deposits", "Make deposits",
                                        "Amend budgets, Post the journal"}));

    // A range by plain character codes; a begin above the end gives nobody
    // and the breakdown all the same. Built twice, nothing doubles.
    const struct {
        const char* begin;
        const char* end;
        std::vector<std::string> users;
    } ranges[] = {{"b", "carl", {"bob", "carl"}},
                  {"bob", "", {"bob", "carl", "dora"}},
                  {"", "Z", {}},
                  {"dora", "ann", {}},
                  {"", "", {"ann", "bob", "carl", "dora"}}};
    // Both ends are included and an empty end leaves that side open. From "b" to "carl" drops ann
    // and keeps carl. Up to "Z" finds nobody, because "Z" (90) sorts before "a" (97).
    for (const auto& r : ranges) {
        module.BeginUser = r.begin;
        module.EndUser = r.end;
        module.BuildTables();
        EXPECT_EQ(column(module.cdsUsers(), "User_Code"), r.users) << r.begin << ".." << r.end;
        // The three groups do not depend on the user range, and the single filter row shows that
        // each build replaces the rows of the one before.
        EXPECT_EQ(module.cdsGroupRights().rowCount(), 3);
        EXPECT_EQ(module.cdsFilterInfo().rowCount(), 1);
    }

    module.LoadUserCodes();
    // Sorted as Adams, Baker, Carter, Evans, unlike the users table, which goes by code.
    EXPECT_EQ(module.UserCodes().text(), "carl\r\nann\r\nbob\r\ndora\r\n");  // by last name
    // Empty entries are dropped, and the rest are sorted and joined with a comma and a blank.
    EXPECT_EQ(SortedCommaList(",b,A,,c"), "A, b, c");
}

TEST_F(UserRightsReportTest, PrintsThePreviewAndRefiltersFromIt)
{
    // Declared outside the handlers, which fill them by reference while the dialogs run; the texts
    // are compared after the dialogs have closed.
    std::string first;
    std::string second;
    // Handlers are used in the order they are queued, so this one answers the filter dialog and
    // the next one the preview.
    presenter.QueueDialog([&](QDialog& d) {
        auto& form = dynamic_cast<TQorUserReportFilterForm&>(d);
        EXPECT_EQ(d.windowTitle(), "Report Filter");
        EXPECT_EQ(form.cbBeginUser()->count(), 4);
        EXPECT_EQ(form.cbEndUser()->itemText(0), "carl");
        EXPECT_FALSE(form.ckbPrintDetails()->isChecked());
        EXPECT_TRUE(form.ckbPrintGroupBreakdown()->isChecked());
        EXPECT_TRUE(form.btnOK()->isDefault());
        // Entered here for the screenshot; choose sets the same values again before pressing OK.
        // The blanks around "ann" must be trimmed, or she would not be found in the printed range.
        form.cbBeginUser()->setEditText("  ann ");
        form.cbEndUser()->setEditText("bob");
        form.show();
        QApplication::processEvents();
        qortest::saveScreenshot(form, "user_report_filter_dialog");
        choose(d, "  ann ", "bob", true, true);
    });
    // Runs while the preview is open, so both PDFs are printed from the same report object, before
    // and after the filter changes.
    presenter.QueueDialog([&](QDialog& d) {
        auto& preview = dynamic_cast<TQorReportPreviewForm&>(d);
        EXPECT_EQ(preview.windowTitle(), "User Names and Permissions Report");
        first = printPdf("first.pdf");
        // The filter button asks again and prints the new range.
        presenter.QueueDialog([&](QDialog& f) { choose(f, "bob", "dora", false, false); });
        // The handler for the second filter dialog has to be queued before this click, since the
        // click opens that dialog and the tables are rebuilt before the next print.
        preview.findChild<QToolButton*>("btnAutoSearch")->click();
        second = printPdf("second.pdf");
        // Closes the preview, so that PrintRightsReport can return.
        d.reject();
    });
    module.PrintRightsReport();
    // The second filter dialog comes after the preview because it was opened from it.
    EXPECT_EQ(presenter.Dialogs, (std::vector<std::string>{"QorUserReportFilterForm", "TQorReportPreviewForm",
                                                           "QorUserReportFilterForm"}));

    qortest::ExpectInOrder(first, {"User Names and Permissions Report",
                                   "Velnor CR Software",
                                   "User Code",
                                   "Last Name",
                                   "First Name",
                                   "User Rights Section",
                                   "ann",
                                   "Baker",
                                   "Ann",
                                   "Groups: cr_clerks, cr_deposits,",
                                   "Details:",
                                   "cr:",
                                   "Enter receipts, Make deposits",
                                   "gl:",
                                   "Amend budgets, Post the journal",
                                   "bob",
                                   "Carter",
                                   "Groups: cr_clerks",
                                   "Group Rights Section",
                                   "Group Code",
                                   "Right Name(s)",
                                   "cr_clerks",
                                   "Enter receipts, Make deposits",
                                   "cr_deposits",
                                   "gl_posters",
                                   "March 14, 2026 3:09 pm",
                                   "Page 1 of 1"});
    EXPECT_EQ(first.find("Velnor xxx Software"), std::string::npos);
    EXPECT_EQ(first.find("carl"), std::string::npos);
    // Searches from the group section's heading onwards. The list above has already required that
    // heading; without it the start would be npos and this check would pass for nothing.
    EXPECT_EQ(first.find("sy_admins", first.find("Group Rights Section")), std::string::npos);

    // The re-filter: bob to dora, no details, no breakdown.
    qortest::ExpectInOrder(
        second, {"bob", "Carter", "Groups: cr_clerks", "carl", "Adams", "Groups: sy_admins", "dora", "Evans"});
    // Baker is ann's last name, and she lies before bob. The other three texts belong to the
    // details or the breakdown, which are both switched off.
    for (const char* gone : {"Baker", "Details:", "Enter receipts", "Group Rights Section"})
        EXPECT_EQ(second.find(gone), std::string::npos) << gone << "\n" << second;
}

// Cancelling must end the run at once: the filter is the only dialog opened, no preview follows,
// and the users table still has no rows because it was not built.
TEST_F(UserRightsReportTest, CancelledFilterPrintsNothing)
{
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "btnCancel"); });
    module.PrintRightsReport();
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"QorUserReportFilterForm"});
    EXPECT_EQ(module.cdsUsers().rowCount(), 0);
}

}  // namespace
