// The report selection dialog over a fixture tree of standard and custom
// templates in temporary folders: folder aliases and sort order, the
// default node, clone, rename, delete and edit (through a registered fixture
// runner), OK through ChooseReport, the find box and its history, the
// rights, and the ledger-flavour filter.
#include "CRReportSelectionFrm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <filesystem>

#include "QorDialogs.h"
#include "QorFormCore.h"
#include "QorReportDispatch.h"
#include "QorReportTemplates.h"
#include "QorScriptedDialogPresenter.h"
#include "ReportSetupEnvironment.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;
using namespace qor::reports;

namespace {

// Collects only the root captions, in display order, so a comparison checks which folders exist
// and how they are sorted but says nothing about their reports.
std::vector<std::string> selectionTopNodes(QTreeWidget& tree)
{
    std::vector<std::string> out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) out.push_back(tree.topLevelItem(i)->text(0).toStdString());
    return out;
}

// Walks the whole tree and compares the path the form itself builds for a node; null means no such
// node. The item belongs to the tree, so the tests look it up again after an operation rather than
// keep it.
QTreeWidgetItem* selectionNode(TQORReportSelectionForm& form, const std::string& path)
{
    for (QTreeWidgetItemIterator it(form.tvReports()); *it; ++it)
        if (form.NodePathOf(*it) == path) return *it;
    return nullptr;
}

class ReportSelection : public ::testing::Test {
protected:
    ReportSelection()
    {
        // The key differs in case from the folder "receiptrpts" on disk, and the alias must still
        // apply. A folder without an alias shows under its own name with a capital, as "gl" does
        // as "Gl" in the ledger test.
        AppOptions()->WriteString("DirectoryAlias", "Receiptrpts", "Receipt Reports");
        AppOptions()->WriteString("DirectoryAlias", "Deposits", "Deposit Reports");
        // The last argument sets the place among siblings: Voided with 1 is expected before Daily
        // with 2, against both the alphabet and the order of writing.
        qortest::writeReportTemplate(env.Standard + "receiptrpts/Daily.rtm", "Daily Receipts", "CR_RPT_RECEIPT_EXEC",
                                     2);
        qortest::writeReportTemplate(env.Standard + "receiptrpts/Voided.rtm", "Voided Receipts", "CR_RPT_RECEIPT_EXEC",
                                     1);
        qortest::writeReportTemplate(env.Standard + "deposits/Slip.rtm", "Deposit Slip Copy",
                                     "CR_RPT_DEPOSITSLIP_EXEC");
        // This template lies in the standard root, outside any folder, and is expected under a
        // node called "Reports".
        qortest::writeReportTemplate(env.Standard + "Overview.rtm", "Receipts Overview", "CR_RPT_RECEIPT_EXEC");
        // The custom folder repeats the name of a standard one. The alias applies here too, but
        // the path starts with "Custom", so the two folders stay apart.
        qortest::writeReportTemplate(env.Custom + "receiptrpts/Mine.rtm", "My Receipts", "CR_RPT_RECEIPT_EXEC");
    }
    // A started dialog of the fixture tree.
    std::unique_ptr<TCRReportSelectionForm> open(const std::string& defaultNode = "receiptrpts", bool canEdit = true)
    {
        auto form = std::make_unique<TCRReportSelectionForm>();
        // The node is given by its folder name, not by its alias, and must be set before the
        // startup step, which loads the tree and opens that node.
        form->DefaultNodeName = form->InitialNodeName = defaultNode;
        form->OpenDefault = true;
        // Runs the startup directly, because these tests use the form without exec() and its event
        // loop.
        form->FormCore().RunPendingStartup();
        // Applied after the startup, so the value passed to open() is the one in force when the
        // test goes on.
        form->AllowReportEditing(canEdit);
        return form;
    }
    // Changing the current item is what updates SelectedPath, ChosenReportFile and the buttons. A
    // failed ASSERT leaves only this helper: the test continues with the former selection.
    void select(TQORReportSelectionForm& form, const std::string& path)
    {
        QTreeWidgetItem* node = selectionNode(form, path);
        ASSERT_NE(node, nullptr) << path;
        form.tvReports()->setCurrentItem(node);
    }
    bool enabled(TQORReportSelectionForm& form, const char* name) { return form.button(name)->isEnabled(); }

