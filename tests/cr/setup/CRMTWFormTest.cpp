// The transaction-code window on a real embedded database, driven through
// its widgets and actions: the list and its quick search (status All), New
// with and without a default department, a saved code outside the filter
// still listed, the grid's guards (no department, a second line of a None
// code), the Amt/Pct format, paging back and forth, and what closing does
// after a save or a delete. A picture with realistic codes goes to the
// build's screens folder.
#include "CRMTWFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <functional>
#include <vector>

#include "CRComboCodeTables.h"
#include "CRCopyTransactionCode.h"
#include "CRDepartmentBusinessRules.h"
#include "CRListRows.h"
#include "CRMTWDetailFrme.h"
#include "CRMTWSearchCriteria.h"
#include "CRMainWindowContext.h"
#include "CROptionBusinessRules.h"
#include "CRSummaryCodes.h"
#include "CRTransactionCodes.h"
#include "CRUserDefaults.h"
#include "CrCodesTestDb.h"
#include "CrMainWindowStandIn.h"
#include "CrTranCodeSeed.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KysComboAccounts.h"
#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"
#include "QorText.h"
#include "TestSupport.h"

namespace {

using crtest::SeedTranCode;

class CrMtwWindow : public crtest::CrCodesDbTest {
protected:
    static void SetUpTestSuite() { RegisterCrTranCodeWindows(); }
    static void TearDownTestSuite() { UnregisterCrTranCodeWindows(); }
    void SetUp() override
    {
        RegisterCrListRowClasses(storage);
        RegisterCrDepartmentClass(storage);
        CrCodesDbTest::SetUp();
        AddSummaryCode(2, "SEWER", "GEN", "100-000-10100.000", "200-000-40100.000");
        // The combos list active departments only.
        Exec("update CR_DEPARTMENTS set ACTIVE_YN = 'y'");
        Exec("alter sequence cr_transaction_codes_ids restart with 500");
        Exec("alter sequence cr_transaction_code_dtls_ids restart with 50000");
        SeedTranCode(db, 10, 5, "Dog", "Dog license", 1, {{1, "15", "Dog license fee"}});
        SeedTranCode(db, 11, 5, "Bldg", "Building permit", 2, {{1, "60", "Permit fee"}, {2, "40", "Sewer connection"}});
        SeedTranCode(db, 12, 5, "Copies", "Photocopies", 3, {{1, "0", "Copies"}});
        SeedTranCode(db, 13, 5, "Old", "Retired fee", 3, {{1, "0", "Old"}}, false);
        SeedTranCode(db, 20, 6, "Tax", "Property tax", 3, {{1, "0", "Tax"}});
        SeedTranCode(db, 21, 6, "Lien", "Tax lien", 3, {{1, "0", "Lien"}}, false);
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        SetCRMainWindowContext(&mainWindow);
        CrPlainTranCodeCacheDropHook() = [this] { ++cacheDrops; };
        CrRefreshOpenReceiptsHook() = [this] { ++refreshes; };
        CrShowAdvancedGLHook() = [] { return true; };
    }
    void TearDown() override
    {
        delete form.data();
        CrShowAdvancedGLHook() = nullptr;
        CrRefreshOpenReceiptsHook() = nullptr;
        CrPlainTranCodeCacheDropHook() = nullptr;
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        CrCodesDbTest::TearDown();
    }
    void open()
    {
        form = new TCRMTWForm();
        form->resize(900, 640);
        form->show();
        QApplication::processEvents();
    }
    QStringList column(int c) const
    {
        QStringList texts;
        QTreeWidget* list = form->ListView();
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
        return texts;
    }
    void run(void (TCRMTWForm::*action)())
    {
        qor::CallGuarded([&] { ((*form).*action)(); });
    }
    TCRTransactionCode& shownCode() { return form->Rules()->TransactionCode(); }
    // A summary line as the grid's cells would write it.
    void addLine(const char* summary, const char* amount)
    {
        auto* line = static_cast<TCRTransactionCodeDetail*>(shownCode().CRTransactionCodeDetails().AddModel());
        line->SetSummaryCode(summary);
        line->SetCrReportingCatId(1);
        line->SetAmtPct(qor::Money::parse(amount));
    }

