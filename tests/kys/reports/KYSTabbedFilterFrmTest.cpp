// The tabbed filter form on a small test form over an embedded suite
// database: sort levels and their key text, saved filters stored, restored
// and deleted by name and context, "< New >", "no filter", names that differ
// only in case, long names, and a store that fails.
#include "KYSTabbedFilterFrm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_Models.h"
#include "QORComboBox.h"
#include "QorApplicationExceptions.h"
#include "QorListBoxFilterFrame.h"
#include "QorScriptedDialogPresenter.h"
#include "QorStrUtils.h"
#include "SchemaTestDb.h"
#include "TestQorCheckBox.h"
#include "TestQorRadioButtonv3.h"
#include "TestSupport.h"

namespace {

// A filter form with a criteria page: a payer edit and a department list
// whose checked keys travel with the saved filter.
class TKysTestFilterForm : public TKYSTabbedFilterForm {
public:
    // The context is set first because the saved names are listed by context. The page, the list
    // and the sort entries have to exist before the last two calls, since InitControlStates resets
    // the department list through its pointer. A virtual call in this constructor body already
    // reaches this class's override.
    TKysTestFilterForm()
    {
        SetFilterContext("TKysTestFilterForm");
        auto* page = new QWidget;
        page->setObjectName("CriteriaTabSheet");
        auto* layout = new QVBoxLayout(page);
        edtPayer = new QLineEdit(page);
        edtPayer->setObjectName("edtPayer");
        layout->addWidget(edtPayer);
        departments = new TQorListBoxFilterFrame(page);
        departments->setObjectName("lbfDepartments");
        layout->addWidget(departments);
        for (const auto& [caption, key] : {std::pair{"Parks", "10"}, {"Clerk", "20"}, {"Water", "30"}})
            departments->AddCaptionWithKey(caption, key);
        FilterPageControl()->insertTab(0, page, "&Criteria");
        FilterPageControl()->setCurrentIndex(0);
        // All four levels offer the same three keys. "<None>" is not added here although the tests
        // select it, so it comes from the base form.
        for (int level = 1; level <= 4; ++level)
            for (const auto& [caption, key] :
                 {std::pair{"Payer", "NAME_UPPER"}, {"Department", "DEPT"}, {"Amount", "AMOUNT"}})
                SortByIncCombo(level)->AddItemWithKey(caption, key);
        LoadSavedFilterNames();
        InitControlStates();
    }
    void CollectControlValues() override
    {
        std::string keys;
        departments->CheckedKeys(keys);
        // The department keys are kept as one text of quoted keys, such as '10','30'.
        // ApplyControlValues hands the same text back to CheckKeys, so the name "DEPARTMENTKEYS"
        // has to match in both places.
        shScreenContents().setValue("DEPARTMENTKEYS", keys);
    }
    void ApplyControlValues() override { departments->CheckKeys(shScreenContents().value("DEPARTMENTKEYS")); }
    void InitControlStates() override
    {
        TKYSTabbedFilterForm::InitControlStates();
        departments->ResetToAll();
    }
    // The text is built again from the complete screen contents after the department keys have
    // been put in. Returning the text as the base method left it would not be sure to include
    // them.
    void CaptureScreenValues(std::string& text) override
    {
        TKYSTabbedFilterForm::CaptureScreenValues(text);
        CollectControlValues();
        text = JoinUrlQuery(shScreenContents());
    }
    // Runs the other way round from CaptureScreenValues: the base method goes first, then the
    // department keys are read from the screen contents and checked in the list.
    void ApplyScreenValues() override
    {
        TKYSTabbedFilterForm::ApplyScreenValues();
        ApplyControlValues();
    }