    qortest::ReportSetupEnvironment env;
    TQorScriptedDialogPresenter presenter;
    // Declared after the presenter it refers to, so it is built later and destroyed earlier.
    TScopedDialogPresenter scoped{presenter};
};

TEST_F(ReportSelection, TheTreeShowsStandardThenCustomUnderFolderDisplayNames)
{
    auto form = open();
    EXPECT_EQ(form->Delimiter, "\\");
    // Each line is the node path, "=", and the file, ended by CR LF. Standard reports come first
    // by folder, and the custom ones follow with "Custom" before the same folder name.
    EXPECT_EQ(form->shAllReports.text(),
              "Deposit Reports\\Deposit Slip Copy=" + env.Standard + "deposits/Slip.rtm\r\n" +
                  "Receipt Reports\\Voided Receipts=" + env.Standard + "receiptrpts/Voided.rtm\r\n" +
                  "Receipt Reports\\Daily Receipts=" + env.Standard + "receiptrpts/Daily.rtm\r\n" +
                  "Reports\\Receipts Overview=" + env.Standard + "Overview.rtm\r\n" +
                  "Custom\\Receipt Reports\\My Receipts=" + env.Custom + "receiptrpts/Mine.rtm\r\n");
    EXPECT_EQ(selectionTopNodes(*form->tvReports()),
              (std::vector<std::string>{"Deposit Reports", "Receipt Reports", "Reports", "Custom"}));
    // The default node is opened and selected.
    EXPECT_EQ(form->SelectedPath, "Receipt Reports");
    EXPECT_TRUE(form->tvReports()->currentItem()->isExpanded());
    // A folder is selected here, which stands for no file, so there is nothing to confirm and the
    // label shows "(none)".
    EXPECT_FALSE(enabled(*form, "btnOK"));
    EXPECT_EQ(form->lblCurrentSelection()->text(), "(none)");
    // isHidden() is asked instead of isVisible(), since the form is not shown yet and isVisible()
    // would be false for all its buttons.
    EXPECT_TRUE(form->button("btnNew")->isHidden());
    EXPECT_TRUE(form->button("btnHelp")->isHidden());

    select(*form, "Receipt Reports\\Daily Receipts");
    EXPECT_EQ(form->ChosenReportFile, env.Standard + "receiptrpts/Daily.rtm");
    EXPECT_TRUE(enabled(*form, "btnOK"));
    EXPECT_TRUE(enabled(*form, "btnClone"));
    // Edit stays off for a standard report even with the right to edit; the way to change one is
    // to clone it and edit the copy.
    EXPECT_FALSE(enabled(*form, "btnEdit"));
    EXPECT_EQ(form->lblCurrentSelection()->text(), "Daily Receipts");
    form->resize(620, 480);
    form->btnExpandAllClick();
    qortest::saveScreenshot(*form, "ReportSelection");

    // "ReportSortOrder" keeps only the folders it names, in its order.
    AppOptions()->WriteString("ReportSortOrder", "1", "Reports");
    AppOptions()->WriteString("ReportSortOrder", "2", "Receipt Reports");
    // The order is read while the tree is loaded, so the new settings take effect only after this
    // reload.
    form->LoadReportTree();
    // "Deposit Reports" is not named in the settings and drops out, while "Custom" is not named
    // either and still comes last.
    EXPECT_EQ(selectionTopNodes(*form->tvReports()),
              (std::vector<std::string>{"Reports", "Receipt Reports", "Custom"}));
}