    crtest::TCrMainWindowStandIn mainWindow;
    QPointer<TCRMTWForm> form;
    int cacheDrops = 0;
    int refreshes = 0;
};

TEST_F(CrMtwWindow, ListsTheActiveCodesOfTheUsersDepartmentAndTheQuickSearchWithStatusAll)
{
    open();
    EXPECT_EQ(form->windowTitle(), "Manage Transaction Codes");
    EXPECT_EQ(column(1), (QStringList{"Bldg", "Copies", "Dog"}));
    EXPECT_EQ(column(0), (QStringList{"Clerk", "Clerk", "Clerk"}));
    EXPECT_EQ(column(3), (QStringList{"Percent", "None", "Flat"}));
    EXPECT_EQ(column(4), (QStringList{"Active", "Active", "Active"}));

    TCRMTWQuickSearchForm search;
    search.SetRelatedForm(form);
    EXPECT_EQ(search.cbDepartmentName()->Text(), "Clerk");
    EXPECT_FALSE(search.btnAdvanced->isVisibleTo(&search));
    search.cbDepartmentName()->AssignText("Treasurer");
    search.cbStatus()->SelectItem(2);
    search.CheckAndSearch();
    EXPECT_EQ(column(1), (QStringList{"Lien", "Tax"}));
    EXPECT_EQ(column(4), (QStringList{"Inactive", "Active"}));
    search.cbStatus()->SelectItem(1);
    search.cbDepartmentName()->AssignText("");
    search.cbTransactionCode()->AssignText("o");
    search.CheckAndSearch();
    EXPECT_EQ(column(1), (QStringList{"Old"}));

    // The detail of a code shows its lines.
    search.cbStatus()->SelectItem(2);
    search.cbTransactionCode()->AssignText("");
    search.CheckAndSearch();
    const int bldg = column(1).indexOf("Bldg");
    ASSERT_GE(bldg, 0);
    form->SelectListRow(bldg);
    form->ListView()->setCurrentItem(form->ListView()->topLevelItem(bldg));
    QTest::keyClick(form->ListView(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(form->Frame().edtTranscode()->text(), "Bldg");
    EXPECT_TRUE(form->Frame().rbCalcTypePercent()->isChecked());
    EXPECT_TRUE(form->Frame().PercentFormat());
    ASSERT_NE(form->Frame().cxgCRTransactionCodeDetails()->DataSource(), nullptr);
    EXPECT_EQ(form->Frame().cxgCRTransactionCodeDetails()->DataSource()->RecordCount(), 2);
    qortest::saveScreenshot(*form, "cr_transaction_codes_window");
}

TEST_F(CrMtwWindow, ANewCodeSavedOutsideTheFilterIsStillListed)
{
    open();
    form->actNewExecute();
    EXPECT_EQ(mainWindow.Mode, 2);
    EXPECT_EQ(form->Rules()->WindowMode(), 2);
    EXPECT_EQ(shownCode().CrDeptId(), 5) << "the user's default department";
    EXPECT_EQ(form->Frame().cbCrdeptid()->Text(), "Clerk");
    EXPECT_TRUE(form->Frame().HasDepartment());
    // An inactive code of another department: outside the list's filter.
    form->Frame().cbCrdeptid()->SelectByKey("6");
    form->Frame().edtTranscode()->setText("Park");
    form->Frame().edtTransdescr()->setText("Park shelter rental");
    QTest::mouseClick(form->Frame().rbCalcTypeFlat(), Qt::LeftButton, {}, QPoint(8, 8));
    form->Frame().ckbActiveYnBool()->setChecked(false);
    addLine("WATER", "25");
    run(&TCRMTWForm::actSaveExecute);
    EXPECT_EQ(Value("select TRANS_CODE_UPPER || ':' || CR_DEPT_ID || ':' || ACTIVE_YN || ':' || CR_CALC_TYPE_ID "
                    "from CR_TRANSACTION_CODES where TRANS_CODE = 'Park'"),
              "PARK:6:n:1");
    EXPECT_EQ(mainWindow.Mode, 0);
    EXPECT_TRUE(column(1).contains("Park")) << column(1).join(",").toStdString();
    EXPECT_TRUE(form->CodesChanged());
    EXPECT_TRUE(form->CacheStale());
    EXPECT_EQ(form->Criteria().KeyList().size(), 1u);

    // Without a default department the department combo waits for one.
    CrDefaultDepartmentKeyHook() = [] { return 0; };
    form->actNewExecute();
    EXPECT_FALSE(form->Frame().HasDepartment());
    run(&TCRMTWForm::actCancelExecute);
    EXPECT_EQ(mainWindow.Mode, 0);
}

TEST_F(CrMtwWindow, TheGridRefusesLinesBeforeADepartmentAndASecondLineOfANoneCode)
{
    open();
    CrDefaultDepartmentKeyHook() = [] { return 0; };
    form->actNewExecute();
    TQorGridView* grid = form->Frame().cxgCRTransactionCodeDetails();
    presenter.Messages.clear();
    bool handled = false;
    form->Frame().NavigatorButtonClick(7, handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, kCrMtwNeedDepartment);
    EXPECT_EQ(grid->DataSource() ? grid->DataSource()->RecordCount() : 0, 0);

    shownCode().SetCrDeptId(5);
    form->Frame().cbCrdeptid()->AssignText("Clerk");
    addLine("WATER", "5");
    grid->DataSource()->ReloadCollection();
    ASSERT_TRUE(shownCode().CalcTypeNone());
    // The navigator's add says why; the grid's own insert is refused silently.
    handled = false;
    EXPECT_THROW(form->Frame().NavigatorButtonClick(7, handled), qor::Exception);
    presenter.Messages.clear();
    handled = false;
    form->Frame().NavigatorButtonClick(6, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(presenter.Messages.empty());
    // A Flat code may take another line once the first is complete.
    shownCode().SetCalcTypeFlat(true);
    handled = true;
    form->Frame().NavigatorButtonClick(7, handled);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(form->Frame().RowIsBlank(0));
    run(&TCRMTWForm::actCancelExecute);
}

TEST_F(CrMtwWindow, EditingACodeAnOpenReceiptUsesLocksDepartmentAndType)
{
    SetOptions("d", false);
    Exec("insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_DEPT_ID, CR_RECEIPT_STATUS_CODE_ID) values (1, 5, 3)");
    Exec(
        "insert into CR_RECEIPT_DETAILS (CR_RECEIPT_DETAIL_ID, CR_RECEIPT_ID, CR_TRANSACTION_CODE_ID) values (1, 1, "
        "10)");
    open();
    form->SelectListRow(column(1).indexOf("Dog"));
    form->ShowCurrent();
    presenter.Messages.clear();
    form->actEditExecute();
    EXPECT_EQ(mainWindow.Mode, 1);
    EXPECT_EQ(form->Rules()->WindowMode(), 1);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_NE(presenter.Messages[0].Text.find("may not be modified"), std::string::npos);
    EXPECT_TRUE(shownCode().IsPropertyLocked("CrDeptID"));
    EXPECT_TRUE(shownCode().IsPropertyLocked("CalcTypePercent"));
    EXPECT_FALSE(shownCode().IsPropertyLocked("TransDescr"));
    run(&TCRMTWForm::actCancelExecute);
    EXPECT_EQ(mainWindow.Mode, 0);

    // A code no open receipt uses stays editable.
    form->SelectListRow(column(1).indexOf("Copies"));
    form->ShowCurrent();
    presenter.Messages.clear();
    form->actEditExecute();
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_FALSE(shownCode().IsPropertyLocked("CrDeptID"));
    run(&TCRMTWForm::actCancelExecute);
}

TEST_F(CrMtwWindow, ANewDepartmentReachesTheDepartmentCombosWhenItsTableChanges)
{
    struct : IQorTableObserver {
        std::string EventName() const override { return "cr_departments"; }
    } departments;
    open();
    TCRMTWQuickSearchForm search;
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (7, 'Parks', 'PARKS', "
        "'y')");
    CrDepartmentsConfigure().ForgetRecordCount();
    for (IQorComboReloadListener* listener : std::initializer_list<IQorComboReloadListener*>{&form->Frame(), &search})
        listener->ComboSourceChanged(departments);
    form->Frame().cbCrdeptid()->SelectByKey("7");
    EXPECT_EQ(form->Frame().cbCrdeptid()->Text(), "Parks");
    search.cbDepartmentName()->SelectByKey("7");
    EXPECT_EQ(search.cbDepartmentName()->Text(), "Parks");
}

// Whole cents show two decimals; a rate or a percent holding more shows
// the four it holds.
TEST_F(CrMtwWindow, AmountsShowAsCurrencyOrAsPercent)
{
    const struct {
        const char* value;
        bool percent;
        const char* text;
    } cases[] = {{"1234.5", false, "$1,234.50"},
                 {"-12", false, "($12.00)"},
                 {"33.3333", true, "33.3333"},
                 {"-0.5", true, "(0.50)"},
                 {"0", false, "$0.00"},
                 {"1234567.891", true, "1234567.8910"},
                 {"1234.5678", false, "$1,234.5678"},
                 {"-0.0125", false, "($0.0125)"}};
    for (const auto& c : cases) EXPECT_EQ(CrMtwAmountText(qor::Money::parse(c.value), c.percent), c.text) << c.value;
}

TEST_F(CrMtwWindow, PagesForwardAndBack)
{
    for (int i = 0; i < 130; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "P%03d", i);
        SeedTranCode(db, 100 + i, 5, code, std::string("Permit ") + code, 3, {});
    }
    open();
    EXPECT_EQ(form->ListView()->topLevelItemCount(), 60);
    qortest::saveScreenshot(*form, "cr_transaction_codes_list");
    EXPECT_EQ(column(1).first(), "Bldg");
    form->actNextPageExecute();
    const QString secondFirst = column(1).first();
    EXPECT_EQ(secondFirst, "P057");
    form->actNextPageExecute();
    EXPECT_TRUE(form->AtLastPage());
    EXPECT_EQ(column(1).last(), "P129");
    form->actPriorPageExecute();
    EXPECT_EQ(column(1).first(), secondFirst);
    form->actFirstPageExecute();
    EXPECT_EQ(column(1).first(), "Bldg");
}

// Go To lands on the code typed, else on the first code after it, also past
// the page shown: PARK beside PARKING, after 130 other codes.
TEST_F(CrMtwWindow, GoToPastThePageLandsOnTheCodeTyped)
{
    for (int i = 0; i < 130; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "P%03d", i);
        SeedTranCode(db, 100 + i, 5, code, std::string("Permit ") + code, 3, {});
    }
    SeedTranCode(db, 300, 5, "Park", "Park pavilion", 3, {});
    SeedTranCode(db, 301, 5, "Parking", "Parking permit", 3, {});
    SeedTranCode(db, 302, 5, "Parks", "Parks program", 3, {});
    open();
    for (const auto& [value, lands] : std::vector<std::pair<const char*, const char*>>{
             {"PARK", "Park"}, {"PARKI", "Parking"}, {"PARKINGS", "Parks"}, {"PARKZ", "Parks"}}) {
        SCOPED_TRACE(value);
        form->actFirstPageExecute();
        ASSERT_EQ(column(1).first(), "Bldg");
        form->GoToValue(QString(value), true);
        ASSERT_NE(form->ListView()->currentItem(), nullptr);
        EXPECT_EQ(form->ListView()->currentItem()->text(1).toStdString(), lands);
        EXPECT_EQ(shownCode().TransCode(), lands);
    }
}

// Whether the window still held the rules of a code when the storage freed
// the code: rules let go afterwards touch the freed code.
class CodeFreedWatch : public IModelsObserver {
public:
    CodeFreedWatch(TCRMTWForm& form, TCustomModels& rows) : form_(form), rows_(&rows) { rows.AddObserver(*this); }
    ~CodeFreedWatch() override
    {
        if (rows_) rows_->RemoveObserver(*this);
    }
    void CollectionDestroyed(TCustomModels& /*sender*/) override
    {
        rows_ = nullptr;
        freed = true;
        rulesHeld = !form_.ListService()->HasNoRules();
    }
    bool freed = false;
    bool rulesHeld = false;

private:
    TCRMTWForm& form_;
    TCustomModels* rows_;
};

// A code shown in the detail, then the storage frees every model read: by
// the window's own Cancel, or by another window's save before a click on
// the list. The rules over the code go before the code does.
TEST_F(CrMtwWindow, TheRulesOfTheCodeShownGoBeforeTheStorageFreesTheCode)
{
    struct Road {
        const char* name;
        std::function<void()> freeModels;
    };
    const std::vector<Road> roads{
        {"an edit cancelled",
         [this] {
             form->actEditExecute();
             run(&TCRMTWForm::actCancelExecute);
         }},
        {"another window's save, then a click on the list",
         [this] {
             qor::CallGuarded([] { KYDao::SuiteStorage().ApplyUpdates(); });
             QTreeWidget* list = form->ListView();
             QTreeWidgetItem* copies = list->topLevelItem(column(1).indexOf("Copies"));
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(copies).center());
             QApplication::processEvents();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        open();
        form->SelectListRow(column(1).indexOf("Dog"));
        form->ShowCurrent();
        ASSERT_EQ(shownCode().TransCode(), "Dog");
        ASSERT_NE(shownCode().Collection(), nullptr);
        CodeFreedWatch watch(*form, *shownCode().Collection());
        presenter.Messages.clear();
        road.freeModels();
        EXPECT_TRUE(watch.freed);
        EXPECT_FALSE(watch.rulesHeld);
        EXPECT_EQ(presenter.Messages.size(), 0u);
        EXPECT_EQ(mainWindow.Mode, 0);
        delete form.data();
    }
}

TEST_F(CrMtwWindow, ClosingAfterASaveOffersTheRefreshAfterADeleteOnlyDropsTheCache)
{
    open();
    const int dog = column(1).indexOf("Dog");
    form->SelectListRow(dog);
    form->ShowCurrent();
    presenter.QueueAnswer(mrYes);
    run(&TCRMTWForm::actDeleteExecute);
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where TRANS_CODE = 'Dog'"), "0");
    EXPECT_TRUE(form->CacheStale());
    EXPECT_FALSE(form->CodesChanged());
    delete form.data();
    EXPECT_EQ(cacheDrops, 1);
    EXPECT_EQ(refreshes, 0);

    // After a save, closing runs the refresh when the user may and the
    // ledger is posted per deposit, never when posted per receipt.
    SetOptions("d", false);
    EXPECT_TRUE(CrMtwWindowClosing(true, true, true));
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(CrMtwWindowClosing(true, true, false));
    SetOptions("r", false);
    EXPECT_FALSE(CrMtwWindowClosing(true, true, true));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(cacheDrops, 4);
}

}  // namespace

namespace {

// The window as a new user meets it: the default settings (no advanced
// ledger entries, so no debit column), the keyboard in the grid, the
// navigator's visible buttons.
class CrMtwNewUser : public CrMtwWindow {
protected:
    void SetUp() override
    {
        CrMtwWindow::SetUp();
        CrShowAdvancedGLHook() = [] { return false; };
    }
    void openActive()
    {
        open();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    TQorGridView* grid() const { return form->Frame().cxgCRTransactionCodeDetails(); }
    QAbstractItemModel* lines() const { return grid()->TableView()->model(); }
    QString cell(int row, int column) const { return lines()->index(row, column).data().toString(); }
    // New, a code and its description typed, a calculation type (or the
    // G/L summary box) clicked, then Tab on into the grid.
    void newCode(const char* code, const char* description, QAbstractButton* type, const char* department = nullptr)
    {
        QTest::mouseClick(form->btnNew, Qt::LeftButton);
        if (department) form->Frame().cbCrdeptid()->SelectByKey(department);
        QTest::keyClicks(form->Frame().edtTranscode(), code);
        QTest::keyClicks(form->Frame().edtTransdescr(), description);
        QTest::mouseClick(type, Qt::LeftButton, {}, QPoint(8, 8));
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Tab);
    }
    // The code's row of the list opened, as a double click or Return opens it.
    void openCode(const char* code)
    {
        if (form->Rollout().Collapsed()) form->Rollout().Expand();
        const int row = column(1).indexOf(code);
        ASSERT_GE(row, 0) << code;
        form->SelectListRow(row);
        form->ListView()->setCurrentItem(form->ListView()->topLevelItem(row));
        QTest::keyClick(form->ListView(), Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(form->Frame().edtTranscode()->text(), code);
    }
    // Types the texts into the row's cells, Tab after each; the columns the
    // focus went to, in order.
    std::vector<int> typeRow(const std::vector<const char*>& texts)
    {
        std::vector<int> visited{grid()->FocusedColumn()};
        for (const char* text : texts) {
            if (*text) QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
            visited.push_back(grid()->TableView()->hasFocus() || grid()->isAncestorOf(QApplication::focusWidget())
                                  ? grid()->FocusedColumn()
                                  : -1);
        }
        return visited;
    }
    // The "+" or "-" the user sees under the grid.
    void clickNavigator(const char* glyph)
    {
        std::vector<QAbstractButton*> shown;
        for (int i = 0; i < 13; ++i)
            if (QAbstractButton* b = grid()->NavigatorButton(i); b && b->isVisible() && b->text() == glyph)
                shown.push_back(b);
        ASSERT_EQ(shown.size(), 1u) << "one " << glyph << " button";
        QTest::mouseClick(shown.front(), Qt::LeftButton);
        QApplication::processEvents();
    }
    void save()
    {
        QTest::mouseClick(form->btnSave, Qt::LeftButton);
        QApplication::processEvents();
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& m : presenter.Messages) texts.push_back(qor::Trimmed(m.Text));
        presenter.Messages.clear();
        return texts;
    }
};

TEST_F(CrMtwNewUser, ALineTakesTheSummaryCodesAccountsAndTabWalksTheRow)
{
    openActive();
    newCode("Park", "Park shelter rental", form->Frame().rbCalcTypeFlat());
    EXPECT_TRUE(grid()->Column(mtwColDebit)->Visible == false) << "no debit column by default";
    // Summary code, description (taken from the summary code), reporting
    // category, credit and amount: Tab goes from each cell to the next.
    const std::vector<int> visited = typeRow({"WATER", "", "", "", "25"});
    EXPECT_EQ(std::vector<int>(visited.begin(), visited.end() - 1),
              (std::vector<int>{mtwColSummaryCode, mtwColDescr, mtwColReportingCat, mtwColCredit, mtwColAmtPct}));
    EXPECT_EQ(cell(0, mtwColSummaryCode), "WATER");
    EXPECT_EQ(cell(0, mtwColDescr), "WATER receipts");
    save();
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(mainWindow.Mode, 0);
    // The line has no account of its own: the summary code gives both sides.
    EXPECT_EQ(Value("select d.CR_SUMMARY_ID || ':' || d.AMT_PCT || ':' || coalesce(d.DEBIT_FUND_CODE, 'null') || ':' "
                    "|| coalesce(d.DEBIT_SUBACCOUNT_CODE, 'null') || ':' || coalesce(d.CREDIT_ACCOUNT_CODE, 'null') "
                    "from CR_TRANSACTION_CODE_DETAILS d join CR_TRANSACTION_CODES c on c.CR_TRANSACTION_CODE_ID = "
                    "d.CR_TRANSACTION_CODE_ID where c.TRANS_CODE = 'Park'"),
              "1:25.0000:null:null:null");
}

// "Enter G/L Summary in receipt" clicked makes a Window code, whatever type
// the buttons showed before and with no row, one or two; clicked again on
// a Window code it makes a None code. Shown again after a None code, the
// code shows the type stored: the box, and None marked only for None.
TEST_F(CrMtwNewUser, TheGLSummaryBoxMakesAWindowCodeAndUntickedANoneCode)
{
    SeedTranCode(db, 14, 5, "Typed", "Typed in the receipt", 4, {{1, "0", "Typed"}});
    SeedTranCode(db, 15, 5, "Plain", "Plain fee", 3, {{1, "0", "Plain"}});
    const struct {
        const char* name;
        const char* code;
        bool isNew;
        int rows;  // typed in a new code
        const char* stored;
    } cases[] = {
        {"a new code of one row", "Win1", true, 1, "Window"},
        {"a new code of no row", "Win0", true, 0, "Window"},
        {"a new code of two rows", "Win2", true, 2, "Window"},
        {"a None code", "Copies", false, 0, "Window"},
        {"a Flat code", "Dog", false, 0, "Window"},
        {"a Window code", "Typed", false, 0, "None"},
    };
    openActive();
    QCheckBox* box = form->Frame().ckbCalcTypeWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.isNew) {
            newCode(c.code, "Typed in the receipt", box);
            for (int row = 0; row < c.rows; ++row) {
                if (row > 0) clickNavigator("+");
                typeRow({"WATER", "", "", "", "5"});
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(openCode(c.code));
            QTest::mouseClick(form->btnEdit, Qt::LeftButton);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
        }
        const bool window = std::string(c.stored) == "Window";
        EXPECT_EQ(box->isChecked(), window);
        EXPECT_EQ(form->Frame().rbCalcTypeNone()->isEnabled(), !window) << "the box takes the type over";
        save();
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(mainWindow.Mode, 0);
        EXPECT_EQ(Value("select t.CR_CALC_TYPE_DESC from CR_TRANSACTION_CODES c join CR_CALC_TYPES t on "
                        "t.CR_CALC_TYPE_ID = c.CR_CALC_TYPE_ID where c.TRANS_CODE = '" +
                        std::string(c.code) + "'"),
                  c.stored);
        if (c.isNew) {
            EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODE_DETAILS d join CR_TRANSACTION_CODES c on "
                            "c.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID where c.TRANS_CODE = '" +
                            std::string(c.code) + "'"),
                      std::to_string(c.rows));
        }
        ASSERT_NO_FATAL_FAILURE(openCode("Plain"));
        ASSERT_NO_FATAL_FAILURE(openCode(c.code));
        EXPECT_EQ(box->isChecked(), window);
        EXPECT_EQ(form->Frame().rbCalcTypeNone()->isChecked(), !window);
        EXPECT_FALSE(form->Frame().rbCalcTypeFlat()->isChecked());
    }
}