    // Both widgets are children of the page, so Qt deletes them with it and the form keeps plain
    // pointers.
    QLineEdit* edtPayer;
    TQorListBoxFilterFrame* departments;
};

class KysTabbedFilterTest : public ::testing::Test {
protected:
    // Unlike a suite-wide database, this one is new for each test, so tests may leave rows or
    // triggers in it. The storage is the shared one and has to be pointed at the new database
    // every time.
    KysTabbedFilterTest() : scoped(presenter)
    {
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    // This body runs before the members are destroyed, so the storage lets go of its unsaved
    // objects and its connection while db still exists.
    ~KysTabbedFilterTest() override
    {
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
    }

    // Reads the first column of each row in a transaction of its own, which shows what has really
    // been committed and not what the storage holds in memory. Rows are joined with a bar, for
    // example "PARKS|Parks"; no rows give an empty string.
    std::string Rows(const std::string& sql)
    {
        fb::Transaction tr(db.attachment());
        tr.start();
        fb::Statement q(tr);
        q.prepare(sql);
        q.open();
        std::string rows;
        for (; !q.eof(); q.next()) rows += (rows.empty() ? "" : "|") + q.field(0u).asString();
        q.close();
        tr.commit();
        return rows;
    }
    // Acts like a user's pick. Qt emits activated for user choices and not for setCurrentIndex, so
    // the signal is emitted by hand. The match respects case, because "Parks" and "PARKS" are two
    // filters. A missing name fails the assertion and ends this helper, but not the calling test.
    static void Choose(TKYSTabbedFilterForm& form, const std::string& name)
    {
        TQORComboBox& combo = *form.FilterComboBox();
        const int item = combo.findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(item, 0) << name;
        combo.setCurrentIndex(item);
        emit combo.activated(item);
    }
    // The click runs the whole save before it returns, so any dialog the save will open has to be
    // queued before this is called.
    static void Save(TKYSTabbedFilterForm& form, const std::string& name)
    {
        form.FilterComboBox()->setEditText(QString::fromStdString(name));
        form.SaveFilterButton()->click();
    }
    static void SelectSort(TKYSTabbedFilterForm& form, int level, const std::string& caption, bool descending)
    {
        TIncCombo& combo = *form.SortByIncCombo(level);
        combo.SelectItem(combo.IndexOfText(caption));
        // The form's change handler is called directly after the selection. It comes before the
        // direction is set because a level's radio buttons are read-only while the level is
        // "<None>". The casts give both branches of the conditional a common type.
        form.SortByIncComboChange();
        (descending ? static_cast<QRadioButton*>(form.rbDescending(level))
                    : static_cast<QRadioButton*>(form.rbAscending(level)))
            ->setChecked(true);
    }
    std::vector<std::string> ComboItems(const TKYSTabbedFilterForm& form)
    {
        std::vector<std::string> items;
        for (int i = 0; i < form.FilterComboBox()->count(); ++i)
            items.push_back(form.FilterComboBox()->itemText(i).toStdString());
        return items;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // scope that installs the presenter ends before the presenter does, and the database goes
    // last.
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped;
    qor::TScopedRecordingExceptionHandler errors;
};

TEST_F(KysTabbedFilterTest, SortLevelsFallBackAndGiveTheKeyText)
{
    TKysTestFilterForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), "Report Filter");
    EXPECT_EQ(form.SortByIncCombo(1)->Text(), "<None>");
    for (int level = 2; level <= 4; ++level) {
        EXPECT_EQ(form.SortByIncCombo(level)->Text(), "<None>");
        EXPECT_TRUE(form.rbAscending(level)->isChecked());
        EXPECT_TRUE(form.rbAscending(level)->ReadOnly());
    }
    EXPECT_FALSE(form.SortByIncCombo(3)->isEnabled());
    EXPECT_FALSE(form.SortByIncCombo(4)->isEnabled());