TEST_F(ReportSelection, CloningNamesCopiesFreelyAndNeverTouchesTheStandardFile)
{
    auto form = open();
    // Taken before the first clone, so that the comparison further down covers both copies made
    // from this file.
    const std::string original = qortest::readFile(env.Standard + "receiptrpts/Daily.rtm");
    select(*form, "Receipt Reports\\Daily Receipts");
    form->actCloneExecute();
    const std::string first = form->ChosenReportFile;
    EXPECT_EQ(form->SelectedPath, "Custom\\Receipt Reports\\Copy of Daily Receipts");
    // Cloning moves the selection to the copy, so the standard report has to be selected again;
    // otherwise the second clone would start from the first.
    select(*form, "Receipt Reports\\Daily Receipts");
    form->actCloneExecute();
    const std::string second = form->ChosenReportFile;
    // "Copy of Daily Receipts" is already taken, so the next free name carries a number, starting
    // with 2.
    EXPECT_EQ(form->SelectedPath, "Custom\\Receipt Reports\\Copy (2) of Daily Receipts");
    for (const std::string& file : {first, second}) {
        // parent_path() drops the trailing slash, which is added back to match the form of
        // env.Custom.
        EXPECT_EQ(fs::path(file).parent_path().string() + "/", env.Custom + "receiptrpts/");
        // Only the first three characters are pinned; the rest of the file name may vary as long
        // as the two copies differ.
        EXPECT_EQ(fs::path(file).filename().string().substr(0, 3), "Dai");
        EXPECT_EQ(fs::path(file).extension(), ".rtm");
    }
    EXPECT_NE(first, second);
    // Read from the template file itself, which shows that the new caption was saved and not just
    // put in the tree.
    EXPECT_EQ(ReportTemplateCaption(second, false), "Copy (2) of Daily Receipts");
    EXPECT_EQ(qortest::readFile(env.Standard + "receiptrpts/Daily.rtm"), original);

    // Cloning the second clone drops its own prefix first.
    select(*form, "Custom\\Receipt Reports\\Copy (2) of Daily Receipts");
    // The result is "Copy (3) of Daily Receipts", not "Copy of Copy (2) of Daily Receipts": the
    // prefix is removed, then the next free number is sought.
    form->actCloneExecute();
    EXPECT_EQ(ReportTemplateCaption(form->ChosenReportFile, false), "Copy (3) of Daily Receipts");
    EXPECT_NE(selectionNode(*form, "Custom\\Receipt Reports\\Copy (3) of Daily Receipts"), nullptr);

    // The next opening reads the clones back from the custom folder.
    form->LoadReportTree();
    // After the reload the list comes from the files on disk; an index of 0 or more means the name
    // was found.
    EXPECT_GE(form->shCustomReports.indexOfName("Custom\\Receipt Reports\\Copy (2) of Daily Receipts"), 0);
}