// The Amt/Pct cell shows the rate it holds, typed and after the save.
TEST_F(CrMtwNewUser, TheAmtPctCellShowsTheDecimalsTheRateHolds)
{
    const struct {
        const char* typed;
        bool percent;
        const char* shown;
        const char* stored;
    } cases[] = {{"1.234", false, "$1.2340", "1.2340"},
                 {"0.0125", false, "$0.0125", "0.0125"},
                 {"2.5", false, "$2.50", "2.5000"},
                 {"33.3333", true, "33.3333", ""}};
    openActive();
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string code = "Rate" + std::to_string(++saved);
        newCode(code.c_str(), "A rate", c.percent ? form->Frame().rbCalcTypePercent() : form->Frame().rbCalcTypeFlat());
        typeRow({"WATER", "", "", "", c.typed});
        const QModelIndex amtPct = lines()->index(0, mtwColAmtPct);
        EXPECT_EQ(qortest::shownCellText(*grid()->TableView(), amtPct).toStdString(), c.shown);
        if (!*c.stored) {
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
            continue;
        }
        save();
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(Value("select c.TOTAL_AMT_PCT || ' ' || d.AMT_PCT from CR_TRANSACTION_CODE_DETAILS d join "
                        "CR_TRANSACTION_CODES c on c.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID where "
                        "c.TRANS_CODE = '" +
                        code + "'"),
                  std::string(c.stored) + " " + c.stored);
        EXPECT_EQ(qortest::shownCellText(*grid()->TableView(), lines()->index(0, mtwColAmtPct)).toStdString(), c.shown)
            << "as saved";
    }
}

