// The combos of reporting categories, customers and customer categories on
// real embedded databases: whole lists below their limits and type-ahead
// lists above, the quick add of a reporting category from a grid cell, the
// add of a customer category from its combo, and the status combo. Questions
// and dialogs are answered by the scripted presenter.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "CRComboCustomer.h"
#include "CRComboCustomerCategory.h"
#include "CRComboReportingCats.h"
#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryAddFrm.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRMCWToolCustomerCategoriesFrme.h"
#include "CRMTWToolReportingCatAddFrm.h"
#include "CRMTWToolReportingCatFrme.h"
#include "CRReportingCatBusinessRules.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KysComboStatus.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// Runs the code combos against a database created for each test, while the storage and the combo
// configurators are shared and outlive a test. A test fills the tables with plain SQL, lets a
// configurator set up a combo or grid column, and reads back rows, keys and style through the
// combo's engine. The configurator's row count decides between a whole list and a type-ahead list,
// and it is remembered until ForgetRecordCount is called. Answers and dialog scripts must be
// queued before the action that asks for them. The status combo at the end needs neither fixture
// nor database.
class CrCodeCombos : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCrCustomerClass(storage);
        RegisterCrCustomerCategoryClass(storage);
        RegisterCrReportingCatClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
        // A count left from an earlier test would choose the list kind for this one: after 120
        // categories, a table of 3 would still get the type-ahead list.
        for (TKysComboConfigure* c : std::initializer_list<TKysComboConfigure*>{
                 &CrReportingCatsConfigure(), &CrReportingCatsNoAddConfigure(), &CrCustomerCategoriesConfigure(),
                 &CrCustomersConfigure(true, false), &CrCustomersConfigure(false, false)})
            c->ForgetRecordCount();
    }
    void TearDown() override
    {
        // Pending changes are dropped before closing, so a test that stops halfway hands none to
        // the next one. The check covers a SetUp that failed before the storage was open.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        // The storage belongs to the whole suite, so the classes registered in SetUp are replaced
        // by the defaults again.
        storage.SetCrCustomersClass(TDefaultCrCustomer::Class);
        storage.SetCrCustomerCategoriesClass(TDefaultCrCustomerCategory::Class);
        storage.SetCrReportingCatsClass(TDefaultCrReportingCat::Class);
    }
    // `count` categories CAT000.., every third one inactive, keys from 1.
    void AddReportingCats(int count)
    {
        // The bound is inclusive and the keys start at 1. Row 3 becomes Cat003 with 'Category 3'
        // and the upper code CAT003, and is inactive because mod(3, 3) is 0.
        db.execute("execute block as declare i integer = 1; begin while (i <= " + std::to_string(count) +
                   ") do begin insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, "
                   "REPORTING_CAT_DESCR, ACTIVE_YN, REPORTING_CAT_CODE_UPPER) values (:i, 'Cat' || lpad(:i, 3, '0'), "
                   "'Category ' || :i, iif(mod(:i, 3) = 0, 'n', 'y'), 'CAT' || lpad(:i, 3, '0')); i = i + 1; end "
                   "end");
        // The rows carry explicit keys, which do not move the generator. Without this step the
        // first quick add would draw a key that is already taken.
        db.execute("set generator cr_reporting_cats_ids to " + std::to_string(count));
    }
    // `count` active customers "Customer 0001".. at "<n> Main St", keys from 1.
    void AddCustomers(int count, int from = 1)
    {
        // The upper bound is exclusive: AddCustomers(1, 748) runs while i is below 749 and so adds
        // customer 748 alone. The calls of one test must not overlap in their keys.
        db.execute("execute block as declare i integer = " + std::to_string(from) + "; begin while (i < " +
                   std::to_string(from + count) +
                   ") do begin insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, "
                   "ADDRESS1, ACTIVEYN, CR_CUSTOMER_CATEGORY_ID) values (:i, 'Customer ' || lpad(:i, 4, '0'), "
                   "'CUSTOMER ' || lpad(:i, 4, '0'), :i || ' Main St', 'y', 0); i = i + 1; end end");
    }
    static std::vector<std::string> Rows(const TIncCombo& combo)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < combo.Engine().Items().Count(); ++i) rows.push_back(combo.Engine().Items()[i]);
        return rows;
    }

    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TQorScriptedDialogPresenter presenter;
    // Declared after the presenter it refers to, so it is destroyed first and never points at a
    // presenter that is gone.
    TScopedDialogPresenter scoped{presenter};
};