TEST_F(ReportSelection, ACloneIsRenamedEditedThroughItsRunnerChosenAndDeleted)
{
    // Stands in for a real report runner. Runners are created by the dispatch code, out of the
    // test's reach, so calls go to a shared log. It sits in a static function because a local
    // class cannot have static data members.
    struct SelectionRunner {
        explicit SelectionRunner(std::string f) : file(std::move(f)) {}
        void SetAllowAutoSearch(bool) {}
        void SetExtraOptions(const std::string&) {}
        // Answering true lets a preview go ahead as if the user had accepted the filter form.
        bool TakeFilterChoices() { return true; }
        void Preview() { log().push_back("preview " + file); }
        void Design() { log().push_back("design " + file); }
        static std::vector<std::string>& log()
        {
            static std::vector<std::string> l;
            return l;
        }
        std::string file;
        bool PrintDirect = false, SkipFilterForm = false;
    };
    SelectionRunner::log().clear();
    // The name must equal the one written into the fixture's receipt templates, because it links a
    // template file to its runner.
    RegisterReportRunnerClass<SelectionRunner>("CR_RPT_RECEIPT_EXEC");

    auto form = open();
    select(*form, "Receipt Reports\\Voided Receipts");
    form->actCloneExecute();
    // Kept for the whole test: renaming changes the caption inside the template, while the file
    // stays at this path.
    const std::string clone = form->ChosenReportFile;
    select(*form, "Custom\\Receipt Reports\\Copy of Voided Receipts");
    EXPECT_TRUE(enabled(*form, "btnRename"));
    EXPECT_TRUE(enabled(*form, "btnEdit"));
    EXPECT_TRUE(enabled(*form, "btnDelete"));

    // This only starts the in-place edit; tvReportsEdited() ends it with the text typed, and the
    // flag is set between the two.
    form->actRenameExecute();
    EXPECT_TRUE(form->RenameInProgress);
    // The blanks around the text are typed on purpose: the caption, the path and the list line
    // must all hold the trimmed name.
    form->tvReportsEdited(form->tvReports()->currentItem(), "  Voided This Week ");
    EXPECT_FALSE(form->RenameInProgress);
    EXPECT_EQ(ReportTemplateCaption(clone, false), "Voided This Week");
    EXPECT_EQ(form->shAllReports.value("Custom\\Receipt Reports\\Voided This Week"), clone);
    EXPECT_NE(selectionNode(*form, "Custom\\Receipt Reports\\Voided This Week"), nullptr);
    // An empty new text keeps the old one.
    select(*form, "Custom\\Receipt Reports\\Voided This Week");
    form->actRenameExecute();
    form->tvReportsEdited(form->tvReports()->currentItem(), "");
    EXPECT_EQ(ReportTemplateCaption(clone, false), "Voided This Week");

    select(*form, "Custom\\Receipt Reports\\Voided This Week");
    form->actEditExecute();
    EXPECT_EQ(SelectionRunner::log(), std::vector<std::string>{"design " + clone});

    // OK through the entry point gives the chosen file.
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& chooser = static_cast<TCRReportSelectionForm&>(dialog);
        // The queued handler acts in place of the user, and the tree must be loaded before a node
        // can be selected in it.
        chooser.FormCore().RunPendingStartup();
        select(chooser, "Custom\\Receipt Reports\\Voided This Week");
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
    });
    std::string chosen;
    EXPECT_TRUE(ChooseReport("Custom", true, chosen));
    EXPECT_EQ(chosen, clone);
    // "VIEW" leads to Preview() of the registered runner, where the Edit action above led to
    // Design().
    RunReportFile(chosen, "VIEW", false, false);
    EXPECT_EQ(SelectionRunner::log().back(), "preview " + clone);

    // Delete asks first; Cancel keeps the file, OK removes file, node and lines.
    presenter.QueueAnswer(mrCancel);
    form->actDeleteExecute();
    EXPECT_TRUE(fs::exists(clone));
    presenter.QueueAnswer(mrOk);
    select(*form, "Custom\\Receipt Reports\\Voided This Week");
    form->actDeleteExecute();
    EXPECT_EQ(presenter.Messages.back().Text, "Please confirm.  Do you want to delete the report:  Voided This Week");
    EXPECT_FALSE(fs::exists(clone));
    EXPECT_EQ(selectionNode(*form, "Custom\\Receipt Reports\\Voided This Week"), nullptr);
    EXPECT_LT(form->shAllReports.indexOfName("Custom\\Receipt Reports\\Voided This Week"), 0);
    // The registration outlives the test, so it is taken back here to keep the local class out of
    // later ones.
    UnregisterReportRunner("CR_RPT_RECEIPT_EXEC");
}