// The clerk's own description of a line is saved as typed: Tab past the
// last cell wraps to the summary cell, whose editor opens and writes the
// same summary code again on Save.
TEST_F(CrMtwNewUser, ATypedDescriptionIsSavedWhenSaveFindsTheSummaryCellOpen)
{
    openActive();
    newCode("Park", "Park shelter rental", form->Frame().rbCalcTypeFlat());
    typeRow({"WATER", "Shelter deposit", "", "", "25"});
    EXPECT_EQ(grid()->FocusedColumn(), mtwColSummaryCode);
    EXPECT_NE(QApplication::focusWidget(), grid()->TableView()) << "the summary cell's editor is open";
    EXPECT_EQ(cell(0, mtwColDescr), "Shelter deposit");
    save();
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(mainWindow.Mode, 0);
    EXPECT_EQ(Value("select d.CR_SUMMARY_ID || ':' || d.DESCR from CR_TRANSACTION_CODE_DETAILS d join "
                    "CR_TRANSACTION_CODES c on c.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID where "
                    "c.TRANS_CODE = 'Park'"),
              "1:Shelter deposit");
}

// Enter in the Amt/Pct cell posts the row with the value typed, as Tab does.
TEST_F(CrMtwNewUser, EnterInTheAmtPctCellPostsTheRowWithTheValueTyped)
{
    const struct {
        const char* typed;
        const char* shown;
        const char* stored;
    } cases[] = {{"1.0083", "$1.0083", "1.0083"}, {"1.5", "$1.50", "1.5"}};
    openActive();
    int saved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string code = "Fee" + std::to_string(++saved);
        newCode(code.c_str(), "A fee", form->Frame().rbCalcTypeFlat());
        typeRow({"WATER", "", "", ""});
        ASSERT_EQ(grid()->FocusedColumn(), mtwColAmtPct);
        messages();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(qortest::shownCellText(*grid()->TableView(), lines()->index(0, mtwColAmtPct)).toStdString(), c.shown);
        EXPECT_FALSE(grid()->RowModified()) << "posted";
        save();
        EXPECT_EQ(messages(), std::vector<std::string>{});
        EXPECT_EQ(mainWindow.Mode, 0);
        EXPECT_EQ(Value("select d.AMT_PCT from CR_TRANSACTION_CODE_DETAILS d join CR_TRANSACTION_CODES c on "
                        "c.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID where c.TRANS_CODE = '" +
                        code + "'"),
                  c.stored);
    }
}