    SelectSort(form, 1, "Payer", true);
    SelectSort(form, 2, "Department", false);
    SelectSort(form, 3, "Amount", true);
    // Choosing a key at level 3 also opens level 4. Its combo is enabled, but its direction
    // buttons stay read-only because it has no key yet.
    EXPECT_TRUE(form.SortByIncCombo(3)->isEnabled());
    EXPECT_TRUE(form.SortByIncCombo(4)->isEnabled());
    EXPECT_FALSE(form.rbDescending(3)->ReadOnly());
    EXPECT_TRUE(form.rbDescending(4)->ReadOnly());
    std::string keys, captions;
    form.SortKeyOrderBy(keys);
    form.SortCaptionOrderBy(captions);
    // Levels are joined by commas and a descending level adds " desc " with a space on each side:
    // "NAME_UPPER desc " then "DEPT" then "AMOUNT desc ". An ascending level adds nothing, and
    // level 4, still "<None>", is left out.
    EXPECT_EQ(keys, "NAME_UPPER desc ,DEPT,AMOUNT desc ");
    EXPECT_EQ(captions, "Payer desc ,Department,Amount desc ");
    form.FilterPageControl()->setCurrentWidget(form.OrderTabSheet());
    qortest::saveScreenshot(form, "KYSTabbedFilterFormOrder");

    // Level 2 back to <None>: levels 3 and 4 follow and are disabled.
    SelectSort(form, 2, "<None>", false);
    EXPECT_EQ(form.SortByIncCombo(3)->Text(), "<None>");
    EXPECT_EQ(form.SortByIncCombo(4)->Text(), "<None>");
    EXPECT_FALSE(form.SortByIncCombo(3)->isEnabled());
    EXPECT_FALSE(form.SortByIncCombo(4)->isEnabled());
    EXPECT_TRUE(form.rbAscending(2)->ReadOnly());
    form.SortKeyOrderBy(keys);
    EXPECT_EQ(keys, "NAME_UPPER desc ");

    form.SetAllowPrinterChoice(false);
    EXPECT_FALSE(form.ckbToPrinter()->isVisible());
    form.SetAllowPrinterChoice(true);
    form.ckbToPrinter()->setChecked(true);
    EXPECT_TRUE(form.ckbToPrinter()->isVisible());
    // Withdrawing the printer choice has to clear the tick as well as hide the box, or a hidden
    // box would still ask for the printer.
    form.SetAllowPrinterChoice(false);
    EXPECT_FALSE(form.ckbToPrinter()->isChecked());
}

TEST_F(KysTabbedFilterTest, SaveRestoreAndDeleteByNameAndContext)
{
    TKysTestFilterForm form;
    form.show();
    form.edtPayer->setText("O'Brien");
    form.departments->CheckKeys("'10','30'");
    SelectSort(form, 1, "Amount", true);
    Save(form, "January parks");
    ASSERT_TRUE(errors.Messages.empty()) << errors.Messages[0];
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "Filter was successfully saved.");
    EXPECT_EQ(Rows("select FILTER_CONTEXT || '/' || FILTER_NAME from SY_RPT_FILTERS"),
              "TKysTestFilterForm/January parks");
    const std::string text = Rows("select FILTER_TEXT from SY_RPT_FILTERS");
    // In the stored text the control name is in upper case, the equals sign is %3d and the comma
    // is %2c, while the apostrophe stays as it is. The department keys '10' and '30' therefore
    // appear as '10'%2c'30'.
    EXPECT_NE(text.find("&EDTPAYER%3dO'Brien&"), std::string::npos) << text;
    EXPECT_NE(text.find("&DEPARTMENTKEYS%3d'10'%2c'30'"), std::string::npos) << text;
    EXPECT_TRUE(form.DeleteFilterButton()->isEnabled());
    form.edtPayer->setText("typed later");
    Save(form, "January parks");  // the same row, written again
    EXPECT_EQ(Rows("select count(*) from SY_RPT_FILTERS"), "1");

