// The payer window on a real embedded database, driven through its list,
// quick search and buttons: it opens on the active payers by name, the quick
// search matches whole names and filters by status, a payer saved while the
// list shows inactive payers stays listed, Delete shows only with the detail,
// a payer with receipts is kept, a page of 15 pages forward and back
// through 100 payers, and the Go To box past 750 payers reaching a name
// outside the rows read before it. Pictures of the list and the detail go to
// the build's screens folder.
#include "CRMCWFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <set>

#include "CRComboCustomer.h"
#include "CRCustomerBusinessRules.h"
#include "CRCustomerCategoryBusinessRules.h"
#include "CRListRows.h"
#include "CRMCWDetailFrme.h"
#include "CRMCWListViewFrm.h"
#include "CRMCWQuickSearchFrm.h"
#include "CRMCWSearchCriteria.h"
#include "CRMainWindowContext.h"
#include "CrReceiptBeingEntered.h"
#include "HeaderClick.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KysExceptionHandler.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDebug.h"
#include "QorFormRegistry.h"
#include "QorScriptedDialogPresenter.h"
#include "SchemaTestDb.h"
#include "TestSupport.h"

namespace {

// The main window's side: it holds the mode.
class CrMcwMainWindowStandIn : public IQORBusinessRollupFormContext {
public:
    // The mode is just remembered here, so a test can read what the payer window last reported: 2
    // after New, 0 once a save or a cancel is through.
    void SetRollupMode(int mode) override { Mode = mode; }
    int RollupMode() const override { return Mode; }
    void CancelTaskFormChanges() override {}
    void ApplyTaskFormChanges() override {}
    int Mode = 0;
};

// The payer window with a page of 15 rows, whatever the list's height.
class TCrMcwFifteenRowsForm : public TCRMCWForm {
public:
    // A fixed page makes the paging results countable: 100 payers give six pages of 15 and one of
    // 10, independent of fonts and window height.
    int RecordsPerPage() override { return 15; }
};

// The values go into the insert statement as they stand between single quotes, so a text with an
// apostrophe would break the SQL. The last field takes y or n, as the ACTIVEYN column does.
struct CrMcwPayer {
    const char* name;
    const char* address;
    const char* city;
    const char* state;
    const char* zip;
    const char* active;
};

// Nine active and three inactive payers, deliberately usable in any order: the position gives the
// key, 1 to 12, while the window sorts by name. Tests address rows of the sorted active list,
// where row 7 is Smith Hardware and row 8 is Smith, John, so a payer added here shifts those
// numbers.
const CrMcwPayer kCrMcwPayers[] = {
    {"Smith Hardware", "120 Main Street", "Millbrook", "NY", "12545-1120", "y"},
    {"Acme Builders", "8 Industrial Pkwy", "Poughkeepsie", "NY", "12601", "y"},
    {"Baker, Janet", "44 Elm Road", "Millbrook", "NY", "12545", "y"},
    {"County Water Authority", "1 Reservoir Way", "Hyde Park", "NY", "12538", "y"},
    {"Davis Landscaping", "310 Route 44", "Pleasant Valley", "NY", "12569", "n"},
    {"Evans, Robert", "17 Church Street", "Millbrook", "NY", "12545", "y"},
    {"Foster Plumbing", "92 Mill Lane", "Amenia", "NY", "12501", "n"},
    {"Garcia, Maria", "5 Franklin Avenue", "Millbrook", "NY", "12545", "y"},
    {"Harris Auto Body", "250 Dutchess Tpke", "Poughkeepsie", "NY", "12603", "y"},
    {"Millbrook Library", "3 Friendly Lane", "Millbrook", "NY", "12545", "y"},
    {"Nelson Electric", "77 Valley Road", "Stanfordville", "NY", "12581", "n"},
    {"Smith, John", "18 Maple Avenue", "Millbrook", "NY", "12545", "y"},
};

// Each test gets its own database and log folder, but the storage, the form registry, the
// exception handler and the main window context are shared by the process. A test adds its rows
// first, then calls open(), then drives the window; TearDown puts the shared state back.
class CrPayerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterCrPayerWindowForms(); }
    static void TearDownTestSuite() { UnregisterCrPayerWindowForms(); }
    void SetUp() override
    {
        // Two categories exist for every test, with keys 1 and 2, because addPayers refers to
        // both.
        db.execute(
            "insert into CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID, CUSTOMER_CATEGORY, "
            "CUSTOMER_CATEGORY_UPPER, ACTIVEYN) values (1, 'Residents', 'RESIDENTS', 'y')");
        db.execute(
            "insert into CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID, CUSTOMER_CATEGORY, "
            "CUSTOMER_CATEGORY_UPPER, ACTIVEYN) values (2, 'Businesses', 'BUSINESSES', 'y')");
        // Keys drawn by the program start at 100, clear of the 1 and 2 given by hand above; the
        // test that adds categories through the combo depends on it.
        db.execute("alter sequence cr_customer_category_ids restart with 100");
        // A fixed width keeps the layout from depending on the screen of the machine that runs the
        // test.
        SetRollupScreenWidthProvider([](const QWidget*) { return 1280; });
        // The context has to be in place before open() creates the window, and is taken away in
        // TearDown because mainWindow goes with the fixture.
        SetCRMainWindowContext(&mainWindow);
        // The previous handler is kept and restored in TearDown. With this one in place, an error
        // raised in a guarded action comes up as an error dialog that the scripted presenter can
        // answer.
        savedHandler = qor::SetApplicationExceptionHandler(KysApplicationExceptionHandler());
        savedLog = LogFileName();
        SetLogFileName(logDir.file("cr.log"));
    }
    void TearDown() override
    {
        // The search form goes first because it was given the payer window as its related form.
        // Both pointers are null when a test ends before open(), and deleting null does nothing.
        delete search.data();
        delete form.data();
        qor::SetApplicationExceptionHandler(savedHandler);
        SetLogFileName(savedLog);
        // The storage is the one of the whole suite and outlives the test, so edits a test left
        // pending are dropped before it is closed; otherwise they could reach the next test. The
        // windows are gone by now and no longer use its rows.
        if (storage.Active()) storage.CancelUpdates();
        storage.Close();
        SetCRMainWindowContext(nullptr);
        SetRollupScreenWidthProvider(nullptr);
        // The payer count is kept per configuration: the next test counts its own.
        CrCustomersConfigure(true, false).ForgetRecordCount();
    }
    void addPayers()
    {
        // The counter runs one ahead of the key. For the first payer next is 2, so its key is 1,
        // its category 2 and its phone (845) 555-0112; the twelfth has next 13, key 12, category 1
        // and phone (845) 555-0123. The number added to 10 keeps two digits, so the phone stays
        // well formed.
        int key = 1;
        for (const CrMcwPayer& p : kCrMcwPayers) {
            const int next = ++key;  // the key of this payer is next - 1
            db.execute(std::string("insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, "
                                   "ADDRESS1, ADDRESS1_UPPER, CITY, CITY_UPPER, STATE, STATE_UPPER, ZIPCODE, "
                                   "ZIPCODE_UPPER, ACTIVEYN, CR_CUSTOMER_CATEGORY_ID, PHONE) values (") +
                       std::to_string(next - 1) + ", '" + p.name + "', upper('" + p.name + "'), '" + p.address +
                       "', upper('" + p.address + "'), '" + p.city + "', upper('" + p.city + "'), '" + p.state +
                       "', '" + p.state + "', '" + p.zip + "', '" + p.zip + "', '" + p.active + "', " +
                       (next % 2 ? "1" : "2") + ", '(845) 555-01" + std::to_string(10 + next) + "')");
        }
        // The twelve keys above were written by hand without the sequence, so it is moved past
        // them; a payer saved through the window would otherwise draw a key already taken.
        db.execute("alter sequence cr_customers_ids restart with 100");
    }
    void openStorage()
    {
        RegisterCrListRowClasses(storage);
        RegisterCrCustomerCategoryClass(storage);
        RegisterCrCustomerClass(storage);
        storage.SetConnectParams(db.params());
        storage.Open();
    }
    template <class Window = TCRMCWForm>
    void open()
    {
        // The storage must be open before the window is created, and the payers must be in the
        // database by then, since the window fills its list while opening.
        openStorage();
        // The window has no parent, so the fixture owns it and TearDown deletes it. The template
        // argument lets a test put in a derived window, such as the one with 15 rows to a page.
        form = new Window();
        form->resize(780, 620);
        form->show();
        // Showing and sizing post events; running them here gives the list its real height before
        // a test counts rows.
        QApplication::processEvents();
        search = new TCRMCWQuickSearchForm();
        // This link is what makes a search in the separate form refill the list of this window.
        search->SetRelatedForm(form);
    }
    // Sets both fields and presses the real Search button, so the button's own handler is tested
    // too. The result is read afterwards with names().
    void quickSearch(const std::string& name, const std::string& status)
    {
        search->cbCustomerName()->AssignText(name);
        search->cbStatus()->AssignText(status);
        QTest::mouseClick(search->btnSearch, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Returns the first column of the rows now loaded, top to bottom. That is one page and not the
    // whole result, so the paging tests collect it page by page.
    std::vector<std::string> names() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < form->ListView()->topLevelItemCount(); ++i)
            texts.push_back(form->ListView()->topLevelItem(i)->text(0).toStdString());
        return texts;
    }
    // Opens the detail of a row the way a clerk does from the keyboard. The row counts from 0
    // within the page shown, and it is made current first because Return acts on the current row.
    void openRow(int row)
    {
        QTreeWidgetItem* item = form->ListView()->topLevelItem(row);
        form->ListView()->setCurrentItem(item);
        QTest::keyClick(form->ListView(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Looks the field up by object name within the detail frame and gives null when no line edit
    // has that name.
    QLineEdit* edit(const char* name) const { return form->frameCustomers()->findChild<QLineEdit*>(name); }
    // Runs an action under the application's guard, as opposed to calling it directly: an
    // exception ends in the handler's error dialog and does not reach the test. A test that
    // expects a refusal therefore queues its dialog before calling this.
    void run(void (TQORBusinessRollupForm::*action)())
    {
        qor::CallGuarded([&] { ((*form).*action)(); });
    }

    // Members are destroyed in reverse order, so the database declared first outlasts the windows
    // and the presenter.
    qortest::SchemaDatabase db;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    CrMcwMainWindowStandIn mainWindow;
    TQorScriptedDialogPresenter presenter;
    // Refers to the presenter above it and so must be declared after it: it is then destroyed
    // first and never points at a dead presenter.
    TScopedDialogPresenter scoped{presenter};
    qor::ApplicationExceptionHandler savedHandler;
    qortest::TempDir logDir;
    std::string savedLog;
    // A QPointer turns null when its widget is destroyed elsewhere, which keeps TearDown from
    // deleting it twice.
    QPointer<TCRMCWForm> form;
    QPointer<TCRMCWQuickSearchForm> search;
};

TEST_F(CrPayerWindow, OpensOnTheActivePayersByNameWithTheSpecifiedControls)
{
    addPayers();
    open();
    EXPECT_EQ(form->windowTitle(), "Manage Payers");
    EXPECT_TRUE(FindFormClass("TCRMCWForm"));
    EXPECT_TRUE(FindFormClass("TCRMCWListViewForm"));
    EXPECT_TRUE(FindFormClass("TCRMCWQuickSearchForm"));
    std::string quickSearchClass;
    form->QuickSearchFormClassName(quickSearchClass);
    EXPECT_EQ(quickSearchClass, "TCRMCWQuickSearchForm");
    QTreeWidget* list = form->ListView();
    ASSERT_NE(list, nullptr);
    // The Go To box is searched from the list's top window because it sits beside the list and not
    // inside it.
    ASSERT_NE(list->window()->findChild<TIncCombo*>("cbGoToCustomer"), nullptr);
    EXPECT_EQ(list->headerItem()->text(0), "Name");
    EXPECT_EQ(list->headerItem()->text(1), "Address");
    EXPECT_EQ(list->headerItem()->text(2), "City, ST Zip");
    EXPECT_EQ(list->headerItem()->text(3), "Status");
    // Nine of the twelve payers: Davis, Foster and Nelson are inactive and left out. Smith
    // Hardware comes before Smith, John because a blank sorts before a comma.
    EXPECT_EQ(names(), (std::vector<std::string>{"Acme Builders", "Baker, Janet", "County Water Authority",
                                                 "Evans, Robert", "Garcia, Maria", "Harris Auto Body",
                                                 "Millbrook Library", "Smith Hardware", "Smith, John"}));
    EXPECT_EQ(list->topLevelItem(7)->text(1), "120 Main Street");
    // The third column is put together from three fields, city, state and zip, and keeps the
    // hyphen of the long zip.
    EXPECT_EQ(list->topLevelItem(7)->text(2), "Millbrook, NY 12545-1120");
    EXPECT_EQ(list->topLevelItem(7)->text(3), "Active");
    EXPECT_EQ(form->btnNew()->defaultAction()->text(), "&New Payer");
    EXPECT_EQ(form->btnEdit()->defaultAction()->text(), "&Edit Payer");
    EXPECT_EQ(form->btnDelete()->defaultAction()->text(), "&Delete Payer");
    EXPECT_EQ(form->btnNew()->objectName(), "btnNew");
    EXPECT_EQ(form->btnSave()->objectName(), "btnSave");
    EXPECT_EQ(form->btnCancel()->objectName(), "btnCancel");
    EXPECT_EQ(form->frameCustomers()->objectName(), "frameCustomers");
    EXPECT_FALSE(TCRMCWForm::MayOpen()) << "no security module, no right";
    qortest::saveScreenshot(*form, "CrPayerWindow");

    openRow(7);
    // A collapsed rollout means the list is folded away and the detail has taken its place.
    EXPECT_TRUE(form->Rollout().Collapsed());
    EXPECT_EQ(form->frameCustomers()->edtCustomerName()->text(), "Smith Hardware");
    EXPECT_EQ(edit("edtCity")->text(), "Millbrook");
    EXPECT_TRUE(form->frameCustomers()->ckbActiveYnBool()->isChecked());
    qortest::saveScreenshot(*form, "CrPayerWindowDetail");
}

TEST_F(CrPayerWindow, QuickSearchMatchesWholeNamesAndFiltersByStatus)
{
    addPayers();
    open();
    struct Case {
        const char* name;
        const char* status;
        std::vector<std::string> expected;
    };
    // The search ignores case but wants the whole name: smith hardware finds its payer, while
    // Smith finds nothing although two names begin with it. Foster Plumbing is inactive, so the
    // status filter alone decides whether it appears.
    const Case cases[] = {
        {"", "Inactive", {"Davis Landscaping", "Foster Plumbing", "Nelson Electric"}},
        {"Smith Hardware", "Active", {"Smith Hardware"}},
        {"smith hardware", "All", {"Smith Hardware"}},
        {"Smith", "All", {}},
        {"Foster Plumbing", "Active", {}},
        {"Foster Plumbing", "All", {"Foster Plumbing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.status);
        quickSearch(c.name, c.status);
        EXPECT_EQ(names(), c.expected);
    }
    // Status All brings active and inactive payers together. Comparing one page with the full
    // table works because twelve rows fit the list at this window size.
    quickSearch("", "All");
    EXPECT_EQ(names().size(), std::size(kCrMcwPayers));
}

TEST_F(CrPayerWindow, APayerSavedWhileTheListShowsInactivePayersIsStillListed)
{
    addPayers();
    open();
    quickSearch("", "Inactive");
    ASSERT_EQ(names().size(), 3u);
    form->actNewExecute();
    // Mode 2 is what the window reports while a new payer is being entered; it returns to 0 below
    // when the save has gone through.
    EXPECT_EQ(mainWindow.Mode, 2);
    EXPECT_TRUE(form->frameCustomers()->ckbActiveYnBool()->isChecked());
    QTest::keyClicks(form->frameCustomers()->edtCustomerName(), "Quinn Surveying");
    QTest::keyClicks(edit("edtCity"), "Millbrook");
    run(&TQORBusinessRollupForm::actSaveExecute);
    EXPECT_EQ(mainWindow.Mode, 0);
    // Three columns are checked in one text. The clerk typed mixed case, so the upper-case name
    // and city can only come from the save, and the leading y shows the new payer was stored as
    // active.
    EXPECT_EQ(db.value("select ACTIVEYN || CUSTOMER_NAME_UPPER || CITY_UPPER from CR_CUSTOMERS where CUSTOMER_NAME "
                       "= 'Quinn Surveying'"),
              "yQUINN SURVEYINGMILLBROOK");
    // The new payer is active and does not fit the Inactive filter, yet it is listed in its place
    // by name.
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Davis Landscaping", "Foster Plumbing", "Nelson Electric", "Quinn Surveying"}));
    // The criteria carry extra keys beside the filter, which is how a row that fails the filter
    // can stay in the list.
    EXPECT_FALSE(form->Criteria().ExtraKeys().empty());
}

// A category typed that is in no row, added at the question that comes
// when its list closes: by Escape, or by the click on Save whose press
// closes the list (the list takes it: that click saves nothing). The clerk
// has then seen the new category and answered for it: the next click on
// Save stores the payer with it, once, with nothing more said.
TEST_F(CrPayerWindow, AfterTheCategoryQuestionTheNextSaveStores)
{
    open();
    // Focus and popup behaviour depend on an active window, so the test waits for the activation
    // before it types into the combo.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.data()));
    TIncCombo* category = form->frameCustomers()->cbCrCustomerCategoryID();
    QToolButton* save = form->btnSave();
    // An ASSERT inside a lambda leaves only the lambda. The caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE, without which the test would carry on after a failed step.
    const auto escape = [&] {
        ASSERT_TRUE(category->ListVisible());
        QTest::keyClick(category->ListWindow(), Qt::Key_Escape);
        QApplication::processEvents();
        form->activateWindow();
        // Closing the popup hands the focus back through events, so the test polls until the combo
        // has it again.
        ASSERT_TRUE(QTest::qWaitFor([category] { return category->hasFocus(); }));
    };
    // Through the window, as the window system delivers it: the open list
    // takes the press and closes; the press goes no further.
    const auto clickOnSaveWithTheListOpen = [&] {
        ASSERT_TRUE(category->ListVisible());
        // The events go to the native window, which needs the button's centre in window
        // coordinates. Sending them to the button itself would bypass the open list and test
        // nothing of the popup.
        const QPoint at = save->mapTo(form.data(), save->rect().center());
        QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, at);
    };
    // Two ways to close the list, each with its own payer and category, so the second round finds
    // neither its payer nor its category already stored by the first.
    const struct {
        const char* road;
        const char* payer;
        const char* typed;
        std::function<void()> closeList;
    } roads[] = {
        {"Escape", "Quinn Surveying", "Zz", escape},
        {"a click on Save with the list open", "Xavier Hall", "Xx", clickOnSaveWithTheListOpen},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        // The message counts below are per round, so what the previous round showed is dropped.
        presenter.Messages.clear();
        QTest::mouseClick(form->btnNew(), Qt::LeftButton);
        ASSERT_EQ(mainWindow.Mode, 2);
        QTest::keyClicks(form->frameCustomers()->edtCustomerName(), r.payer);
        category->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Selects whatever the combo shows, so the typed text replaces it and is not appended.
        QTest::keyClick(category, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(category, r.typed);
        // The question comes up while the list is closing, inside the call below, so the answer
        // has to be waiting before that.
        presenter.QueueAnswer(mrYes);
        ASSERT_NO_FATAL_FAILURE(r.closeList());
        QApplication::processEvents();
        ASSERT_EQ(presenter.Messages.size(), 1u) << "asked as the list closed";
        EXPECT_EQ(presenter.Messages.back().Text, "Add new category \"" + std::string(r.typed) + "\" ?");
        EXPECT_EQ(mainWindow.Mode, 2);
        EXPECT_EQ(category->Text(), r.typed);
        // The answer adds the category but does not save the payer: nothing is stored until the
        // next click on Save.
        EXPECT_EQ(db.value("select count(*) from CR_CUSTOMERS where CUSTOMER_NAME = '" + std::string(r.payer) + "'"),
                  "0");
        QTest::mouseClick(save, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(mainWindow.Mode, 0);
        // list() joins the values of all matching rows with commas. The text equals the typed
        // category only if the payer was stored once; two rows would give Zz,Zz.
        EXPECT_EQ(db.value("select list(k.CUSTOMER_CATEGORY) from CR_CUSTOMERS c join CR_CUSTOMER_CATEGORIES k on "
                           "k.CR_CUSTOMER_CATEGORY_ID = c.CR_CUSTOMER_CATEGORY_ID where c.CUSTOMER_NAME = '" +
                           std::string(r.payer) + "'"),
                  r.typed);
        // Still the one message from closing the list, so the save asked nothing and reported no
        // error.
        EXPECT_EQ(presenter.Messages.size(), 1u);
        // A failed save would leave the window in entry mode and spoil the next round too;
        // cancelling confines the failure to this one.
        if (mainWindow.Mode != 0) QTest::mouseClick(form->btnCancel(), Qt::LeftButton);
    }
}

// Characters the database's character set cannot hold are refused at the
// save with the field and the characters named, instead of being stored as
// "?"; the window keeps what was typed for the clerk to correct.
TEST_F(CrPayerWindow, TextTheDatabaseCannotHoldIsRefusedAndStaysAsTyped)
{
    open();
    form->actNewExecute();
    QTest::keyClicks(form->frameCustomers()->edtCustomerName(), "Quinn Surveying");
    // Typed key by key: QTest::keyClicks knows Latin-1 keys only.
    for (const QChar ch : QString::fromUtf8("Łódź")) {
        // The key code is 0 because the line edit takes its input from the event's text. Each of
        // these letters is a single QChar, so one event carries a whole letter.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit("edtCity"), &press);
    }
    // The refusal comes in the error dialog.
    QString shown;
    // Queued before the save because the dialog appears inside it. The label and the details box
    // are both read, so the check does not depend on which of them holds the message.
    presenter.QueueDialog([&shown](QDialog& dialog) {
        if (auto* label = dialog.findChild<QLabel*>("lblUserError")) shown += label->text();
        if (auto* details = dialog.findChild<QPlainTextEdit*>("memSystemError")) shown += details->toPlainText();
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
    });
    run(&TQORBusinessRollupForm::actSaveExecute);
    // Four letters were typed but two are named: ó and d can be stored, Ł and ź cannot.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("City holds characters the database cannot store: Ł ź.")))
        << shown.toStdString();
    EXPECT_EQ(db.value("select count(*) from CR_CUSTOMERS"), "0");
    EXPECT_EQ(edit("edtCity")->text().toStdString(), "Łódź");

    // The entry is still open after the refusal, so correcting the one field and saving again is
    // enough; the name is not typed a second time.
    edit("edtCity")->clear();
    QTest::keyClicks(edit("edtCity"), "Lodz");
    run(&TQORBusinessRollupForm::actSaveExecute);
    EXPECT_EQ(db.value("select CUSTOMER_NAME || '/' || CITY from CR_CUSTOMERS"), "Quinn Surveying/Lodz");
}

TEST_F(CrPayerWindow, DeleteShowsOnlyWithTheDetailAndKeepsAPayerWithReceipts)
{
    addPayers();
    // The receipt is inserted without a payer key. What ties it to Smith Hardware are the five
    // upper-case columns, name, address, city, state and zip, which hold exactly the values of
    // that payer's row; changing one of them in the payer table would undo the match.
    db.execute(
        "insert into CR_RECEIPTS (CR_RECEIPT_ID, CR_RECEIPT_STATUS_CODE_ID, CUSTOMER_NAME_UPPER, "
        "ADDRESS1_UPPER, CITY_UPPER, STATE_UPPER, ZIPCODE_UPPER) values (1, 2, 'SMITH HARDWARE', "
        "'120 MAIN STREET', 'MILLBROOK', 'NY', '12545-1120')");
    open();
    EXPECT_FALSE(form->btnDelete()->isVisible()) << "the list is expanded";
    openRow(7);
    EXPECT_TRUE(form->btnDelete()->isVisible());
    QString shown;
    // No Yes is queued for this delete, unlike the one below: the only dialog expected is the
    // refusal, whose text is read before OK closes it.
    presenter.QueueDialog([&](QDialog& dialog) {
        dialog.show();
        shown = dialog.findChild<QLabel*>("lblUserError")->text();
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
    });
    run(&TQORBusinessRollupForm::actDeleteExecute);
    EXPECT_EQ(shown.toStdString(), "This customer has receipts and may not be deleted.");
    EXPECT_EQ(db.value("select count(*) from CR_CUSTOMERS where CUSTOMER_NAME = 'Smith Hardware'"), "1");

    // Unfolding the list leaves the detail, so Delete has to disappear again. It also makes the
    // list available for choosing the next row.
    form->Rollout().Expand();
    QApplication::processEvents();
    EXPECT_FALSE(form->btnDelete()->isVisible());
    openRow(8);
    ASSERT_EQ(form->frameCustomers()->edtCustomerName()->text(), "Smith, John");
    // This payer has no receipt, so Delete gets as far as asking, and the queued Yes lets it go
    // on.
    presenter.QueueAnswer(mrYes);
    run(&TQORBusinessRollupForm::actDeleteExecute);
    EXPECT_EQ(db.value("select count(*) from CR_CUSTOMERS where CUSTOMER_NAME = 'Smith, John'"), "0");
}

// While a receipt is being entered in the receipts window, New, Edit and
// Delete are refused before they touch a row: the receipt's save stores
// nothing of them, and once it is saved the window works again.
TEST_F(CrPayerWindow, WhileAReceiptIsEnteredNewEditAndDeleteAreRefusedBeforeTheyTouchARow)
{
    addPayers();
    open();
    openRow(7);
    ASSERT_EQ(form->frameCustomers()->edtCustomerName()->text(), "Smith Hardware");
    {
        // The entry counts as open while this object lives and until Save is called on it, so the
        // refusals are checked inside the block.
        crtest::ReceiptBeingEntered entry([] {});
        const struct {
            const char* name;
            void (TQORBusinessRollupForm::*action)();
        } actions[] = {{"new", &TQORBusinessRollupForm::actNewExecute},
                       {"edit", &TQORBusinessRollupForm::actEditExecute},
                       {"delete", &TQORBusinessRollupForm::actDeleteExecute}};
        for (const auto& a : actions) {
            SCOPED_TRACE(a.name);
            // Delete would ask first.
            if (std::string(a.name) == "delete") presenter.QueueAnswer(mrYes);
            std::string refusal;
            // Called directly and not through run(), because the guard would turn the exception
            // into a dialog and its text could not be compared. If nothing is thrown, refusal
            // stays empty and the comparison fails.
            try {
                ((*form).*a.action)();
            } catch (const std::exception& e) {
                refusal = e.what();
            }
            EXPECT_EQ(refusal, kCrMrwReceiptBeingEntered);
            EXPECT_EQ(mainWindow.Mode, 0);
        }
        entry.Save();
    }
    // Both the total of twelve and the row that was open are checked, so neither an added nor a
    // deleted payer could go unnoticed.
    EXPECT_EQ(db.value("select count(*) from CR_CUSTOMERS"), std::to_string(std::size(kCrMcwPayers)));
    EXPECT_EQ(db.value("select count(*) from CR_CUSTOMERS where CUSTOMER_NAME = 'Smith Hardware'"), "1");
    // With the entry saved, New works on the same window without reopening it, and Cancel brings
    // it back to mode 0.
    form->actNewExecute();
    EXPECT_EQ(mainWindow.Mode, 2);
    run(&TQORBusinessRollupForm::actCancelExecute);
    EXPECT_EQ(mainWindow.Mode, 0);
}

// The list left open while another window saves (its page freed by the
// save): moving through it, sorting it or clicking a row reads the page again
// first and shows a payer, instead of touching the freed rows.
TEST_F(CrPayerWindow, TheListMovesAfterAnotherWindowsSaveFreedItsPage)
{
    addPayers();
    open();
    // Row 3 of nine lies in the middle, so there is a record to move to in both directions.
    openRow(3);
    const int rows = form->ListView()->topLevelItemCount();
    ASSERT_GT(rows, 4);
    const struct {
        const char* name;
        std::function<void()> act;
    } moves[] = {
        {"next record", [&] { form->actNextRecordExecute(); }},
        {"prior record", [&] { form->actPriorRecordExecute(); }},
        {"first page", [&] { form->actFirstPageExecute(); }},
        {"last page", [&] { form->actLastPageExecute(); }},
        {"next page", [&] { form->actNextPageExecute(); }},
        {"prior page", [&] { form->actPriorPageExecute(); }},
        {"sort by a column", [&] { form->ListColumnClicked(0); }},
        {"a click on a row", [&] { form->ListClicked(); }},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.name);
        {
            // A receipt is entered and saved anew before each move, since the previous move has
            // read the page again and the rows must be freed once more.
            crtest::ReceiptBeingEntered entry([] {});
            entry.Save();
        }
        qor::CallGuarded(m.act);
        // The nine active payers fit on one page, so even the page moves must show the same number
        // of rows.
        EXPECT_EQ(form->ListView()->topLevelItemCount(), rows);
        EXPECT_FALSE(form->frameCustomers()->edtCustomerName()->text().isEmpty());
    }
}

TEST_F(CrPayerWindow, PagesForwardAndBackThroughAHundredPayers)
{
    // Fifty names, each twice: the key keeps pages apart within a name.
    db.execute(
        "execute block as declare i integer = 1; begin while (i <= 100) do begin "
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (:i, 'Payer ' || lpad(mod(:i * 37, 50), 3, '0'), "
        "'PAYER ' || lpad(mod(:i * 37, 50), 3, '0'), 'y', 0); i = i + 1; end end");
    open<TCrMcwFifteenRowsForm>();
    // The list was read before it was sized.
    form->actFirstPageExecute();
    // The names of the first page start the record of all rows seen, which the loop below extends
    // page by page.
    std::vector<std::string> seen = names();
    ASSERT_EQ(seen.size(), 15u);
    EXPECT_TRUE(form->AtFirstPage());
    int pages = 1;
    // The limit of 20 pages ends the loop with a failed count, should the last page never be
    // reported.
    while (!form->AtLastPage() && pages < 20) {
        form->actNextPageExecute();
        for (const std::string& n : names()) seen.push_back(n);
        ++pages;
    }
    // 100 payers at 15 to a page are six full pages and a seventh with 10.
    EXPECT_EQ(pages, 7);
    ASSERT_EQ(seen.size(), 100u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    std::multiset<std::string> counted(seen.begin(), seen.end());
    // Since 37 and 50 share no factor, payers i and i + 50 get the same name and no others do: 1
    // and 51 both become Payer 037. A page boundary falling between such a pair must neither drop
    // nor repeat one.
    for (const std::string& name : counted) EXPECT_EQ(counted.count(name), 2u) << name;
    EXPECT_EQ(names().size(), 10u) << "the last page holds the rest";

    std::vector<std::string> back;
    while (!form->AtFirstPage() && pages > -5) {
        form->actPriorPageExecute();
        const std::vector<std::string> page = names();
        // Each earlier page goes in front of those already collected, so the result reads in
        // ascending order and can be compared with the forward pass.
        back.insert(back.begin(), page.begin(), page.end());
        --pages;
    }
    // The walk back starts on the last page, whose 10 rows are not collected again; that leaves
    // the first 90.
    EXPECT_EQ(back.size(), 90u);
    EXPECT_EQ(back, std::vector<std::string>(seen.begin(), seen.begin() + 90));
    form->actLastPageExecute();
    // Jumping to the end fills a whole page with the last 15 payers, rows 86 to 100, whereas
    // paging forward ended on the remaining 10.
    EXPECT_EQ(names(), std::vector<std::string>(seen.end() - 15, seen.end()));
    form->actFirstPageExecute();
    EXPECT_EQ(names(), std::vector<std::string>(seen.begin(), seen.begin() + 15));

    // "Go To Payer:" moves the list to a payer on a later page.
    auto* listForm = qobject_cast<TCRMCWListViewForm*>(form->ListForm());
    ASSERT_NE(listForm, nullptr);
    // The text is set and the close-up handler called by hand, in place of choosing from the list.
    // With two payers to a name, Payer 040 stands at rows 81 and 82, on the sixth page.
    listForm->cbGoToCustomer()->AssignText("Payer 040");
    listForm->cbGoToCustomerCloseUp();
    ASSERT_NE(form->ListView()->currentItem(), nullptr);
    EXPECT_EQ(form->ListView()->currentItem()->text(0), "Payer 040");
    EXPECT_FALSE(form->AtFirstPage());
}

// Past 750 payers the Go To box reads, for each typed text, the first 100
// names of its first three letters and takes no name outside them. A payer
// that the rows read for an empty box (or for the name shown) do not hold
// is still reached by typing its name, and the list goes to it.
TEST_F(CrPayerWindow, GoToReachesAPayerPastThePageReadForTheTextBefore)
{
    // 650 names with Adams, 120 with Payer and the one below make 771, past the limit of 750. The
    // Adams rows sort first and fill the first 100, so no Payer is among them, while Payer 040 is
    // the 41st name under its own three letters.
    db.execute(
        "execute block as declare i integer = 0; begin while (i < 650) do begin "
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (1000 + :i, 'Adams ' || lpad(:i, 3, '0'), 'ADAMS ' || lpad(:i, 3, '0'), "
        "'y', 0); i = i + 1; end i = 0; while (i < 120) do begin "
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (2000 + :i, 'Payer ' || lpad(:i, 3, '0'), 'PAYER ' || lpad(:i, 3, '0'), "
        "'y', 0); i = i + 1; end end");
    db.execute(
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (3000, 'Baker, Tom', 'BAKER, TOM', 'y', 0)");
    // The payer count is remembered outside the window, so it is dropped after the inserts to make
    // the window count these 771 rows.
    CrCustomersConfigure(true, false).ForgetRecordCount();
    open();
    auto* listForm = qobject_cast<TCRMCWListViewForm*>(form->ListForm());
    ASSERT_NE(listForm, nullptr);
    TIncCombo& goTo = *listForm->cbGoToCustomer();
    ASSERT_NE(goTo.Engine().ComboList(), nullptr);
    // Confirms that the box really is in incremental search; in another style the test could pass
    // without touching the case it is meant for.
    ASSERT_EQ(goTo.Engine().Style, TComboStyle::csIncSearch);
    const auto goToPayer = [&](const char* name) {
        // Offscreen, the list closed last leaves no window active.
        QApplication::setActiveWindow(form);
        goTo.setFocus();
        ASSERT_TRUE(goTo.hasFocus());
        QTest::keyClicks(&goTo, name);
        // The box delays its read with a timer while keys arrive. Firing it by hand does the read
        // now and spares the test the wait.
        if (goTo.FillTimer().isActive()) goTo.FireFillTimer();
        QTest::keyClick(&goTo, Qt::Key_Return);
        QApplication::processEvents();
    };
    for (const char* shown : {"", "Baker, Tom"}) {
        SCOPED_TRACE(std::string("over \"") + shown + "\"");
        if (*shown) {
            ASSERT_NO_FATAL_FAILURE(goToPayer(shown));
            ASSERT_EQ(goTo.Text(), shown);
        }
        ASSERT_NO_FATAL_FAILURE(goToPayer("Payer 040"));
        EXPECT_EQ(goTo.Text(), "Payer 040");
        // Keys start at 2000 for these payers, so Payer 040 has 2040. Checking the key shows that
        // a row was chosen and not just a text left in the box.
        EXPECT_EQ(goTo.ChosenKey(), "2040");
        ASSERT_NE(form->ListView()->currentItem(), nullptr);
        EXPECT_EQ(form->ListView()->currentItem()->text(0), "Payer 040");
        goTo.AssignText("");
    }
}

// Go To lands on the row whose name is the text typed, else on the first
// row after it, also past the page shown: SMITH beside "Smithers, Jo", after
// 650 other payers.
TEST_F(CrPayerWindow, GoToPastThePageLandsOnTheNameTyped)
{
    db.execute(
        "execute block as declare i integer = 0; begin while (i < 650) do begin "
        "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN, "
        "CR_CUSTOMER_CATEGORY_ID) values (1000 + :i, 'Adams ' || lpad(:i, 3, '0'), 'ADAMS ' || lpad(:i, 3, '0'), "
        "'y', 0); i = i + 1; end end");
    for (const char* row : {"3000, 'Dupont, Rene', 'DUPONT, RENE', '9 Elm St'", "3001, 'SMITH', 'SMITH', '1 Caps Row'",
                            "3002, 'Smithers, Jo', 'SMITHERS, JO', '2 Long Rd'",
                            "3003, 'Smithson Ltd', 'SMITHSON LTD', '3 Mill Ln'"})
        db.execute(std::string("insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, "
                               "ADDRESS1, ACTIVEYN, CR_CUSTOMER_CATEGORY_ID) values (") +
                   row + ", 'y', 0)");
    CrCustomersConfigure(true, false).ForgetRecordCount();
    open();
    auto* listForm = qobject_cast<TCRMCWListViewForm*>(form->ListForm());
    ASSERT_NE(listForm, nullptr);
    TIncCombo& goTo = *listForm->cbGoToCustomer();
    // Gives a readable placeholder when no row is current, so a failed jump shows up as a
    // comparison and not as a null pointer access.
    const auto current = [&] {
        return form->ListView()->currentItem() ? form->ListView()->currentItem()->text(0).toStdString()
                                               : std::string("<none>");
    };
    // SMITH and Smithers, Jo share their first five letters, so a match by prefix alone could take
    // the wrong row. Return and Tab are both tried because either one can end the typing.
    const struct Case {
        const char* typed;
        Qt::Key leaveBy;
        const char* lands;
    } cases[] = {
        {"Smith", Qt::Key_Return, "SMITH"},
        {"Smith", Qt::Key_Tab, "SMITH"},
        {"Smithers, Jo", Qt::Key_Return, "Smithers, Jo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Go To \"") + c.typed + "\"");
        // Back to the first page, which holds Adams rows, so the payer looked for lies outside the
        // rows shown.
        form->actFirstPageExecute();
        goTo.AssignText("");
        // The road: a name at the far end of the list first.
        for (const bool last : {false, true}) {
            QApplication::setActiveWindow(form);
            goTo.setFocus();
            goTo.AssignText("");
            // The first pass goes to Dupont, Rene, the first name after the 650 Adams rows, and
            // the second to the name under test from there. It is typed in lower case and still
            // has to be found.
            QTest::keyClicks(&goTo, last ? c.typed : "dupont, rene");
            if (goTo.FillTimer().isActive()) goTo.FireFillTimer();
            QTest::keyClick(&goTo, last ? c.leaveBy : Qt::Key_Tab);
            QApplication::processEvents();
            if (!last) {
                ASSERT_EQ(current(), "Dupont, Rene");
            }
        }
        EXPECT_EQ(current(), c.lands);
        // The detail must follow the list: a jump that moved only the highlighted row would leave
        // another payer in the fields.
        EXPECT_EQ(form->frameCustomers()->edtCustomerName()->text().toStdString(), c.lands);
    }
    // A text that is no name lands on the first name after it; past the
    // last name, on the last.
    for (const auto& [value, lands] : std::vector<std::pair<const char*, const char*>>{
             {"SMITHE", "Smithers, Jo"}, {"SMITHERSZ", "Smithson Ltd"}, {"ZZZ", "Smithson Ltd"}}) {
        SCOPED_TRACE(value);
        form->actFirstPageExecute();
        // Works without the box. SMITHE falls between SMITH and SMITHERS, JO and takes the latter;
        // SMITHERSZ sorts after the comma of SMITHERS, JO and takes Smithson Ltd; nothing follows
        // ZZZ, so the last payer is taken.
        form->GoToValue(QString(value), true);
        EXPECT_EQ(current(), lands);
    }
}

TEST_F(CrPayerWindow, SortedByCityThePagesNeitherLoseNorRepeatAPayer)
{
    // Six towns, two states: many payers share a city, and the state and
    // zip do not order the rows within it.
    db.execute("execute block as declare i integer = 1; declare c varchar(20); begin while (i <= 100) do begin "
               "c = 'Town ' || mod(:i * 7, 6); "
               "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, CITY, CITY_UPPER, "
               "STATE, STATE_UPPER, ZIPCODE, ZIPCODE_UPPER, ACTIVEYN, CR_CUSTOMER_CATEGORY_ID) values (:i, "
               "'Payer ' || lpad(:i, 3, '0'), 'PAYER ' || lpad(:i, 3, '0'), :c, upper(:c), "
               "iif(mod(:i, 2) = 0, 'NY', 'CT'), iif(mod(:i, 2) = 0, 'NY', 'CT'), 12500 + mod(:i, 5), "
               "12500 + mod(:i, 5), 'y', 0); i = i + 1; end end");
    open<TCrMcwFifteenRowsForm>();
    // Column 2 is City, ST Zip; the click goes through the header as a clerk's would.
    qortest::clickHeader(*form->ListView(), 2);
    std::vector<std::string> payers, cities;
    const auto take = [&] {
        for (int i = 0; i < form->ListView()->topLevelItemCount(); ++i) {
            payers.push_back(form->ListView()->topLevelItem(i)->text(0).toStdString());
            // The first six characters are the town with its digit, as in Town 3, which leaves the
            // state and zip out of the order check.
            cities.push_back(form->ListView()->topLevelItem(i)->text(2).toStdString().substr(0, 6));
        }
    };
    // The first page is taken before the loop, which collects a page only after moving on.
    take();
    for (int pages = 1; !form->AtLastPage() && pages < 20; ++pages) {
        form->actNextPageExecute();
        take();
    }
    EXPECT_EQ(payers.size(), 100u);
    // The two counts work together: 100 rows read with 100 different names means none was repeated
    // and so none was lost.
    EXPECT_EQ(std::set<std::string>(payers.begin(), payers.end()).size(), 100u);
    EXPECT_TRUE(std::is_sorted(cities.begin(), cities.end()));
}

TEST_F(CrPayerWindow, ThePageHoldsTheRowsTheListShows)
{
    addPayers();
    open();
    // This uses the plain window, whose page size follows the height of the list, and not the one
    // fixed at 15.
    const int small = form->RecordsPerPage();
    form->resize(780, 900);
    // The new height reaches the list through events, so the page size is read again after they
    // have run.
    QApplication::processEvents();
    const int large = form->RecordsPerPage();
    EXPECT_GT(small, 5);
    EXPECT_GT(large, small);
    // The search object must have taken over the larger size as well, or it would go on reading
    // pages shorter than the list can show.
    EXPECT_EQ(form->Search()->PageSize(), large);
}

}  // namespace