TEST_F(CrCodeCombos, ReportingCategoryCombosListAllBelowOneHundredAndTypeAheadFrom)
{
    // Category 0 ("no category") comes with the database and is left out.
    AddReportingCats(3);
    // Making category 0 active shows that it is left out for its key and not for being inactive.
    // It is missing from the count as well, which stays at 3.
    db.execute("update CR_REPORTING_CATS set ACTIVE_YN = 'y' where CR_REPORTING_CAT_ID = 0");
    TIncCombo adding, picking;
    CrReportingCatsConfigure().SetUpCombo(adding);
    EXPECT_EQ(CrReportingCatsConfigure().RecordCount, 3);
    // The whole list also holds inactive categories: Cat003 is stored with 'n' and is still
    // expected here. The type-ahead list further down leaves it out.
    EXPECT_EQ(Rows(adding),
              (std::vector<std::string>{"<Add New>", "Cat001;Category 1", "Cat002;Category 2", "Cat003;Category 3"}));
    // Keys run parallel to the rows, with -1 standing for the "<Add New>" row.
    EXPECT_EQ(adding.Keys(), (std::vector<std::string>{"-1", "1", "2", "3"}));
    EXPECT_EQ(adding.Engine().Style, TComboStyle::csIncSearchEdit);
    EXPECT_NE(adding.Engine().ComboAdd(), nullptr);
    EXPECT_EQ(adding.Engine().ComboValidate()->ErrorText(),
              "The Reporting Category you entered is not valid.\r\rPlease enter or select a reporting category from "
              "the drop down list.");
    CrReportingCatsNoAddConfigure().SetUpCombo(picking);
    EXPECT_EQ(Rows(picking).size(), 3u);
    EXPECT_EQ(picking.Engine().Style, TComboStyle::csIncSearch);
    EXPECT_EQ(picking.Engine().ComboAdd(), nullptr);
    std::vector<std::string> items, keys;
    // The filter list takes codes only, without descriptions and without an "<Add New>" entry.
    CrReportingCatsConfigure().SetUpFilterList(items, keys);
    EXPECT_EQ(items, (std::vector<std::string>{"Cat001", "Cat002", "Cat003"}));

    // From 100 categories: "<Add New>" and the active matches of three letters.
    db.execute("delete from CR_REPORTING_CATS");
    // The table was emptied first because this call numbers from 1 again and would collide with
    // the three earlier rows.
    AddReportingCats(120);
    // The configurator still remembers 3 rows. Only a fresh count sees the 120 and switches to the
    // type-ahead list.
    CrReportingCatsConfigure().ForgetRecordCount();
    CrReportingCatsConfigure().SetUpCombo(adding);
    ASSERT_NE(adding.Engine().ComboList(), nullptr);
    // Four letters are passed but three are used. A search for "cat1" would start at Cat100, while
    // the expected rows begin with Cat001.
    adding.Engine().ComboList()->LoadRows(adding.Engine(), adding.Items(), "cat1");
    const std::vector<std::string> rows = Rows(adding);
    // Every third row is inactive, so 120 less 40 leaves 80, and the add row makes 81.
    ASSERT_EQ(rows.size(), 81u);  // 80 active of 120, then "<Add New>"
    EXPECT_EQ(rows.front(), "<Add New>;;;");
    EXPECT_EQ(rows[1], "Cat001");
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "Cat003"), 0);
    EXPECT_EQ(adding.Engine().ComboList()->TextOfKey(7), "Cat007");
}

