// The category dialog over a panel list of the application option file:
// the tree and its order, the panels made on first selection, validation,
// apply and cancel across panels, the link panel of nodes without a class,
// Tab from the tree, and the framework's start-up, SQL trace and update
// panels against the option files (and, for the shared updates folder, an
// embedded metadata database).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "FormTestSupport.h"
#include "MetadataTestDb.h"
#include "QorApplicationExceptions.h"
#include "QorBrowseFolder.h"
#include "QorCheckForUpdatesPreferencesPanelFrm.h"
#include "QorCursors.h"
#include "QorFileUtils.h"
#include "QorFormPanel.h"
#include "QorFormRegistry.h"
#include "QorIbxDM.h"
#include "QorIbxTracePreferencesPanelFrm.h"
#include "QorMetadataServices.h"
#include "QorNoNodePanelFrm.h"
#include "QorPatchFinderDM.h"
#include "QorPreferencesFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "QorStartupPreferencesPanelFrm.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

// What the test panels were asked, in order ("validate A", "commit B", ...).
std::vector<std::string>& prefTestCalls()
{
    // The log is one static shared by every test panel and test in the process. Panels only append
    // to it, so a test that compares the whole list also proves that no other logged call took
    // place. The fixture's constructor empties it, and tests clear it again between steps.
    static std::vector<std::string> calls;
    return calls;
}
// Per test panel name: refuses validation, takes the focus on Tab, is offered.
std::set<std::string>& prefTestRefusing()
{
    // Holds bare panel names such as "B", not class names such as "TPrefTestB". A name found here
    // makes that panel's ValidatePanel answer false; an empty set means that all of them accept.
    static std::set<std::string> names;
    return names;
}
bool& prefTestTakesFocus()
{
    // One switch for all test panels, unlike the sets beside it. The fixture sets it back to true
    // because a test that leaves it false would otherwise affect the next one.
    static bool takes = true;
    return takes;
}
std::map<std::string, bool>& prefTestPermits()
{
    // For the lettered panels a missing entry means "offered", so a test only writes the
    // exceptions. The secondary panel reads its entry "S" with operator[], where a missing entry
    // would be created as false; that is why the fixture writes that one explicitly.
    static std::map<std::string, bool> permits;
    return permits;
}