TEST_F(CrMtwNewUser, ALineThatCannotBePostedIsRefusedWithTheWindowsOwnTexts)
{
    // Summary codes a window can store: one without a credit account, one
    // with a credit account equal to its debit... of the line's own.
    AddSummaryCode(3, "PERMIT", "GEN", "100-000-10100.000", "");
    const struct {
        const char* summary;
        const char* amount;
        std::vector<std::string> expected;
    } cases[] = {
        {"PERMIT", "10", {"You must enter a credit nbr for this line."}},
        {"WATER", "", {"Please enter an amt/pct for the transaction."}},
    };
    openActive();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        newCode("Fee", "A fee", form->Frame().rbCalcTypeFlat());
        typeRow({c.summary, "", "", "", c.amount});
        messages();
        save();
        EXPECT_EQ(messages(), c.expected);
        EXPECT_EQ(mainWindow.Mode, 2) << "the entry stays to be put right";
        EXPECT_EQ(form->Frame().edtTranscode()->text(), "Fee");
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        EXPECT_EQ(mainWindow.Mode, 0);
    }
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where TRANS_CODE = 'Fee'"), "0");
}

TEST_F(CrMtwNewUser, AnAccountTheChartDoesNotHoldIsNamedAndKeptInItsCell)
{
    // The chart holds the permit revenue account; the summary code gives only the debit.
    Exec(
        "insert into GL_CHT_SUBACCOUNTS (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, DESCRIPTION) "
        "values ('100', '000', '40500', '000', 'Permit revenue')");
    AddSummaryCode(3, "PERMIT", "GEN", "100-000-10100.000", "");
    KysLedgerAccountConfigure().RefreshCache(TKysAccountTypes::All());
    openActive();
    newCode("Fee", "A fee", form->Frame().rbCalcTypeFlat());
    messages();
    typeRow({"PERMIT", "", "", "100-000-49999.000", "10"});
    const std::vector<std::string> typed = messages();
    ASSERT_FALSE(typed.empty()) << "the clerk is told";
    EXPECT_EQ(typed.front(), "The account 100-000-49999.000 does not exist in the chart of accounts.");
    for (const std::string& m : typed) EXPECT_EQ(m.find("credit nbr"), std::string::npos) << m;
    EXPECT_EQ(qor::Trimmed(cell(0, mtwColCredit).toStdString()), "100-000-49999.000") << "kept as typed";
    save();
    EXPECT_EQ(messages(), std::vector<std::string>{
                              "The credit account 100-000-49999.000 does not exist in the chart of accounts."});
    EXPECT_EQ(mainWindow.Mode, 2) << "the entry stays to be put right";
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where TRANS_CODE = 'Fee'"), "0");
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);

    // The account the chart holds, typed without its description, is taken silently.
    newCode("Fee", "A fee", form->Frame().rbCalcTypeFlat());
    messages();
    typeRow({"PERMIT", "", "", "100-000-40500.000", "10"});
    EXPECT_EQ(messages(), std::vector<std::string>{});
    save();
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(mainWindow.Mode, 0);
    EXPECT_EQ(Value("select d.CREDIT_FUND_CODE || '-' || d.CREDIT_ACCOUNT_CODE from CR_TRANSACTION_CODE_DETAILS d join "
                    "CR_TRANSACTION_CODES c on c.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID where c.TRANS_CODE "
                    "= 'Fee'"),
              "100-40500");
}