TEST_F(ReportSelection, AFileThatCannotBeDeletedKeepsItsNodeAndLines)
{
    auto form = open();
    select(*form, "Custom\\Receipt Reports\\My Receipts");
    // The custom list pointed at a standard file: never deleted from here.
    const std::string standard = env.Standard + "receiptrpts/Daily.rtm";
    // Set after the selection, so the current node is still the custom report while the file to
    // delete is a standard one.
    form->ChosenReportFile = standard;
    presenter.QueueAnswer(mrOk);
    // Two answers are needed: the first confirms the deletion, the second closes the message that
    // it failed.
    presenter.QueueAnswer(mrOk);
    form->actDeleteExecute();
    EXPECT_TRUE(fs::exists(standard));
    // The message names the selected node, "My Receipts", and not the file that ChosenReportFile
    // points to.
    EXPECT_EQ(presenter.Messages.back().Text,
              "Unable to delete the report My Receipts.  The report may be read only or you may not have "
              "sufficient rights to delete it.");
    EXPECT_NE(selectionNode(*form, "Custom\\Receipt Reports\\My Receipts"), nullptr);
}

TEST_F(ReportSelection, FindWalksTheHitsAndKeepsAShortHistory)
{
    auto form = open();
    QComboBox& combo = *form->cbFindReport();
    // The lower-case text matches "Receipts" in the captions, so case is ignored. The folder
    // "Receipt Reports" does not contain it and is no hit.
    combo.setEditText("receipts");
    form->btnFindClick();
    EXPECT_EQ(form->button("btnFind")->text(), "&Find Next");
    std::vector<std::string> hits{form->SelectedPath};
    // Five searches meet four matching reports: the last hit stays selected and the search does
    // not start over at the top.
    for (int i = 0; i < 4; ++i) {
        form->btnFindClick();
        hits.push_back(form->SelectedPath);
    }
    EXPECT_EQ(hits, (std::vector<std::string>{"Receipt Reports\\Voided Receipts", "Receipt Reports\\Daily Receipts",
                                              "Reports\\Receipts Overview", "Custom\\Receipt Reports\\My Receipts",
                                              "Custom\\Receipt Reports\\My Receipts"}));

    // Six distinct texts: "MRU1" is the newest, the first one is gone.
    for (const char* text : {"b", "c", "d", "e", "f"}) {
        // Together with "receipts" these make six texts for five places, so the oldest falls out
        // and "b" ends up in "MRU5".
        combo.setEditText(text);
        form->btnFindClick();
    }
    const std::string section = "TCRReportSelectionForm";
    EXPECT_EQ(UserOptions()->ReadString(section, "MRU1", ""), "f");
    EXPECT_EQ(UserOptions()->ReadString(section, "MRU5", ""), "b");
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.findText("receipts"), -1);
    // The first form is still alive, so the second can only know the history because each search
    // saves it at once.
    auto again = open();
    EXPECT_EQ(again->cbFindReport()->count(), 5);
    EXPECT_EQ(again->cbFindReport()->itemText(0), "f");
}

TEST_F(ReportSelection, WithoutTheRightToEditReportsCanBeChosenButNotChanged)
{
    auto form = open("receiptrpts", false);
    EXPECT_FALSE(form->CanEditReports);
    select(*form, "Receipt Reports\\Daily Receipts");
    EXPECT_TRUE(enabled(*form, "btnOK"));
    EXPECT_FALSE(enabled(*form, "btnClone"));
    select(*form, "Custom\\Receipt Reports\\My Receipts");
    for (const char* name : {"btnClone", "btnEdit", "btnDelete", "btnRename"}) EXPECT_FALSE(enabled(*form, name));
    // Called directly, past the disabled button, to show that the action itself also respects the
    // right.
    form->actRenameExecute();
    EXPECT_FALSE(form->RenameInProgress);  // the tree stays read-only
}