// A click on a check or radio button's indicator (its centre may lie past
// the caption, where a click does not count).
void prefClickIndicator(QAbstractButton* button)
{
    // Eight pixels from the left edge at half the height falls on the indicator of a left-to-right
    // button, whatever the length of its caption or the width the layout gave it.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Stands in for a real panel and logs each question with its name, so tests can check both which
// panels were asked and in which order. It overrides no PanelShown, so showing one of these leaves
// no entry in the log.
class PrefTestPanel : public TQorCategoryDetailPanelForm {
public:
    PrefTestPanel(QWidget* owner, std::string name) : TQorCategoryDetailPanelForm(owner), name_(std::move(name))
    {
        // Tests recognise the docked form by this name: the panel registered for "A" is found as
        // "PanelA".
        setObjectName(QString::fromStdString("Panel" + name_));
        edit = new QLineEdit(this);
        edit->setObjectName("edtValue");
        edit->setGeometry(10, 10, 150, 24);
    }
    void CommitPanel() override { prefTestCalls().push_back("commit " + name_); }
    void CancelPanel() override { prefTestCalls().push_back("cancel " + name_); }
    // The call is logged before the answer is worked out, so a refusing panel also appears in the
    // log. That lets a test see where a validation round stopped.
    bool ValidatePanel() override
    {
        prefTestCalls().push_back("validate " + name_);
        return !prefTestRefusing().count(name_);
    }
    // The request is logged even when it is declined. True is returned only after the edit was
    // given the focus; with false the panel leaves the focus untouched and the dialog has to carry
    // on by itself.
    bool FocusFirstPanelControl() override
    {
        prefTestCalls().push_back("focus " + name_);
        if (!prefTestTakesFocus()) return false;
        edit->setFocus();
        return true;
    }
    // Created with the panel as its parent, so Qt deletes it together with the panel. It is public
    // so that tests can send key presses to a control inside the panel.
    QLineEdit* edit;

private:
    std::string name_;
};

// A secondary form listed as a panel, answering the panel interface itself.
class PrefTestSecondaryPanel : public TQorSecondaryForm, public IQorPreferencePanel {
public:
    // Covers the second way to be a panel: the class does not derive from the category panel form
    // but combines a secondary form with the interface, so it must answer the interface's
    // questions itself.
    explicit PrefTestSecondaryPanel(QWidget* owner) : TQorSecondaryForm(owner) {}
    void CommitPanel() override { prefTestCalls().push_back("commit S"); }
    void CancelPanel() override { prefTestCalls().push_back("cancel S"); }
    bool FocusFirstPanelControl() override { return false; }
    // This is the only test panel that logs being shown, which makes "shown S" the single entry to
    // expect when panels are merely selected.
    void PanelShown() override { prefTestCalls().push_back("shown S"); }
    bool ValidatePanelOnCancel() override { return true; }
    bool ValidatePanel() override { return true; }
};

// A panel that asks for more room than any screen has.
class PrefTestLargePanel : public TQorCategoryDetailPanelForm {
public:
    using TQorCategoryDetailPanelForm::TQorCategoryDetailPanelForm;
    // The hint is larger than the dialog's starting size in both directions, so docking this panel
    // forces the dialog to grow, and the size it reaches is set by the limit and not by the panel.
    QSize sizeHint() const override { return {2400, 1800}; }
};

// Registers the class "TPrefTest" plus the name, so "A" becomes "TPrefTestA", the text used in the
// option lines. Each class registered here also has to be listed in the fixture's destructor.
void registerPrefTestPanel(const std::string& name)
{
    TQorFormClass c;
    c.ClassName = "TPrefTest" + name;
    // The name is captured by value because the registry keeps this function after the string
    // passed by the caller is gone. The new panel belongs to the owner it is given.
    c.Create = [name](QWidget* owner) { return new PrefTestPanel(owner, name); };
    c.IsPreferencePanel = true;
    c.PanelPermits = [name] {
        // Uses find instead of operator[], since a lookup must not insert a false entry for a
        // panel that no test has mentioned. No entry or a true one offers the panel; only a stored
        // false hides it.
        const auto found = prefTestPermits().find(name);
        return found == prefTestPermits().end() || found->second;
    };
    RegisterFormClass(std::move(c));
}

// Each test gets its own option files and a scripted presenter. The constructor registers the
// framework's forms and the test panels, and the destructor takes them out again, because the form
// registry outlives a single test.
class PreferencesDialogTest : public ::testing::Test {
protected:
    PreferencesDialogTest()
    {
        RegisterPreferencesForms();
        for (const char* name : {"A", "B", "C", "D"}) registerPrefTestPanel(name);
        // This class is described through the helper for secondary forms and decides through
        // MayOpen, not PanelPermits. That lets the tests check that the dialog also respects a
        // form's own answer.
        TQorFormClass secondary = QorFormClassOf<PrefTestSecondaryPanel>("TPrefTestSecondary");
        secondary.MayOpen = [] { return prefTestPermits()["S"]; };
        RegisterFormClass(std::move(secondary));
        TQorFormClass large;
        large.ClassName = "TPrefTestLarge";
        large.Create = [](QWidget* owner) { return new PrefTestLargePanel(owner); };
        large.IsPreferencePanel = true;
        large.PanelPermits = [] { return true; };
        RegisterFormClass(std::move(large));
        // Registered without the preference panel flag and creating a bare QWidget, so the name
        // can be found but does not qualify as a panel. The tree test uses it to get the "must
        // inherit" message.
        TQorFormClass plain;
        plain.ClassName = "TPrefTestPlain";
        plain.Create = [](QWidget* owner) { return new QWidget(owner); };
        RegisterFormClass(std::move(plain));
        // These statics keep the values of the previous test, so they are reset before the test
        // body runs. The entry for "S" has to be written after the clear, or it would be lost.
        prefTestCalls().clear();
        prefTestRefusing().clear();
        prefTestPermits().clear();
        prefTestPermits()["S"] = true;
        prefTestTakesFocus() = true;
    }
    // The names are spelled out in full here, so a class added in the constructor needs its entry
    // in this list too. Otherwise it stays registered for the tests that follow.
    ~PreferencesDialogTest() override
    {
        UnregisterPreferencesForms();
        for (const char* name : {"TPrefTestA", "TPrefTestB", "TPrefTestC", "TPrefTestD", "TPrefTestSecondary",
                                 "TPrefTestPlain", "TPrefTestLarge"})
            UnregisterFormClass(name);
    }

    // Adds one line "path=value" to the panel list. The dots in the path separate tree levels; the
    // value is a class name with an optional comma and sort number. Lines must be written before
    // the dialog is constructed, as the dialog reads them then.
    static void panelLine(const std::string& path, const std::string& value)
    {
        AppOptions()->WriteString(PreferencesPanelSection, path, value);
    }
    // The iterator walks depth first, so a parent comes right before its children, and it visits
    // the children of collapsed nodes too. The result is therefore the complete tree from top to
    // bottom, whatever is expanded.
    static std::vector<std::string> treeOrder(const TQorCategoryDetailForm& dialog)
    {
        std::vector<std::string> paths;
        for (QTreeWidgetItemIterator it(dialog.CategoryTreeView()); *it; ++it)
            paths.push_back(TQorCategoryDetailForm::NodePath(*it));
        return paths;
    }
    // Looks a node up by its full dotted path. A path that is not found is recorded as a failure
    // without ending the test, and the caller receives null.
    static QTreeWidgetItem* node(const TQorCategoryDetailForm& dialog, const std::string& path)
    {
        for (QTreeWidgetItemIterator it(dialog.CategoryTreeView()); *it; ++it)
            if (TQorCategoryDetailForm::NodePath(*it) == path) return *it;
        ADD_FAILURE() << "no node " << path;
        return nullptr;
    }
    // Goes through the tree's current item, as a user's click would, so the dialog's own selection
    // handling makes and docks the panel. Returns the form docked afterwards; the dialog keeps
    // ownership of it.
    static QWidget* select(TQorCategoryDetailForm& dialog, const std::string& path)
    {
        dialog.CategoryTreeView()->setCurrentItem(node(dialog, path));
        return dialog.FormPanel()->DockedForm();
    }

    // The order of these members matters. All of them are built before the constructor body runs,
    // and the scope refers to the presenter, so the presenter has to be declared first in order to
    // outlive it.
    qortest::ScopedFormOptionFiles options;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
};

}  // namespace