TEST_F(CrMtwNewUser, PlusAddsOneRowAtTheEndAndMinusRemovesTheRowItIsOn)
{
    openActive();
    newCode("Bench", "Bench dedication", form->Frame().rbCalcTypeFlat());
    // Entering the grid gave it its first row; "+" on that blank row adds none.
    ASSERT_EQ(lines()->rowCount(), 1);
    clickNavigator("+");
    EXPECT_EQ(lines()->rowCount(), 1);
    typeRow({"WATER", "", "", "", "40"});
    clickNavigator("+");
    ASSERT_EQ(lines()->rowCount(), 2);
    EXPECT_EQ(grid()->FocusedRow(), 1) << "the new row is the last";
    EXPECT_EQ(cell(0, mtwColSummaryCode), "WATER");
    EXPECT_EQ(cell(1, mtwColSummaryCode), "");
    clickNavigator("-");
    ASSERT_EQ(lines()->rowCount(), 1);
    EXPECT_EQ(cell(0, mtwColSummaryCode), "WATER") << "the filled row stays";
    // A blank row left behind is not saved.
    clickNavigator("+");
    ASSERT_EQ(lines()->rowCount(), 2);
    save();
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(mainWindow.Mode, 0);
    EXPECT_EQ(Value("select count(*) || ':' || sum(d.AMT_PCT) from CR_TRANSACTION_CODE_DETAILS d join "
                    "CR_TRANSACTION_CODES c on c.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID where c.TRANS_CODE "
                    "= 'Bench'"),
              "1:40.0000");
}