TEST_F(CrCodeCombos, GridCellQuickAddAsksRunsTheDialogAndClearsTheCellOtherwise)
{
    AddReportingCats(2);
    TQorGridView view;
    view.AddColumn("Code", "Code", TQorGridEditorKind::Combo, 120);
    CrReportingCatsConfigure().SetUpGridColumn(view, 0);
    TKysGridComboColumn* column = TKysGridComboColumn::Of(view, 0);
    // The grid column offers the two stored codes without an "<Add New>" row; a new code comes
    // from typed text instead. Each item carries its description in its object.
    ASSERT_EQ(column->ItemCount(), 2);
    EXPECT_EQ((*column->Items())[0].Object->Value(), "Category 1");
    EXPECT_EQ(column->DropDownWidth, 350);
    EXPECT_EQ(column->DropDownListStyle, TKysDropDownListStyle::lsEditList);

    QStandardItemModel cells(1, 1);
    const QModelIndex cell = cells.index(0, 0);
    // Plays one cell edit: it opens the column's editor, types the text and commits it. The
    // question, the dialog and the insert all run inside setModelData, so their answers must be
    // queued before the call.
    auto type = [&](const QString& text) {
        std::unique_ptr<QWidget> editor(
            column->createEditor(view.TableView()->viewport(), QStyleOptionViewItem(), cell));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        // An ASSERT returns without a value and cannot be used in a lambda that returns a string,
        // hence the expectation followed by an explicit return.
        EXPECT_NE(combo, nullptr);
        if (!combo) return QString();
        combo->setEditText(text);
        // A known value is put in the cell first, so an empty result proves that the column
        // cleared it and did not just leave it alone.
        cells.setData(cell, QVariant(QByteArray("before")));
        column->setModelData(combo, &cells, cell);
        return QString::fromLatin1(cells.data(cell).toByteArray());
    };
    // Collects the errors shown during the edits. The list is not emptied between the steps, so
    // the counts checked below are running totals.
    qor::TScopedRecordingExceptionHandler errors;

    presenter.QueueAnswer(mrNo);
    EXPECT_EQ(type("ABC"), "");
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "Add new reporting category \"ABC\" ?");

    presenter.QueueAnswer(mrYes);
    // Yes to the question but a cancelled dialog must end like No: an empty cell and no new row.
    // Category 0 is kept out of the count by the key condition.
    presenter.QueueDialog([](QDialog& d) { d.reject(); });
    EXPECT_EQ(type("ABC"), "");
    EXPECT_EQ(db.value("select count(*) from CR_REPORTING_CATS where CR_REPORTING_CAT_ID > 0"), "2");

    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& d) {
        // The cast to a reference throws if some other dialog was opened, so the script cannot go
        // on with the wrong form.
        auto& form = dynamic_cast<TCRMTWToolReportingCatAddForm&>(d);
        EXPECT_EQ(form.windowTitle(), "New Reporting Category");
        EXPECT_EQ(form.Frame()->edtReportingcatcode()->text(), "ABC");
        EXPECT_TRUE(form.Frame()->ckbActiveYnBool()->isChecked());
        // OK with a blank description stays open and names the problem.
        form.findChild<QPushButton*>("btnOK")->click();
        // The refused OK must not set the result. The script then corrects the description and
        // presses OK again in the same dialog.
        EXPECT_TRUE(d.result() != mrOk);
        form.Frame()->edtReportingcatdescr()->setText("Grants and awards");
        (void)qortest::saveScreenshot(form, "CRMTWToolReportingCatAddForm");
        form.findChild<QPushButton*>("btnOK")->click();
    });
    EXPECT_EQ(type("ABC"), "ABC");
    // The row is read back with SQL although the test applies no updates itself, so the quick add
    // has to store it on its own.
    EXPECT_EQ(db.value("select REPORTING_CAT_DESCR || '|' || ACTIVE_YN || '|' || REPORTING_CAT_CODE_UPPER from "
                       "CR_REPORTING_CATS where REPORTING_CAT_CODE = 'ABC'"),
              "Grants and awards|y|ABC");
    // The new code joins the column's items without another SetUpGridColumn.
    ASSERT_EQ(column->ItemCount(), 3);
    EXPECT_EQ((*column->Items())[2].Text, "ABC");
    ASSERT_EQ(errors.Messages.size(), 1u);
    EXPECT_NE(errors.Messages[0].find("Description may not be left blank."), std::string::npos);

    // A failing insert (the key the generator hands out is taken) leaves no
    // row, shows the error and clears the cell.
    const std::string next = std::to_string(std::stoi(db.value("select gen_id(cr_reporting_cats_ids, 0) from "
                                                               "rdb$database")) +
                                            1);
    // A gen_id step of 0 reads the generator without moving it, so the value plus 1 is the key the
    // next add will draw. Occupying it makes that insert fail on the primary key.
    db.execute("insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE) values (" + next + ", 'Z')");
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TCRMTWToolReportingCatAddForm&>(d);
        form.Frame()->edtReportingcatdescr()->setText("Fails");
        form.findChild<QPushButton*>("btnOK")->click();
    });
    EXPECT_EQ(type("DEF"), "");
    EXPECT_EQ(db.value("select count(*) from CR_REPORTING_CATS where REPORTING_CAT_CODE = 'DEF'"), "0");
    // One error came from the blank description earlier and one from this failed insert. The item
    // count stays at 3, since neither DEF nor the row 'Z' inserted by SQL enters the column.
    EXPECT_EQ(errors.Messages.size(), 2u);
    EXPECT_EQ(column->ItemCount(), 3);

    // The column of the configurator that may not add takes only listed codes.
    CrReportingCatsNoAddConfigure().SetUpGridColumn(view, 0);
    // The same column is set up a second time, so the settings of the adding configurator must be
    // replaced, including its handler for unlisted text.
    EXPECT_EQ(column->DropDownListStyle, TKysDropDownListStyle::lsEditFixedList);
    EXPECT_FALSE(column->OnNewLookupDisplayText);
}