TEST_F(PreferencesDialogTest, TheMainWindowOpensItByClassName)
{
    panelLine("General", "TPrefTestA");
    std::unique_ptr<QWidget> form(CreateFormByName("TQorPreferencesForm"));
    // The registry hands back a plain QWidget, so the cast is also the check that the name leads
    // to the preferences dialog. The unique_ptr remains the owner.
    auto* dialog = dynamic_cast<TQorPreferencesForm*>(form.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Preferences");
    EXPECT_EQ(dialog->PanelSection(), "Preferences Classes");
    EXPECT_EQ(treeOrder(*dialog), std::vector<std::string>{"General"});
    // The dialog is never shown here, so isVisible would be false for every child. isVisibleTo
    // asks whether the button would appear if the dialog were shown, which is what tells a hidden
    // button apart.
    EXPECT_FALSE(dialog->btnApply()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->btnPrint()->isVisibleTo(dialog));
    EXPECT_EQ(dialog->CategoryLabel()->text(), "&Category");
    EXPECT_EQ(dialog->CategoryLabel()->buddy(), dialog->CategoryTreeView());
    for (const char* name :
         {"TQorStartupPreferencesPanelForm", "TQorIbxTracePreferencesPanelForm",
          "TQorCheckForUpdatesPreferencesPanelForm", "TQorNoNodePanelForm", "TQorCategoryDetailForm"})
        EXPECT_NE(FindFormClass(name), nullptr) << name;
}

TEST_F(PreferencesDialogTest, PanelListKeepsTheFileOrderUntilALineHasANumber)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> lines;
        std::vector<std::string> expected;
    };
    // A single number anywhere in the list switches sorting on. In the second case "First" has
    // none and precedes 5 and 20; in the last, "abc" counts as 0 and so lands between -1 and 3.
    // Comparing 100 and 9 as text would put "Late" first, which the third case rules out.
    const Case cases[] = {
        {"no numbers: file order", {{"Zeta", "TPrefTestA"}, {"Alpha", "TPrefTestB"}}, {"Zeta", "Alpha"}},
        {"numbers: lines without one first",
         {{"Third", "TPrefTestA,20"}, {"First", "TPrefTestB"}, {"Second", "TPrefTestC, 5"}},
         {"First", "Second", "Third"}},
        {"numbers compare as numbers", {{"Late", "TPrefTestA,100"}, {"Early", "TPrefTestB,9"}}, {"Early", "Late"}},
        {"a text after the comma counts as 0",
         {{"Numbered", "TPrefTestA,3"}, {"Texted", "TPrefTestB,abc"}, {"Negative", "TPrefTestC,-1"}},
         {"Negative", "Texted", "Numbered"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same option file, so the lines of the previous case must go first or
        // they would show up in this tree as well.
        AppOptions()->EraseSection(PreferencesPanelSection);
        for (const auto& [path, value] : c.lines) panelLine(path, value);
        TQorPreferencesForm dialog;
        EXPECT_EQ(treeOrder(dialog), c.expected);
    }
    // The loaded list keeps each line whole, without its sort key.
    TQorPreferencesForm dialog;
    // This dialog is built after the loop and so reads the lines of the last case. The text shows
    // them in sorted order, with the part after the comma still in place.
    EXPECT_EQ(dialog.FormsStrHolder().text(),
              "Negative=TPrefTestC,-1\r\nTexted=TPrefTestB,abc\r\nNumbered=TPrefTestA,3\r\n");
}

TEST_F(PreferencesDialogTest, PathsBuildTheTreeAndSkipClassesThatCannotBeOffered)
{
    // The two "General" children are separated by "Advanced" on purpose. Both must end up under
    // one "General" node, placed where the first of them was listed.
    panelLine("General.Display", "TPrefTestA");
    panelLine("Advanced", "TPrefTestB");
    panelLine("General.Sounds", "TPrefTestC");
    panelLine("Missing", "TNoSuchPanel");
    panelLine("Odd", "TPrefTestPlain");
    panelLine("Refused", "TPrefTestD");
    panelLine("Secondary", "TPrefTestSecondary");
    panelLine("Heading", "");
    // Must be set before the dialog is constructed, because the permission is asked while the tree
    // is built. D is then left out without a message, unlike the two faulty lines.
    prefTestPermits()["D"] = false;
    // Collects what would otherwise be reported to the user. Two bad lines give two messages and
    // the later lines still become nodes, so one faulty entry does not end the loading.
    qor::TScopedRecordingExceptionHandler errors;
    TQorPreferencesForm dialog;
    EXPECT_EQ(treeOrder(dialog), (std::vector<std::string>{"General", "General.Display", "General.Sounds", "Advanced",
                                                           "Secondary", "Heading"}));
    EXPECT_EQ(errors.Messages,
              (std::vector<std::string>{"Class TNoSuchPanel not found",
                                        "Form TPrefTestPlain must inherit from either TQorCategoryDetailPanelForm or "
                                        "TQorSecondaryForm and implement IQorPreferencePanel"}));
    EXPECT_EQ(dialog.CategoryTreeView()->indentation(), 19);
    EXPECT_FALSE(node(dialog, "General")->isExpanded());

    // A secondary form's own class-level answer decides for it.
    prefTestPermits()["S"] = false;
    // The first dialog keeps its tree; a changed permission only counts for a dialog built
    // afterwards.
    TQorPreferencesForm withoutSecondary;
    // Without the recursive flag findItems searches the top level only, which is enough because
    // "Secondary" has no parent node.
    EXPECT_EQ(withoutSecondary.CategoryTreeView()->findItems("Secondary", Qt::MatchExactly).size(), 0);
}

TEST_F(PreferencesDialogTest, PanelsAreMadeOnFirstSelectionAndDocked)
{
    panelLine("One", "TPrefTestA");
    panelLine("Two", "TPrefTestB");
    panelLine("Secondary", "TPrefTestSecondary");
    TQorPreferencesForm dialog;
    dialog.resize(640, 420);
    dialog.show();
    // Building the tree makes no panel: the node exists but has none until it is selected for the
    // first time.
    EXPECT_EQ(dialog.PanelOf(node(dialog, "Two")), nullptr);
    QWidget* one = select(dialog, "One");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->objectName(), "PanelA");
    EXPECT_EQ(one->parentWidget(), dialog.FormPanel());
    EXPECT_FALSE(one->isWindow());
    EXPECT_EQ(one->geometry(), dialog.FormPanel()->contentsRect());
    QWidget* two = select(dialog, "Two");
    EXPECT_FALSE(one->isVisible());
    EXPECT_TRUE(two->isVisible());
    // Compares pointers, not names: coming back to a node must dock the same object again, so that
    // edits made in it are not lost.
    EXPECT_EQ(select(dialog, "One"), one) << "a panel is made once";
    select(dialog, "Secondary");
    // The complete log shows that changing between panels neither validates nor commits nor
    // cancels them.
    EXPECT_EQ(prefTestCalls(), std::vector<std::string>{"shown S"});
    // The docked panel follows the panel area.
    dialog.resize(760, 520);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.FormPanel()->DockedForm()->geometry(), dialog.FormPanel()->contentsRect());
}

TEST_F(PreferencesDialogTest, TheDialogGrowsToItsPanelWithinTheScreenAndDoesNotShrink)
{
    panelLine("Small", "TPrefTestA");
    panelLine("Large", "TPrefTestLarge");
    TQorPreferencesForm dialog;
    dialog.show();
    // The frame's size is only dependable once the window system has shown the window, and the
    // check against the screen further down includes the frame.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    select(dialog, "Small");
    QCoreApplication::processEvents();
    // Taken after the small panel is docked and the pending layout work is done, so any later
    // growth comes from the large panel alone.
    const QSize designed = dialog.size();
    select(dialog, "Large");
    QCoreApplication::processEvents();
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_GT(dialog.width(), designed.width());
    EXPECT_GT(dialog.height(), designed.height());
    // frameGeometry includes the title bar and borders. The check covers position as well as size,
    // so a dialog that fits but sticks out past an edge would fail.
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
    const QSize grown = dialog.size();
    select(dialog, "Small");
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.size(), grown) << "the dialog keeps the room it was given";
}