TEST_F(CrMtwNewUser, ASaveTheDatabaseRefusesKeepsTheEntryAndTheWindowGoesOn)
{
    for (const char* department : {"(7, 'Parks', 'PARKS', 'y')", "(8, 'Library', 'LIBRARY', 'y')"})
        Exec(std::string("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values ") +
             department);
    openActive();
    const struct {
        bool keepEditing;
        const char* department;
    } cases[] = {{true, "7"}, {false, "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepEditing ? "the window's own setting" : "a window that returns to the list");
        form->KeepEditingOnError = c.keepEditing;
        newCode("Pool", "Pool pass", form->Frame().rbCalcTypeFlat(), c.department);
        typeRow({"WATER", "", "", "", "12"});
        // Another workstation deleted the department meanwhile: the
        // database refuses the code.
        Exec(std::string("delete from CR_DEPARTMENTS where CR_DEPT_ID = ") + c.department);
        messages();
        std::string refusal;
        try {
            form->actSaveExecute();
        } catch (const std::exception& e) {
            refusal = e.what();
        }
        EXPECT_NE(refusal.find("CR_TRANSCODE_DEPT_FK"), std::string::npos) << refusal;
        EXPECT_EQ(messages(), std::vector<std::string>{});
        if (c.keepEditing) {
            EXPECT_EQ(mainWindow.Mode, 2);
            EXPECT_EQ(form->Frame().edtTranscode()->text(), "Pool");
            EXPECT_EQ(cell(0, mtwColSummaryCode), "WATER");
            EXPECT_TRUE(form->btnCancel->isEnabled());
            QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        }
        EXPECT_EQ(mainWindow.Mode, 0);
        // New works again after the failure.
        QTest::mouseClick(form->btnNew, Qt::LeftButton);
        EXPECT_EQ(mainWindow.Mode, 2);
        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        EXPECT_EQ(mainWindow.Mode, 0);
    }
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where TRANS_CODE = 'Pool'"), "0");
}

}  // namespace