    // "< New >" starts afresh and empties the name.
    Choose(form, "< New >");
    EXPECT_EQ(form.edtPayer->text(), "");
    EXPECT_EQ(form.FilterComboBox()->currentText(), "");
    EXPECT_TRUE(form.departments->rbAll()->isChecked());
    EXPECT_EQ(form.SortByIncCombo(1)->Text(), "<None>");
    EXPECT_FALSE(form.DeleteFilterButton()->isEnabled());

    // A second form of the same class lists and restores it.
    TKysTestFilterForm second;
    second.show();
    EXPECT_EQ(ComboItems(second), (std::vector<std::string>{"< New >", "January parks"}));
    Choose(second, "January parks");
    // The text of the second save, which shows that saving under an existing name replaced the
    // filter's contents and did not just leave the row count at one.
    EXPECT_EQ(second.edtPayer->text(), "typed later");
    EXPECT_TRUE(second.departments->rbSelected()->isChecked());
    EXPECT_EQ(second.departments->CheckedKeysList().count(), 2);
    std::string keys;
    second.SortKeyOrderBy(keys);
    EXPECT_EQ(keys, "AMOUNT desc ");
    qortest::saveScreenshot(second, "KYSTabbedFilterFormCriteria");

    // Another context does not see it.
    qor::StringList names;
    // The context carries an apostrophe on purpose: it has to be compared as plain text and must
    // not upset the query.
    TKYSTabbedFilterForm::ListSavedFilters("TKysOther'Form", names);
    EXPECT_EQ(names.count(), 0);
    TKYSTabbedFilterForm::ListSavedFilters("", names);
    EXPECT_EQ(names.count(), 1);

    // Delete: No keeps it, Yes removes it and then says so.
    presenter.Messages.clear();
    presenter.QueueAnswer(mrNo);
    second.DeleteFilterButton()->click();
    EXPECT_EQ(Rows("select count(*) from SY_RPT_FILTERS"), "1");
    presenter.QueueAnswer(mrYes);
    second.DeleteFilterButton()->click();
    EXPECT_EQ(Rows("select count(*) from SY_RPT_FILTERS"), "0");
    // Three messages since the list was cleared: the question answered with No, the question
    // answered with Yes, and the confirmation. Removing the filter also clears the form, so the
    // payer is empty below.
    ASSERT_EQ(presenter.Messages.size(), 3u);
    EXPECT_EQ(presenter.Messages[1].Text, "Are you sure you wish to delete the selected filter \"January parks\"?");
    EXPECT_EQ(presenter.Messages[2].Text, "Filter was successfully deleted.");
    EXPECT_EQ(ComboItems(second), (std::vector<std::string>{"< New >"}));
    EXPECT_EQ(second.edtPayer->text(), "");
    EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(KysTabbedFilterTest, NamesCaseNoFilterNewBlankAndLongNames)
{
    TKysTestFilterForm form;
    form.show();
    form.edtPayer->setText("first");
    Save(form, "Parks");
    form.edtPayer->setText("second");
    Save(form, "PARKS");
    // Names that differ only in case are separate rows. Choosing "Parks" must bring back "first",
    // not the "second" saved under "PARKS".
    EXPECT_EQ(Rows("select FILTER_NAME from SY_RPT_FILTERS order by FILTER_NAME"), "PARKS|Parks");
    Choose(form, "Parks");
    EXPECT_EQ(form.edtPayer->text(), "first");

    // "no filter" in any case is never stored.
    Save(form, "No Filter");
    EXPECT_EQ(Rows("select count(*) from SY_RPT_FILTERS"), "2");

    presenter.Messages.clear();
    Save(form, "< New >");
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text,
              "You cannot save a filter with the name \"< New >.\"  Please enter a new one.");
    EXPECT_EQ(presenter.Messages[0].Type, TMsgDlgType::mtError);