TEST_F(PreferencesDialogTest, OkAppliesOnlyWhenEveryMadePanelValidates)
{
    panelLine("One", "TPrefTestA");
    panelLine("Two", "TPrefTestB");
    panelLine("Three", "TPrefTestC");
    panelLine("Never", "TPrefTestD");
    TQorPreferencesForm dialog;
    dialog.show();
    // The panels are selected in an order that differs from the tree. The expected "A, B, C"
    // therefore proves that validation follows the tree and not the order in which the panels were
    // made. "Never" is left unselected and must not show up in the log.
    select(dialog, "Three");
    select(dialog, "One");
    select(dialog, "Two");
    prefTestRefusing() = {"B"};
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "a refusing panel keeps the dialog open";
    // "Two" was already current before the click, so this checks that the refusing panel stays in
    // front.
    EXPECT_EQ(dialog.FormPanel()->DockedForm()->objectName(), "PanelB");
    EXPECT_EQ(prefTestCalls(), (std::vector<std::string>{"validate A", "validate B"}))
        << "tree order, and nothing asked after the first refusal";

    prefTestCalls().clear();
    prefTestRefusing().clear();
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
    // All three validations come before the first commit. Mixing the two would let A save its
    // values although C might still refuse.
    EXPECT_EQ(prefTestCalls(),
              (std::vector<std::string>{"validate A", "validate B", "validate C", "commit A", "commit B", "commit C"}));
}

TEST_F(PreferencesDialogTest, CancelAndEscapeOnAPanelCancelTheMadePanels)
{
    panelLine("One", "TPrefTestA");
    panelLine("Two", "TPrefTestB");
    // Each round builds a new dialog, so the second one starts with no panel made and no result
    // left from the first.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape on the panel's edit" : "Cancel button");
        prefTestCalls().clear();
        TQorPreferencesForm dialog;
        dialog.show();
        // The static cast relies on "One" being registered with a factory that creates a
        // PrefTestPanel.
        auto* one = static_cast<PrefTestPanel*>(select(dialog, "One"));
        if (escape)
            QTest::keyClick(one->edit, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        // The dialog is hidden by now, so isVisible would be false in any case. Asking relative to
        // the panel area shows whether the panel was hidden on its own, as would happen if Escape
        // had closed the panel instead of the dialog.
        EXPECT_TRUE(one->isVisibleTo(dialog.FormPanel())) << "the panel itself was not closed";
        EXPECT_EQ(dialog.result(), mrCancel);
        // "Two" was never selected, so no panel exists for it and there is nothing to cancel.
        // Validation is not asked either.
        EXPECT_EQ(prefTestCalls(), std::vector<std::string>{"cancel A"});
    }
}