// The tree as the Reports menu opens it, its default node in the tree or
// not ("system" and "cashmanage" name no folder of the fixture): shown,
// started by the event loop as exec() starts it and grabbed at once, its pane
// is drawn whole in the base colour around the reports' names.
TEST_F(ReportSelection, TheTreeIsDrawnWholeWhenItOpens)
{
    for (const char* category : {"system", "cashmanage", "custom", "receiptrpts"}) {
        SCOPED_TRACE(category);
        presenter.QueueDialog([&](QDialog& dialog) {
            auto& chooser = static_cast<TCRReportSelectionForm&>(dialog);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            // The startup is left to the event loop here instead of being forced, so that the
            // picture shows what a user sees first.
            ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.FormCore().Started(); }));
            const QImage picture = dialog.grab().toImage();
            EXPECT_FALSE(qortest::saveScreenshot(dialog, std::string("ReportSelectionOpened-") + category).empty());
            const QWidget* pane = chooser.tvReports()->viewport();
            // With updates still switched off after the tree was filled, the pane would not
            // repaint.
            EXPECT_TRUE(pane->updatesEnabled());
            // The pane's place is translated into dialog coordinates, which serve directly as
            // pixel positions in the picture at a device pixel ratio of 1.
            const QRect area(pane->mapTo(&dialog, QPoint(0, 0)), pane->size());
            const QRgb base = pane->palette().color(QPalette::Base).rgb();
            int baseColoured = 0;
            // QRect's bottom() and right() are the last row and column inside the area, hence the
            // inclusive comparisons.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (picture.pixel(x, y) == base) ++baseColoured;
            // More than nine tenths must have the base colour, in whole numbers: a pane of 300 by
            // 200 has 60000 pixels and needs over 54000.
            EXPECT_GT(baseColoured * 10, area.width() * area.height() * 9)
                << "of " << area.width() << "x" << area.height();
            // Below the reports' names the pane is empty.
            EXPECT_EQ(picture.pixel(area.bottomRight() - QPoint(4, 4)), base);
            // Rejecting makes ChooseReport() return false, which is checked after the handler has
            // run.
            dialog.reject();
        });
        std::string chosen;
        EXPECT_FALSE(ChooseReport(category, true, chosen));
        EXPECT_EQ(presenter.Unanswered, 0);
    }
}

// The flavour of the organisation as a suite database would give it.
class FlavourSelectionForm : public TCRReportSelectionForm {
public:
    // Empty stands for an organisation whose flavour is unknown; the override then returns false.
    std::string Flavour;
    bool OrganisationLedgerFlavor(std::string& flavor) const override
    {
        flavor = Flavour;
        return !Flavour.empty();
    }
};

TEST_F(ReportSelection, StandardTemplatesShowOnlyForTheirLedgerFlavours)
{
    // The text after "&" in a caption lists the flavours a template is for, with or without blanks
    // around it, and is cut from the shown name. An empty list, as in "Every Ledger&", means the
    // template suits all.
    qortest::writeReportTemplate(env.Standard + "gl/Schools.rtm", "School Funds & SL PS");
    qortest::writeReportTemplate(env.Standard + "gl/Private.rtm", "Private Funds&PS");
    qortest::writeReportTemplate(env.Standard + "gl/Every.rtm", "Every Ledger&");
    struct Case {
        std::string flavour;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{"SL", {"Every Ledger", "School Funds"}},
                          Case{"PS", {"Every Ledger", "Private Funds", "School Funds"}}, Case{"", {"Every Ledger"}}}) {
        FlavourSelectionForm form;
        // Set before the startup, because the filter works while the tree is being loaded.
        form.Flavour = c.flavour;
        form.FormCore().RunPendingStartup();
        std::vector<std::string> shown;
        // Keeps the names below the "Gl" folder and cuts the three characters of "Gl\", so the
        // fixture's other reports do not disturb the comparison.
        for (int i = 0; i < form.shStandardReports.count(); ++i)
            if (form.shStandardReports.nameAt(i).rfind("Gl\\", 0) == 0)
                shown.push_back(form.shStandardReports.nameAt(i).substr(3));
        // Sorted because this test is about which templates appear, not about their order.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.shown) << c.flavour;
    }
}

}  // namespace