TEST_F(CrCodeCombos, CustomerCombosHoldSevenHundredFortyNineAndTypeAheadFromSevenHundredFifty)
{
    AddCustomers(747);
    db.execute(
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (5000, 'Gone', 'GONE', 'n', 0)");
    // Shares its name with customer 1 but has another address, which separates the list by name
    // from the list by address.
    db.execute(
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (5001, 'Customer 0001', 'CUSTOMER 0001', 'PO Box 9', 'y', 0)");
    TCrComboConfigureCustomers& names = CrCustomersConfigure(true, false);
    TCrComboConfigureCustomers& addresses = CrCustomersConfigure(false, false);
    TIncCombo byName, byAddress, editable;
    names.SetUpCombo(byName);
    // The count takes in inactive customers: 747 plus 'Gone' plus the second "Customer 0001" gives
    // 749, the largest number that still loads whole.
    EXPECT_EQ(names.RecordCount, 749);
    EXPECT_EQ(byName.Engine().ComboList(), nullptr);
    const std::vector<std::string> nameRows = Rows(byName);
    ASSERT_EQ(nameRows.size(), 747u);  // active ones, each name once
    EXPECT_EQ(nameRows.front(), "Customer 0001");
    EXPECT_EQ(byName.Engine().Style, TComboStyle::csIncSearch);
    EXPECT_EQ(byName.Engine().DropDownOptions.Width, 275);
    addresses.SetUpCombo(byAddress);
    const std::vector<std::string> addressRows = Rows(byAddress);
    // With the address in the row the two customers named "Customer 0001" stay apart, so all 748
    // active ones are listed.
    ASSERT_EQ(addressRows.size(), 748u);
    EXPECT_NE(std::find(addressRows.begin(), addressRows.end(), "Customer 0001;PO Box 9"), addressRows.end());
    EXPECT_NE(std::find(addressRows.begin(), addressRows.end(), "Customer 0001;1 Main St"), addressRows.end());
    EXPECT_EQ(byAddress.Engine().DropDownOptions.TitleText, "Name;Address");
    // SetUp does not reset this third configurator, so the test does it before use.
    CrCustomersConfigure(true, true).ForgetRecordCount();
    CrCustomersConfigure(true, true).SetUpCombo(editable);
    EXPECT_EQ(editable.Engine().Style, TComboStyle::csIncSearchEdit);
    EXPECT_TRUE(editable.Engine().OnNewItem);

    AddCustomers(1, 748);
    names.ForgetRecordCount();
    // Setting up the same combo again must turn its whole list into a type-ahead list; the engine
    // had no ComboList before.
    names.SetUpCombo(byName);
    EXPECT_EQ(names.RecordCount, 750);
    TQorComboList* list = byName.Engine().ComboList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(byName.Engine().DropDownOptions.Sorted);
    list->LoadRows(byName.Engine(), byName.Items(), "cus");
    // The 100 rows read are "Customer 0001" twice and 0002 to 0099 once each. Joining the equal
    // names leaves 99, and the keys shrink with the rows.
    EXPECT_EQ(Rows(byName).size(), 99u);  // 100 read, "Customer 0001" twice
    EXPECT_EQ(byName.Keys().size(), 99u);
    list->LoadRows(byName.Engine(), byName.Items(), "customer 07");
    EXPECT_EQ(Rows(byName).front(), "Customer 0001");  // three letters only: "CUS%"
    list->LoadRows(byName.Engine(), byName.Items(), "gon");
    EXPECT_TRUE(Rows(byName).empty());  // inactive
    // The previous search left the combo without rows, so this text cannot come from the loaded
    // list. An unknown key gives an empty text and no error.
    EXPECT_EQ(list->TextOfKey(5001), "Customer 0001");
    EXPECT_EQ(list->TextOfKey(99999), "");
    addresses.ForgetRecordCount();
    addresses.SetUpCombo(byAddress);
    // An empty text matches all active customers and is still cut off at 100 rows. None are joined
    // here because the addresses differ.
    byAddress.Engine().ComboList()->LoadRows(byAddress.Engine(), byAddress.Items(), "");
    EXPECT_EQ(Rows(byAddress).size(), 100u);
}

TEST_F(CrCodeCombos, CategoryComboAddsTypedTextAtOnceAndAsksForAddNewInTheDialog)
{
    TIncCombo combo;
    CrCustomerCategoriesConfigure().SetUpCombo(combo);
    EXPECT_EQ(Rows(combo), std::vector<std::string>{"<Add New>"});
    TQorComboAdd* add = combo.Engine().ComboAdd();
    ASSERT_NE(add, nullptr);

    // A typed text: asked with the text, added without the dialog.
    presenter.QueueAnswer(mrYes);
    int key = 0;
    // The new key comes back through the last argument, and the combo then shows and selects the
    // added record.
    EXPECT_TRUE(add->CreateRecord(combo.Engine(), "Vendors", key));
    EXPECT_GT(key, 0);
    EXPECT_EQ(presenter.Messages.back().Text, "Add new category \"Vendors\" ?");
    EXPECT_TRUE(presenter.Dialogs.empty());
    EXPECT_EQ(combo.Engine().Text(), "Vendors");
    EXPECT_EQ(combo.Engine().SelectedKey(), std::to_string(key));

    // "<Add New>": asked without a text, the dialog takes it.
    presenter.QueueAnswer(mrYes);
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TCRCustomerCategoryAddForm&>(d);
        EXPECT_EQ(form.windowTitle(), "New Customer Category");
        EXPECT_TRUE(form.Frame()->ckbActiveynBool()->isChecked());
        form.Frame()->edtCustomerCategory()->setText("Donors");
        (void)qortest::saveScreenshot(form, "CRCustomerCategoryAddForm");
        form.findChild<QPushButton*>("btnOK")->click();
    });
    // The text "<Add New>" is what leads to the dialog. Only this call opens one, so the total of
    // dialogs stays at 1.
    EXPECT_TRUE(add->CreateRecord(combo.Engine(), "<Add New>", key));
    EXPECT_EQ(presenter.Messages.back().Text, "Add new category");
    EXPECT_EQ(presenter.Dialogs.size(), 1u);
    EXPECT_EQ(combo.Engine().Text(), "Donors");

    // No: nothing; an existing text: the add's error, the combo's rows unchanged.
    presenter.QueueAnswer(mrNo);
    EXPECT_FALSE(add->CreateRecord(combo.Engine(), "Others", key));
    const std::vector<std::string> before = Rows(combo);
    presenter.QueueAnswer(mrYes);
    try {
        // The duplicate check ignores case, as "vendors" collides with "Vendors". It comes after
        // the Yes, and its error reaches the caller as an exception with the text as typed.
        add->CreateRecord(combo.Engine(), "vendors", key);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Customer Category vendors already exists.");
    }
    EXPECT_EQ(Rows(combo), before);

    // The validator knows loaded categories by their exact text.
    TQorComboValidate* validate = combo.Engine().ComboValidate();
    ASSERT_NE(validate, nullptr);
    EXPECT_TRUE(validate->IsValueCached(combo.Engine(), "Donors"));
    EXPECT_FALSE(validate->IsValueCached(combo.Engine(), "donors"));
    EXPECT_EQ(validate->ErrorText(),
              "The Customer Category you entered is not valid.\r\rPlease enter or select a customer category from the "
              "drop down list.");
    // Unlike the cached check, this one ignores case. It also finds the category before the
    // updates are applied.
    EXPECT_TRUE(add->ExistsInDatabase(combo.Engine(), "DONORS"));

    // Saved with the next apply; the combos list the active ones.
    storage.ApplyUpdates();
    // A combo set up after the apply lists the names alphabetically, although Vendors was added
    // first, and has no add row.
    TIncCombo picking;
    CrCustomerCategoriesNoAddConfigure().SetUpCombo(picking);
    EXPECT_EQ(Rows(picking), (std::vector<std::string>{"Donors", "Vendors"}));
    EXPECT_EQ(picking.Engine().ComboAdd(), nullptr);
}

TEST(CrStatusCombo, ActiveInactiveAllWithTheFirstChosen)
{
    TIncCombo combo;
    KysStatusConfigure().SetUpCombo(combo);
    std::vector<std::string> rows;
    for (int i = 0; i < combo.Items().Count(); ++i) rows.push_back(combo.Items()[i]);
    EXPECT_EQ(rows, (std::vector<std::string>{"Active", "Inactive", "All"}));
    // The texts serve as their own keys, so the selected key is the word itself.
    EXPECT_EQ(combo.Keys(), rows);
    EXPECT_EQ(combo.Engine().Text(), "Active");
    EXPECT_FALSE(combo.Engine().CanBeBlank);
}

}  // namespace