TEST_F(PreferencesDialogTest, EnterOnAPanelPressesOk)
{
    panelLine("One", "TPrefTestA");
    TQorPreferencesForm dialog;
    dialog.show();
    auto* one = static_cast<PrefTestPanel*>(select(dialog, "One"));
    // The key goes to the edit inside the panel, so the test covers the way from a docked control
    // up to the dialog's default action.
    QTest::keyClick(one->edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(prefTestCalls(), (std::vector<std::string>{"validate A", "commit A"}));
}

TEST_F(PreferencesDialogTest, ApplyCommitsAndRemakesThePanels)
{
    panelLine("One", "TPrefTestA");
    panelLine("Two", "TPrefTestB");
    TQorPreferencesForm dialog;
    dialog.SetShowApplyButton(true);
    dialog.show();
    EXPECT_TRUE(dialog.btnApply()->isVisible());
    EXPECT_LT(dialog.OkButton()->x(), dialog.btnApply()->x());
    // A QPointer turns null when its object is deleted, so the test can ask about the old panels
    // after Apply without touching freed memory.
    QPointer<QWidget> one = select(dialog, "One");
    QPointer<QWidget> two = select(dialog, "Two");
    QTest::mouseClick(dialog.btnApply(), Qt::LeftButton);
    EXPECT_EQ(prefTestCalls(), (std::vector<std::string>{"validate A", "validate B", "commit A", "commit B"}));
    EXPECT_TRUE(dialog.isVisible());
    // Objects released with deleteLater are not reliably deleted by ordinary event processing
    // outside a running event loop. Sending this event type explicitly, for all receivers, makes
    // the deletion happen now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(one.isNull() && two.isNull()) << "released so that they read their values again";
    // Only the current node gets its panel back at once. "One" has none until it is selected
    // again, which the last check of this test confirms.
    EXPECT_EQ(dialog.CategoryTreeView()->currentItem(), node(dialog, "Two"));
    ASSERT_NE(dialog.FormPanel()->DockedForm(), nullptr);
    EXPECT_EQ(dialog.FormPanel()->DockedForm()->objectName(), "PanelB");
    EXPECT_EQ(dialog.PanelOf(node(dialog, "One")), nullptr);
}

TEST_F(PreferencesDialogTest, ANodeWithoutClassLinksToItsChildren)
{
    panelLine("Options.Second", "TPrefTestB");
    // Seventeen children are two more than there are links. They stand between the two "Options"
    // lines, so this also shows that children are gathered by path even when their lines are not
    // next to each other.
    for (int i = 1; i <= 17; ++i) panelLine("Many.Child " + std::to_string(i), "TPrefTestA");
    panelLine("Options.First", "TPrefTestA");
    TQorPreferencesForm dialog;
    dialog.resize(640, 520);
    dialog.show();
    auto* links = qobject_cast<TQorNoNodePanelForm*>(select(dialog, "Options"));
    ASSERT_NE(links, nullptr);
    EXPECT_EQ(links->ParentDialog(), &dialog);
    EXPECT_EQ(links->Node(), node(dialog, "Options"));
    // A link shows only the last part of the path. "Second" comes first because no line has a
    // number, so the children keep the file order.
    EXPECT_EQ(links->LinkLabel(0)->text(), "Second");
    EXPECT_EQ(links->LinkLabel(1)->text(), "First");
    for (int i = 2; i < TQorNoNodePanelForm::LinkLabelCount; ++i) EXPECT_FALSE(links->LinkLabel(i)->isVisible());
    QTest::mouseClick(links->LinkLabel(1), Qt::LeftButton);
    EXPECT_EQ(dialog.CategoryTreeView()->currentItem(), node(dialog, "Options.First"));
    EXPECT_EQ(dialog.FormPanel()->DockedForm()->objectName(), "PanelA");

    // Fifteen children at most get a link.
    auto* many = qobject_cast<TQorNoNodePanelForm*>(select(dialog, "Many"));
    ASSERT_NE(many, nullptr);
    for (int i = 0; i < TQorNoNodePanelForm::LinkLabelCount; ++i) {
        EXPECT_TRUE(many->LinkLabel(i)->isVisible()) << i;
        // The index counts from 0 and the captions from 1: index 0 is "Child 1" and index 14 is
        // "Child 15". The object names count from 1 as well, which is why "LinkLabel15" below is
        // the last label.
        EXPECT_EQ(many->LinkLabel(i)->text().toStdString(), "Child " + std::to_string(i + 1));
    }
    EXPECT_EQ(many->findChild<QLabel*>("LinkLabel15")->text(), "Child 15");
    qortest::saveScreenshot(dialog, "PreferencesLinkPanel");
}

TEST_F(PreferencesDialogTest, TabOnTheTreeEntersThePanelOnlyWhenItTakesTheFocus)
{
    panelLine("One", "TPrefTestA");
    TQorPreferencesForm dialog;
    // Keyboard focus is only given within the active window, so merely showing the dialog would
    // not be enough for the focus checks.
    qortest::showActiveWindow(dialog);
    auto* one = static_cast<PrefTestPanel*>(select(dialog, "One"));
    for (bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "takes the focus" : "declines");
        prefTestCalls().clear();
        prefTestTakesFocus() = takes;
        // The previous round moved the focus away, so it is put back on the tree before each Tab.
        dialog.CategoryTreeView()->setFocus();
        QTest::keyClick(dialog.CategoryTreeView(), Qt::Key_Tab);
        EXPECT_EQ(prefTestCalls(), std::vector<std::string>{"focus A"});
        // One comparison serves both rounds: the edit must have the focus when the panel accepts
        // and must not have it when the panel declines.
        EXPECT_EQ(QApplication::focusWidget() == one->edit, takes);
        EXPECT_NE(QApplication::focusWidget(), dialog.CategoryTreeView()) << "Tab still moves on";
    }
    // Shift+Tab never asks the panel.
    prefTestCalls().clear();
    dialog.CategoryTreeView()->setFocus();
    QTest::keyClick(dialog.CategoryTreeView(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(prefTestCalls().empty());
}

TEST_F(PreferencesDialogTest, FrameworkPanelsWhileADatabaseIsOpen)
{
    panelLine("Startup", "TQorStartupPreferencesPanelForm");
    panelLine("SQL Trace", "TQorIbxTracePreferencesPanelForm");
    panelLine("Updates", "TQorCheckForUpdatesPreferencesPanelForm");
    {
        TQorPreferencesForm dialog;
        // With no data module alive all three panels are offered. The block ends this dialog
        // before the module is made, so the two trees are built under different conditions.
        EXPECT_EQ(treeOrder(dialog), (std::vector<std::string>{"Startup", "SQL Trace", "Updates"}));
    }
    // The module has to exist before the dialog is constructed, since the panels are asked for
    // permission at that moment. The start-up and trace panels then drop out and the updates panel
    // stays.
    TQorIbxDataModule module;
    TQorPreferencesForm dialog;
    EXPECT_EQ(treeOrder(dialog), std::vector<std::string>{"Updates"});
}

// --- Start-up panel ------------------------------------------------------------

TEST_F(PreferencesDialogTest, StartupPanelReadsEditsAndWritesTheUpdateSettings)
{
    qortest::TempDir shares;
    fs::create_directories(shares.path() / "updates");
    // The settings are stored before the dialog is built, so that the panel finds them when it is
    // made.
    WriteCheckForUpdates(true);
    WriteUpdateLocation("/srv/velnor/updates/");
    panelLine("Program.Start-up", "TQorStartupPreferencesPanelForm");
    panelLine("Program.Check for Updates", "TQorCheckForUpdatesPreferencesPanelForm");
    panelLine("Diagnostics.SQL Trace", "TQorIbxTracePreferencesPanelForm");
    TQorPreferencesForm dialog;
    dialog.resize(620, 380);
    dialog.show();
    dialog.CategoryTreeView()->expandAll();
    auto* panel = qobject_cast<TQorStartupPreferencesPanelForm*>(select(dialog, "Program.Start-up"));
    ASSERT_NE(panel, nullptr);
    qortest::runPostedCalls();
    EXPECT_TRUE(panel->ckbCheckatStartup()->isChecked());
    EXPECT_EQ(panel->edtUpdateLocation()->text(), "/srv/velnor/updates/");
    EXPECT_FALSE(panel->edtUpdateLocation()->isReadOnly());
    EXPECT_TRUE(panel->btnUpdateLocation()->isEnabled());
    qortest::saveScreenshot(dialog, "StartupPreferencesPanel");

    // Switched off: the location is cleared and cannot be edited.
    prefClickIndicator(panel->ckbCheckatStartup());
    EXPECT_TRUE(panel->edtUpdateLocation()->isReadOnly());
    EXPECT_EQ(panel->edtUpdateLocation()->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(panel->btnUpdateLocation()->isEnabled());
    EXPECT_TRUE(panel->edtUpdateLocation()->text().isEmpty());

    // Back on, "..." chooses a folder: its absolute path with a trailing separator.
    prefClickIndicator(panel->ckbCheckatStartup());
    // Kept without a trailing separator, so that the check after the click can tell that the panel
    // added one.
    const std::string chosen = (shares.path() / "updates").string();
    // Has to be queued before the click: the button opens a modal dialog, and this function runs
    // while that dialog is open. The click returns only after it is finished, so capturing the
    // locals by reference is fine.
    presenter.QueueDialog([&](QDialog& d) {
        auto& files = static_cast<QFileDialog&>(d);
        EXPECT_EQ(files.fileMode(), QFileDialog::Directory);
        files.selectFile(QString::fromStdString(chosen));
        d.accept();
    });
    QTest::mouseClick(panel->btnUpdateLocation(), Qt::LeftButton);
    EXPECT_EQ(presenter.Dialogs, std::vector<std::string>{"BrowseFolderDialog"});
    EXPECT_EQ(panel->edtUpdateLocation()->text().toStdString(), chosen + "/");

    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_TRUE(ReadCheckForUpdates());
    // Reads the key straight from the option file and so also fixes the section and key names,
    // which a matching pair of read and write helpers would not reveal.
    EXPECT_EQ(AppOptions()->ReadString("Internet", "UpdateLocation", ""), chosen + "/");
}

TEST_F(PreferencesDialogTest, StartupPanelKeepsEditsWhenTheUserComesBack)
{
    WriteCheckForUpdates(true);
    WriteUpdateLocation("/srv/a/");
    panelLine("Startup", "TQorStartupPreferencesPanelForm");
    panelLine("Other", "TPrefTestA");
    TQorPreferencesForm dialog;
    dialog.show();
    auto* panel = qobject_cast<TQorStartupPreferencesPanelForm*>(select(dialog, "Startup"));
    panel->edtUpdateLocation()->setText("/srv/b/");
    // Leaving the panel only hides it. The pointer therefore stays valid, and on the way back the
    // edit must not be filled from the stored value again.
    select(dialog, "Other");
    select(dialog, "Startup");
    EXPECT_EQ(panel->edtUpdateLocation()->text(), "/srv/b/");
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(ReadUpdateLocation(), "/srv/a/") << "Cancel writes nothing";
}

// --- SQL trace panel --------------------------------------------------------------

namespace {

// One row for the loading test: the keys to store and the state the panel should then show. The
// "enabled" field also gives the expected enabled state of the category boxes and the file radio
// button, and "toFile" that of the path controls.
struct PrefTraceLoadCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    bool enabled;
    bool toFile;
    bool toWindow;
    std::string path;
};

// Returns the section as the file has it, one "key=value" per line, so a test can compare the
// keys, their order and their number in one step.
std::string prefUserSectionText(const char* section)
{
    qor::StringList lines;
    UserOptions()->ReadSectionValues(section, lines);
    return lines.text();
}

}  // namespace

TEST_F(PreferencesDialogTest, TracePanelShowsTheStoredSettings)
{
    // In the last case a file is stored but tracing is off, and the panel shows neither the output
    // choice nor the path. The stored output only counts once tracing is enabled.
    const PrefTraceLoadCase cases[] = {
        {"nothing stored", {}, false, false, false, ""},
        {"enabled, no output stored: the trace window wins",
         {{"EnableInterbaseTrace", "1"}, {"AllSQL", "1"}},
         true,
         false,
         true,
         ""},
        {"enabled to a file",
         {{"EnableInterbaseTrace", "1"}, {"SendOutputTo", "FILE"}, {"OutputPathFileName", "/tmp/velnor-trace.txt"}},
         true,
         true,
         false,
         "/tmp/velnor-trace.txt"},
        {"disabled with a stored file",
         {{"SendOutputTo", "FILE"}, {"OutputPathFileName", "/tmp/x.txt"}},
         false,
         false,
         false,
         ""},
    };
    panelLine("Trace", "TQorIbxTracePreferencesPanelForm");
    for (const PrefTraceLoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The user option file is shared by all rows, so the keys of the previous one are removed
        // before the next are written.
        UserOptions()->EraseSection("InterbaseTrace");
        for (const auto& [key, value] : c.stored) UserOptions()->WriteString("InterbaseTrace", key, value);
        TQorPreferencesForm dialog;
        dialog.show();
        auto* panel = qobject_cast<TQorIbxTracePreferencesPanelForm*>(select(dialog, "Trace"));
        ASSERT_NE(panel, nullptr);
        qortest::runPostedCalls();
        EXPECT_EQ(panel->ckbEnableSQLTrace()->isChecked(), c.enabled);
        EXPECT_EQ(panel->rbOutputtoFile()->isChecked(), c.toFile);
        EXPECT_EQ(panel->rbOutputtoTrace()->isChecked(), c.toWindow);
        EXPECT_EQ(panel->edtPathFileName()->text().toStdString(), c.path);
        EXPECT_EQ(panel->edtPathFileName()->isEnabled(), c.toFile);
        EXPECT_EQ(panel->lblPathFileName()->isEnabled(), c.toFile);
        EXPECT_EQ(panel->rbOutputtoFile()->isEnabled(), c.enabled);
        // Box 3 is the AllSQL category, stored only in the second row. The condition singles that
        // row out: it has two keys and is enabled, the third row has three keys, and the fourth
        // has two but is disabled. A row added to the table must be checked against this
        // condition.
        EXPECT_EQ(panel->CategoryCheckBoxes()[3]->isChecked(), c.stored.size() == 2 && c.enabled) << "AllSQL";
        for (QCheckBox* box : panel->CategoryCheckBoxes()) EXPECT_EQ(box->isEnabled(), c.enabled);
    }
}

TEST_F(PreferencesDialogTest, TracePanelWritesTheWholeSection)
{
    panelLine("Trace", "TQorIbxTracePreferencesPanelForm");
    // The default trace file lies in the folder of the user option file. FileFolder returns the
    // path with its separator, so the name can simply be appended.
    const std::string defaultFile = FileFolder(UserOptions()->FileName()) + "trace.txt";
    {
        TQorPreferencesForm dialog;
        dialog.resize(620, 420);
        dialog.show();
        auto* panel = qobject_cast<TQorIbxTracePreferencesPanelForm*>(select(dialog, "Trace"));
        ASSERT_NE(panel, nullptr);
        qortest::runPostedCalls();
        // Enabling selects the file output with the default file and every category.
        prefClickIndicator(panel->ckbEnableSQLTrace());
        EXPECT_TRUE(panel->rbOutputtoFile()->isChecked());
        EXPECT_EQ(panel->edtPathFileName()->text().toStdString(), defaultFile);
        for (QCheckBox* box : panel->CategoryCheckBoxes()) EXPECT_TRUE(box->isChecked());
        // The boxes follow the order of the keys in the saved section: counting from 0 after the
        // enable key, PrepareQuery is 0, AllSQL is 3 and Fetches is 8. Clearing this one gives
        // "Fetches=0".
        prefClickIndicator(panel->CategoryCheckBoxes()[8]);  // no fetches
        qortest::saveScreenshot(dialog, "IbxTracePreferencesPanel");
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }
    // A category that is switched off is written as 0 and not left out, so the section always
    // shows ten categories here between the enable key and the output keys.
    EXPECT_EQ(prefUserSectionText("InterbaseTrace"),
              "EnableInterbaseTrace=1\r\nPrepareQuery=1\r\nExecuteQuery=1\r\nServerErrors=1\r\nAllSQL=1\r\n"
              "ConnectDisconnect=1\r\nTransactions=1\r\nMiscellaneous=1\r\nBlobIO=1\r\nFetches=0\r\nServices=1\r\n"
              "SendOutputTo=FILE\r\nOutputPathFileName=" +
                  defaultFile + "\r\n");
    {
        // To the trace window: no file name is kept.
        TQorPreferencesForm dialog;
        dialog.show();
        auto* panel = qobject_cast<TQorIbxTracePreferencesPanelForm*>(select(dialog, "Trace"));
        // This dialog starts from what the block before it saved, with tracing enabled and a file
        // name in the edit. Choosing the window output must therefore empty a field that was
        // filled.
        prefClickIndicator(panel->rbOutputtoTrace());
        EXPECT_TRUE(panel->edtPathFileName()->text().isEmpty());
        EXPECT_FALSE(panel->edtPathFileName()->isEnabled());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }
    EXPECT_EQ(UserOptions()->ReadString("InterbaseTrace", "SendOutputTo", ""), "TRACE");
    // The earlier save stored a file name under this key. Getting the default "none" back shows
    // that the old name was removed and not just left unused.
    EXPECT_EQ(UserOptions()->ReadString("InterbaseTrace", "OutputPathFileName", "none"), "none");
    {
        // Disabled: the section is left empty.
        TQorPreferencesForm dialog;
        dialog.show();
        auto* panel = qobject_cast<TQorIbxTracePreferencesPanelForm*>(select(dialog, "Trace"));
        // Tracing is still enabled from the previous block, so this click switches it off.
        prefClickIndicator(panel->ckbEnableSQLTrace());
        EXPECT_FALSE(panel->rbOutputtoFile()->isChecked() || panel->rbOutputtoTrace()->isChecked());
        for (QCheckBox* box : panel->CategoryCheckBoxes()) EXPECT_FALSE(box->isChecked());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }
    EXPECT_EQ(prefUserSectionText("InterbaseTrace"), "");
}

// --- Check-for-updates panel ----------------------------------------------------

TEST_F(PreferencesDialogTest, UpdatesPanelWithoutMetadataDatabase)
{
    panelLine("Updates", "TQorCheckForUpdatesPreferencesPanelForm");
    WriteUseProxy(true);
    WriteProxyAddress("proxy.town.local");
    WriteProxyPort("8080");
    TQorPreferencesForm dialog;
    dialog.show();
    auto* panel = qobject_cast<TQorCheckForUpdatesPreferencesPanelForm*>(select(dialog, "Updates"));
    ASSERT_NE(panel, nullptr);
    // Without loaded folders there is no server to name, and the part for the shared updates
    // folder stays hidden.
    EXPECT_TRUE(panel->ServerName.empty());
    EXPECT_FALSE(panel->pnlLocalUNC()->isVisible());
    EXPECT_EQ(panel->UpdatesURLEdit()->text().toStdString(), ReadUpdatesServerAddress());
    EXPECT_EQ(panel->findChild<QPushButton*>("InternetOptionsButton"), nullptr);
    EXPECT_TRUE(panel->ProxyServerEdit()->isEnabled());
    EXPECT_EQ(panel->ProxyServerEdit()->text(), "proxy.town.local");
    EXPECT_EQ(panel->ProxyPortEdit()->text(), "8080");

    // Clearing the proxy check box empties and disables address and port.
    prefClickIndicator(panel->UseProxyServerCheckBox());
    EXPECT_FALSE(panel->ProxyServerEdit()->isEnabled());
    EXPECT_TRUE(panel->ProxyServerEdit()->text().isEmpty());
    EXPECT_TRUE(panel->ProxyPortEdit()->text().isEmpty());
    // Puts in a different address first; otherwise the Default button could do nothing and the
    // next check would still pass.
    panel->UpdatesURLEdit()->setText("https://example.invalid/x/");
    QTest::mouseClick(panel->DefaultButton(), Qt::LeftButton);
    EXPECT_EQ(panel->UpdatesURLEdit()->text().toStdString(), DefaultUpdatesServerAddress());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_FALSE(ReadUseProxy());
    // The emptied edit is what gets saved, so the old proxy address does not remain in the options
    // after the proxy is switched off.
    EXPECT_EQ(ReadProxyAddress(), "");
}

namespace {

// The suite "kys" with its folders in an embedded metadata database on
// this machine.
class UpdatesPanelMetadataTest : public PreferencesDialogTest {
protected:
    // The base fixture has already prepared the option files and registered the forms when this
    // body runs, and the database member exists too, so its folder can be used for the paths.
    UpdatesPanelMetadataTest()
    {
        AppOptions()->WriteString("QorIbxDM", "IBDataPath", db.dir().path().string() + "/");
        // Ends with a separator because the folder names are appended to it directly, in the SQL
        // text as well as in the tests.
        folder = db.dir().path().string() + "/";
        // Only the updates folder is really created. The archive and reports folders are just text
        // in the row.
        fs::create_directories(folder + "updates");
        db.execute("insert into DB_FOLDERS values ('kys', '" + folder + "', '" + folder + "arch/', '" + folder +
                   "updates/', '" + folder + "reports/')");
        // Suite and server are chosen before the refresh, which loads the folders for them. The
        // row is stored as "kys" while the suite is set as "KYS", so the lookup must not depend on
        // case.
        DbFolderService().ChangeSuite("KYS");
        DbFolderService().ChangeServer("<local>");
        DbFolderService().RefreshFolders();
        // Only the framework's panel: the program's own panels are not registered here.
        AppOptions()->EraseSection(PreferencesPanelSection);
        panelLine("Updates", "TQorCheckForUpdatesPreferencesPanelForm");
    }
    // The folder service is shared by the whole process. Emptying its list keeps these paths from
    // being seen by later tests, some of which expect that no server is known.
    ~UpdatesPanelMetadataTest() override { DbFolderService().Folders.Clear(); }

    qortest::ScopedProgramOptions program;
    qortest::MetadataDatabase db;
    std::string folder;
};

}  // namespace

TEST_F(UpdatesPanelMetadataTest, SharedUpdatesFolderIsTestedAndSaved)
{
    TQorPreferencesForm dialog;
    dialog.resize(640, 440);
    dialog.show();
    auto* panel = qobject_cast<TQorCheckForUpdatesPreferencesPanelForm*>(select(dialog, "Updates"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->ServerName, "<local>");
    EXPECT_TRUE(panel->pnlLocalUNC()->isVisible());
    EXPECT_EQ(panel->lbServerName()->text(), "(<local>)");
    EXPECT_EQ(panel->UpdatesUNCPath()->text().toStdString(), folder + "updates/");
    qortest::saveScreenshot(dialog, "CheckForUpdatesPreferencesPanel");

    // Test Connection: a missing folder is refused with the full rule.
    qor::TScopedRecordingExceptionHandler errors;
    // The folder is never created, so the connection test has to fail on its existence check.
    panel->UpdatesUNCPath()->setText(QString::fromStdString(folder + "missing/"));
    QTest::mouseClick(panel->TestConnectionButton(), Qt::LeftButton);
    EXPECT_EQ(errors.Messages,
              std::vector<std::string>{"The \"Updates\" setting must point to an existing folder.  Update paths must "
                                       "be specified in UNC format (\\\\server\\share\\folder) or Absolute format "
                                       "(c:\\temp)."});
    // The cursor stack must be back at zero after the refusal too, or the application would keep
    // showing a busy cursor.
    EXPECT_EQ(CursorStackDepth(), 0);

    // Browse chooses an existing folder, which then passes the test.
    fs::create_directories(folder + "shared");
    presenter.QueueDialog([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Updates Folder");
        static_cast<QFileDialog&>(d).selectFile(QString::fromStdString(folder + "shared"));
        d.accept();
    });
    QTest::mouseClick(panel->UpdatesBrowseButton(), Qt::LeftButton);
    // The browse button puts the path in without a trailing separator. The separator appears only
    // in the saved value, as the database check at the end shows.
    EXPECT_EQ(panel->UpdatesUNCPath()->text().toStdString(), folder + "shared");
    // The success message waits for an answer, so the answer is queued before the click that
    // brings the message up.
    presenter.QueueAnswer(mrOk);
    QTest::mouseClick(panel->TestConnectionButton(), Qt::LeftButton);
    // An assertion that ends the test is used here because the next lines read element 0.
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "Connection Successful.");
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtInformation);

    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    // Reads the table itself, so the check does not depend on what the folder service holds in
    // memory. The service is then checked separately.
    EXPECT_EQ(db.column("select UPDATES_FOLDER from DB_FOLDERS where FOLDER_SUITE = 'kys'"), folder + "shared/");
    EXPECT_EQ(DbFolderService().UpdatesFolderPath(), folder + "shared/") << "reloaded after the save";
}

TEST_F(UpdatesPanelMetadataTest, AFailedFolderSaveIsLoggedAndTheOtherSettingsApply)
{
    TQorPreferencesForm dialog;
    dialog.show();
    auto* panel = qobject_cast<TQorCheckForUpdatesPreferencesPanelForm*>(select(dialog, "Updates"));
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->ServerName.empty());
    // The suite's folder row goes away behind the panel's back.
    DbFolderService().Folders.Clear();
    // A setting that has nothing to do with the folder is changed as well, to show that the failed
    // folder save does not keep it from being written.
    panel->UpdatesURLEdit()->setText("https://updates.town.local/velnor/");
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(ReadUpdatesServerAddress(), "https://updates.town.local/velnor/");
    // Only the service's loaded list was emptied; the row in the table was never touched. A reload
    // can therefore bring back the original "updates/" path.
    EXPECT_EQ(DbFolderService().UpdatesFolderPath(), folder + "updates/") << "reloaded after the failed save";
}

