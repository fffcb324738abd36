// The dual list frame (entries, button states, view/edit pairing) and the
// assignment dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "QORDualListBoxFrame.h"
#include "QorDialogs.h"
#include "QorIbxDualListBoxFrm.h"
#include "QorScriptedDialogPresenter.h"
#include "StringList.h"
#include "TestSupport.h"

namespace {

// Reads the entries from top to bottom, so comparing the result checks the order as well as the
// content.
std::vector<std::string> dualListEntries(const QListWidget* list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
    return entries;
}

// The text must match exactly one entry, including its case. A failed ASSERT leaves only this
// helper, not the calling test, and the selection then stays as it was; it also keeps front() from
// being called on an empty result.
void dualListSelect(QListWidget* list, const char* text)
{
    const auto found = list->findItems(QString::fromLatin1(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    list->setCurrentItem(found.front());
}

// Two view/edit pairs, reports and receipts, and one right without a partner. The lists show the
// part before the equals sign.
qor::StringList dualListRights()
{
    return {"cr_view_reports=1", "cr_edit_reports=2", "cr_view_receipts=3", "cr_edit_receipts=4", "sy_admin_auth=5"};
}

}  // namespace

TEST(DualListFrame, AllItemsShowNamesSortedAndThisRecordAppends)
{
    TQORDualListBoxFrame frame;
    // The entry without an equals sign has no name and shows as an empty line. Sorting ignores
    // case: a plain character order would put "Beta" and "Zeta" before "alpha".
    frame.SetAllItems({"Zeta=1", "alpha=2", "Beta=3", "no value"});
    EXPECT_EQ(dualListEntries(frame.AllList()), (std::vector<std::string>{"", "alpha", "Beta", "Zeta"}));
    frame.SetThisRecordItems({"beta", "Extra"});
    // A second call adds to the list instead of replacing it and does not filter duplicates, so
    // "Extra" is there twice.
    frame.SetThisRecordItems({"Extra"});
    EXPECT_EQ(dualListEntries(frame.ThisRecordList()), (std::vector<std::string>{"beta", "Extra", "Extra"}));
    // What this record holds leaves the "All" list (compared without case).
    EXPECT_EQ(dualListEntries(frame.AllList()), (std::vector<std::string>{"", "alpha", "Zeta"}));
}

TEST(DualListFrame, ButtonStatesFollowTheListsAndSelections)
{
    TQORDualListBoxFrame frame;
    auto* addAllButton = frame.findChild<QPushButton*>(QStringLiteral("btnAddAll"));
    EXPECT_FALSE(frame.actAddAll->isEnabled());
    EXPECT_FALSE(frame.actRemoveAll->isEnabled());
    frame.SetAllItems({"a=1", "b=2", "c=3"});
    EXPECT_TRUE(frame.actAddAll->isEnabled());
    EXPECT_FALSE(frame.actAddButton->isEnabled());
    dualListSelect(frame.AllList(), "b");
    EXPECT_TRUE(frame.actAddButton->isEnabled());
    EXPECT_FALSE(frame.actRemoveButton->isEnabled());
    frame.actAddButtonExecute();
    EXPECT_TRUE(frame.actRemoveAll->isEnabled());
    EXPECT_FALSE(frame.actRemoveButton->isEnabled());
    dualListSelect(frame.ThisRecordList(), "b");
    EXPECT_TRUE(frame.actRemoveButton->isEnabled());
    EXPECT_TRUE(frame.actProperty->isEnabled());
    // Equal counts on both sides disable the add-all button.
    frame.SetThisRecordItems({"d"});
    // After "b" moved over, the left list holds a and c. The right one holds b and the appended d,
    // which makes two on each side.
    EXPECT_EQ(frame.AllList()->count(), frame.ThisRecordList()->count());
    EXPECT_FALSE(addAllButton->isEnabled());
    // An entry already on the right cannot be added again.
    frame.SetThisRecordItems({"x"});
    // Put straight into the widget, past the frame, which would have left it out because "x" is
    // already on the right. The button states are therefore recomputed by hand before the check.
    frame.AllList()->addItem(QStringLiteral("X"));
    dualListSelect(frame.AllList(), "X");
    frame.actUpdateUIExecute();
    EXPECT_FALSE(frame.actAddButton->isEnabled());

    frame.actRemoveAllExecute();
    EXPECT_EQ(frame.ThisRecordList()->count(), 0);
    frame.actAddAllExecute();
    EXPECT_EQ(frame.AllList()->count(), 0);
    EXPECT_FALSE(frame.actAddAll->isEnabled());
}

TEST(DualListFrame, EditRightsBringTheirViewRightsAndViewRightsTakeTheirEditRights)
{
    TQORDualListBoxFrame frame;
    frame.SetAllItems(dualListRights());
    dualListSelect(frame.AllList(), "cr_edit_reports");
    frame.actAddButtonExecute();
    EXPECT_EQ(dualListEntries(frame.ThisRecordList()),
              (std::vector<std::string>{"cr_edit_reports", "cr_view_reports"}));

    // A longer name that begins with an edit right already in the list. Removing the view right
    // takes both edit entries along, so the pairing does not depend on an exact name match.
    frame.SetThisRecordItems({"cr_edit_reports_all"});
    dualListSelect(frame.ThisRecordList(), "cr_view_reports");
    frame.actRemoveButtonExecute();
    EXPECT_TRUE(dualListEntries(frame.ThisRecordList()).empty());
    // The longer entry was never among the items first given, yet it lands here in its sorted
    // place, because removed entries are moved to this list.
    EXPECT_EQ(dualListEntries(frame.AllList()),
              (std::vector<std::string>{"cr_edit_receipts", "cr_edit_reports", "cr_edit_reports_all",
                                        "cr_view_receipts", "cr_view_reports", "sy_admin_auth"}));

    // Without pairing one entry moves alone; a double click adds.
    frame.SetPairViewAndEdit(false);
    dualListSelect(frame.AllList(), "cr_edit_receipts");
    // The signal is emitted directly in place of a real double click. The view right for receipts
    // must stay behind, since pairing is off.
    emit frame.AllList()->itemDoubleClicked(frame.AllList()->currentItem());
    EXPECT_EQ(dualListEntries(frame.ThisRecordList()), std::vector<std::string>{"cr_edit_receipts"});
}

TEST(AssignDialog, ReturnsTheChosenEntriesWithTheKey)
{
    qortest::ScopedFormOptionFiles options;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    // "legacy_right" is not among the rights offered to the dialog, but it must still come back in
    // the result.
    qor::StringList assigned{"cr_edit_receipts", "legacy_right"};
    // This step runs inside ShowAssignDialog while the dialog is open, so it has to be queued
    // before that call.
    presenter.QueueDialog([](QDialog& d) {
        auto* frame = d.findChild<TQORDualListBoxFrame*>(QStringLiteral("frameListBox"));
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Assign Rights"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblAllCodes"))->text(), QStringLiteral("All Rights"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblThisRecordCodes"))->text(),
                  QStringLiteral("This Group Rights"));
        // Pairing is on by default.
        dualListSelect(frame->AllList(), "cr_edit_reports");
        frame->actAddButtonExecute();
        d.resize(560, 340);
        qortest::showActiveWindow(d);
        qortest::saveScreenshot(d, "assign_dialog");
        TQorScriptedDialogPresenter::ClickButton(d, "OkButton");
    });
    EXPECT_TRUE(ShowAssignDialog("GROUP7", "Rights", "Group", assigned, dualListRights()));
    // The entries went in without a key and come back as "GROUP7=name". Those already assigned
    // keep their place in front, followed by the chosen edit right and the view right it brought
    // along.
    EXPECT_EQ(assigned.lines(), (std::vector<std::string>{"GROUP7=cr_edit_receipts", "GROUP7=legacy_right",
                                                          "GROUP7=cr_edit_reports", "GROUP7=cr_view_reports"}));

    // Cancel leaves the list as it was; the option switches pairing off.
    AppOptions()->WriteBool("Security", "DeleteVieworEditAlso", false);
    // The copy is taken after the first call, so it already contains the keys, and a cancelled
    // dialog must return exactly these lines.
    qor::StringList before = assigned;
    presenter.QueueDialog([](QDialog& d) {
        auto* frame = d.findChild<TQORDualListBoxFrame*>(QStringLiteral("frameListBox"));
        EXPECT_FALSE(frame->PairViewAndEdit());
        TQorScriptedDialogPresenter::PressEscape(d);
    });
    EXPECT_FALSE(ShowAssignDialog("GROUP7", "Rights", "Group", assigned, dualListRights()));
    EXPECT_EQ(assigned, before);
}