    // A blank name asks for one; Escape ends the click, a typed name is stored.
    presenter.QueueDialog([](QDialog& dialog) { TQorScriptedDialogPresenter::PressEscape(dialog); });
    Save(form, "  ");
    EXPECT_EQ(Rows("select count(*) from SY_RPT_FILTERS"), "2");
    presenter.QueueDialog([](QDialog& dialog) {
        TQorScriptedDialogPresenter::TypeText(dialog, "");
        TQorScriptedDialogPresenter::ClickButton(dialog, "OK");
    });
    // The queued dialog has not run yet; it opens inside Save. Clearing here leaves just the
    // complaint about the empty name to be counted.
    presenter.Messages.clear();
    Save(form, "");
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "You have not specified a filter name, please enter one.");

    // A name longer than the column is stored cut and found again.
    const std::string longName(70, 'L');
    form.edtPayer->setText("long one");
    Save(form, longName);
    // Seventy letters are cut to sixty. The second save under the full name must apply the same
    // cut when it looks for the row, otherwise it would add another one; the count stays at three
    // with "Parks" and "PARKS".
    EXPECT_EQ(Rows("select char_length(FILTER_NAME) from SY_RPT_FILTERS where FILTER_NAME starting 'LLL'"), "60");
    form.edtPayer->setText("changed");
    Save(form, longName);
    EXPECT_EQ(Rows("select count(*) from SY_RPT_FILTERS"), "3");
    // The form still shows "changed" from typing. Resetting it first makes sure that the value
    // checked below was read from the saved filter.
    form.ResetForm();
    form.RestoreFilter(longName);
    EXPECT_EQ(form.edtPayer->text(), "changed");
    EXPECT_TRUE(errors.Messages.empty());
}

TEST_F(KysTabbedFilterTest, AFailedStoreLeavesTheFormAndTheComboAsTheyWere)
{
    // The exception has to exist before the trigger that raises it can be created. The trigger
    // then makes the database itself refuse the insert, so the failure arises as late as it can,
    // when the row is written.
    db.execute("create exception test_no_filters 'Saved filters are switched off'");
    db.execute(
        "create trigger test_rpt_filters_refuse for SY_RPT_FILTERS before insert as begin exception "
        "test_no_filters; end");
    TKysTestFilterForm form;
    form.show();
    form.edtPayer->setText("kept");
    const std::vector<std::string> before = ComboItems(form);
    Save(form, "Refused");
    // The error reaches the recording handler with the database's own text in it and is not thrown
    // into the test.
    ASSERT_EQ(errors.Messages.size(), 1u);
    EXPECT_NE(errors.Messages[0].find("Saved filters are switched off"), std::string::npos);
    EXPECT_TRUE(presenter.Messages.empty());  // no success message
    EXPECT_EQ(ComboItems(form), before);
    EXPECT_EQ(form.edtPayer->text(), "kept");
    // The refused filter must not stay among the storage's working objects, where a later save
    // could try to write it again.
    EXPECT_EQ(storage.SyRptFiltersWorking().Count(), 0);
    EXPECT_EQ(Rows("select count(*) from SY_RPT_FILTERS"), "0");
}

TEST_F(KysTabbedFilterTest, ContextIsTheFormsClassNameUnlessSet)
{
    class TPlainForm : public TKYSTabbedFilterForm {
        void CollectControlValues() override {}
        void ApplyControlValues() override {}
    } plain;
    // TPlainForm sets no context, and the name given is that of the base form rather than its own.
    // Filters saved by such forms would thus share one context, which is why TKysTestFilterForm
    // sets its own.
    EXPECT_EQ(plain.FilterContext(), "TKYSTabbedFilterForm");
    EXPECT_FALSE(TKYSTabbedFilterForm::FilterNameListed(nullptr, "x"));
    EXPECT_FALSE(TKYSTabbedFilterForm::FilterNameListed(plain.FilterComboBox(), ""));
    plain.LoadSavedFilterNames();
    // The database is empty, so the list holds just "< New >". It is found under "New" as well,
    // without the brackets and spaces.
    EXPECT_TRUE(TKYSTabbedFilterForm::FilterNameListed(plain.FilterComboBox(), "New"));
}

}  // namespace