TEST_F(PreferencesDialogTest, FormPanelEventsMayRefuseButNotStopTheChange)
{
    TQorFormPanel panel;
    panel.resize(300, 200);
    // Both widgets start without a parent and so without an owner. Docking makes the panel their
    // parent, as the check on "second" confirms.
    auto* first = new QWidget;
    auto* second = new QWidget;
    std::vector<std::string> changes;
    bool refuse = true;
    bool fail = false;
    // The handler captures its two switches by reference, so the test changes its behaviour
    // between calls without assigning a new one.
    panel.OnFormChanging = [&](TQorFormPanel&, QWidget*, QWidget* newForm, bool& allow) {
        // Throws before the refusal is looked at. "refuse" is still true in the last call, but
        // "allow" is left as it came in, so the change goes ahead.
        if (fail) throw qor::Exception("changing failed");
        if (newForm == second && refuse) allow = false;
    };
    panel.OnFormChanged = [&](TQorFormPanel&, QWidget* oldForm, QWidget* newForm) {
        // The change is noted before the handler may throw, which is why "first>second" is in the
        // list although that call fails.
        changes.push_back(std::string(oldForm == first ? "first"
                                      : oldForm        ? "second"
                                                       : "none") +
                          ">" +
                          (newForm == first ? "first"
                           : newForm        ? "second"
                                            : "none"));
        if (fail) throw qor::Exception("changed failed");
    };
    panel.ShowDockedForm(first);
    // Docking the form that is already docked is no change: "none>first" is recorded only once.
    panel.ShowDockedForm(first);
    panel.ShowDockedForm(second);
    EXPECT_EQ(panel.DockedForm(), first) << "refused";
    EXPECT_EQ(first->geometry(), panel.contentsRect());

    qor::TScopedRecordingExceptionHandler errors;
    fail = true;
    panel.ShowDockedForm(second);
    EXPECT_EQ(panel.DockedForm(), second) << "a failing handler does not stop the change";
    EXPECT_EQ(errors.Messages, (std::vector<std::string>{"changing failed", "changed failed"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"none>first", "first>second"}));
    EXPECT_EQ(second->parentWidget(), &panel);
    // The panel no longer shows this form, so the test deletes it itself. Qt takes a deleted child
    // out of its parent, so the panel cannot delete it a second time when it goes out of scope.
    delete first;
}
