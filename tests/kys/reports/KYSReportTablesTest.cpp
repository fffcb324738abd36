// Report messages (headers, their lookup, the messages table a report
// prints, the preferences editor) and column collections (rows, list, the
// chooser and the designer label) against a suite database made by the
// schema manager.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "IncCombo.h"
#include "KYDao.h"
#include "KYSDetailTotalReportOptionsFrm.h"
#include "KYSPrefsPanelFrms.h"
#include "KYSReportUnits.h"
#include "KYSSyRptMsgReportsBusinessRules.h"
#include "KYSSysPrefReportMessageExecUnit.h"
#include "QorAnsi.h"
#include "QorReportComponents.h"
#include "QorReportLayout.h"
#include "QorReportModel.h"
#include "QorScriptedDialogPresenter.h"
#include "SYRptColumnCollectionBusinessRules.h"
#include "SchemaTestDb.h"
#include "SyRptColumnCollectionsFrm.h"
#include "SyRptColumnCollectionsReportUnit.h"
#include "TestSupport.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace {

// Every text a template prints, run without data.
std::string kysTablesPrinted(const std::string& text)
{
    // The pipelines object stays empty, so what prints can come only from captions and from
    // scripts inside the template. The texts of the items are joined page after page with no
    // separator, which lets a test compare the whole printed output with one short string.
    auto def = qor::reports::BuildReportDefinition(qor::reports::ParseRtm(text), "tables.rtm");
    qor::reports::TQorReportPipelines pipes;
    qor::reports::TQorReportLayout layout(def, pipes);
    std::string printed;
    layout.run([&](const qor::reports::ReportPage& p) {
        for (const auto& it : p.items) printed += it.text;
    });
    return printed;
}

// One database and one temporary folder serve the whole suite, and the tests work through the
// process-wide suite storage. A test that changes a fixture row therefore has to put it back, as
// the two editor tests do for messages 10 and 11. Rows a test adds for itself use ids outside the
// fixture's, such as 9 and 90.
class KysReportTablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Created once per suite and held by static pointers, because the static set-up and
        // tear-down functions have no fixture object to keep them in. TearDownTestSuite deletes
        // both after the storage is closed.
        db_ = new qortest::SchemaDatabase();
        dir_ = new qortest::TempDir();
        const std::string root = dir_->file("REPORTS");
        const std::string custom = dir_->file("custom/cr");
        // Writes the smallest template the tests need, making its folders first. The caption goes
        // into ArchiveFileName, and ReportCaption is later checked against it: "Deposit Slip&GL"
        // has to come back as "Deposit Slip", so the ampersand and what follows it are not part of
        // the caption.
        auto put = [](const std::string& path, const std::string& caption) {
            fs::create_directories(fs::path(path).parent_path());
            qortest::writeFile(
                path, "object ppReport: Report\r\n  ArchiveFileName = '" + caption + "'\r\n  Tag = 1\r\nend\r\n");
        };
        put(root + "/standard/deposits/slip.rtm", "Deposit Slip&GL");
        put(root + "/standard/dup.rtm", "Duplicate");
        put(custom + "/monthly/mine.rtm", "My Report");
        // The alias is spelled "Deposits" while the folder on disk and in the row is "deposits",
        // and the header test still expects "Bank Deposits". The match between folder and alias
        // must therefore ignore case. The options are opened before any header is asked for its
        // alias or its file.
        qortest::writeFile(dir_->file("app.ini"),
                           "[Paths]\r\nReports=" + root + "\r\n[DirectoryAlias]\r\nDeposits=Bank Deposits\r\n");
        OpenAppOptions(dir_->file("app.ini"));
        SetReportMessagesCustomFolder(custom);
        const std::string mine = custom + "/monthly/mine.rtm";
        std::string mineUpper = mine;
        // The temporary path is known only at run time, so its upper-case column value is computed
        // here. The cast to unsigned char is required because toupper is undefined for negative
        // char values other than EOF.
        for (char& c : mineUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The rows are laid out to force particular cases. Header 3 names a template that put()
        // did not write; headers 4 and 5 share one file under the programs CR and AP; messages 10
        // and 11 and columns 100 and 101 are inserted against their title and number order, so a
        // result in insertion order would fail.
        for (const std::string& sql : std::vector<std::string>{
                 "insert into SY_RPT_MSG_REPORTS values (1, 'standard\\deposits\\slip.rtm', "
                 "'STANDARD\\DEPOSITS\\SLIP.RTM', 'CR')",
                 "insert into SY_RPT_MSG_REPORTS values (2, '" + mine + "', '" + mineUpper + "', 'CR')",
                 "insert into SY_RPT_MSG_REPORTS values (3, 'standard\\deposits\\gone.rtm', "
                 "'STANDARD\\DEPOSITS\\GONE.RTM', 'CR')",
                 "insert into SY_RPT_MSG_REPORTS values (4, 'standard\\dup.rtm', 'STANDARD\\DUP.RTM', 'CR')",
                 "insert into SY_RPT_MSG_REPORTS values (5, 'standard\\dup.rtm', 'STANDARD\\DUP.RTM', 'AP')",
                 "insert into SY_RPT_MSG_DETAILS values (10, 1, 'B-Footer', 'Thank you')",
                 "insert into SY_RPT_MSG_DETAILS values (11, 1, 'A-Header', 'Hello')",
                 "insert into SY_RPT_MSG_DETAILS values (20, 2, 'Note', 'Custom note')",
                 "insert into SY_RPT_MSG_DETAILS values (30, 3, 'Gone', 'Never shown')",
                 "insert into SY_RPT_COLUMN_COLLECTIONS (REPORT_ID, REPORT_NAME, REPORT_NAME_UPPER) "
                 "values (1, 'Payroll Summary', 'PAYROLL SUMMARY')",
                 "insert into SY_RPT_COLUMN_COLLECTIONS (REPORT_ID, REPORT_NAME, REPORT_NAME_UPPER) "
                 "values (2, 'O''Brien Totals', 'O''BRIEN TOTALS')",
                 "insert into SY_RPT_COLUMN_COLLECTIONS (REPORT_ID, REPORT_NAME, REPORT_NAME_UPPER) "
                 "values (3, 'n/a', 'N/A')",
                 "insert into BB_BANKS (BANK_ID, NAME) values (1, 'First National')",
                 "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, ENTRY_TYPE) values (7, 1, "
                 "'E-Check')",
                 "insert into BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID, BANK_ID, ENTRY_TYPE) values (8, 1, "
                 "'Check')",
                 "insert into SY_RPT_FORMULA_NAMES (FORMULA_ID, FORMULA_NAME, FORMULA_NAME_UPPER) "
                 "values (10, 'Net', 'NET')",
                 "insert into SY_RPT_COLUMNS (REPORT_DETAIL_ID, REPORT_ID, COLUMN_NUMBER, COLUMN_HEADING, FORMULA_ID) "
                 "values (100, 1, 2, 'Second', 10)",
                 "insert into SY_RPT_COLUMNS (REPORT_DETAIL_ID, REPORT_ID, COLUMN_NUMBER, COLUMN_HEADING, FORMULA_ID) "
                 "values (101, 1, 1, 'First', 10)",
             })
            db_->execute(sql);
        KYDao::TStorage& s = KYDao::SuiteStorage();
        // The storage builds its objects from the classes registered here. The dynamic_casts in
        // the tests to TSyRptMsgReport and TSYRptColumnCollection depend on this, so the classes
        // are set before the storage is opened and reads its first row.
        s.SetSyRptMsgReportsClass(TSyRptMsgReport::Class);
        s.SetSyRptMsgDetailsClass(TSyRptMsgDetail::Class);
        s.SetSyRptColumnCollectionsClass(TSYRptColumnCollection::Class);
        s.SetConnectParams(db_->params());
        s.Open();
        RegisterColumnCollectionsLabel();
    }
    static void TearDownTestSuite()
    {
        UnregisterColumnCollectionsLabel();
        KYDao::TStorage& s = KYDao::SuiteStorage();
        s.Close();
        // The storage outlives this suite, so the classes set in SetUpTestSuite are replaced by
        // the default class of each table. Without this, another suite in the same program would
        // receive this suite's model classes. The database is deleted further down, once the
        // storage has closed its connection to it.
        for (int table = 0; table < kydao::tid::Count; ++table)
            s.SetTableClass(table, *KYDao::TStorage::Tables()[static_cast<size_t>(table)]->defaultClass);
        SetReportProgramCode(std::nullopt);
        SetReportMessagesCustomFolder({});
        CloseAppOptions();
        delete db_;
        delete dir_;
    }
    // The program code is process-wide and takes part in the header lookup. Setting it before each
    // test undoes what HeadersAreFoundByFileNameAndProgram leaves behind when it switches to
    // "PAYROLL".
    void SetUp() override { SetReportProgramCode(std::string("CR")); }
    // Drops what the storage still holds from this test, such as unsaved models, so the next
    // lookup reads the database again. This matters where a test has restored a row by SQL, which
    // the objects in memory know nothing of.
    void TearDown() override { s.CancelUpdates(); }

    static std::string Value(const std::string& sql) { return db_->value(sql); }

    static inline qortest::SchemaDatabase* db_ = nullptr;
    static inline qortest::TempDir* dir_ = nullptr;
    KYDao::TStorage& s = KYDao::SuiteStorage();
};

TEST_F(KysReportTablesTest, HeadersAreFoundByFileNameAndProgram)
{
    TSyRptMsgReport* slip = TSyRptMsgReport::LocateByFileName("standard\\deposits\\SLIP.rtm");
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->ReportId(), 1);
    // Held by the storage now: found again without the database.
    EXPECT_EQ(TSyRptMsgReport::LocateByFileName("STANDARD\\DEPOSITS\\SLIP.RTM"), slip);
    EXPECT_EQ(slip->ReportCaption(), "Deposit Slip");
    EXPECT_EQ(slip->DirectoryAlias(), "Bank Deposits");
    EXPECT_TRUE(slip->IsAStandardReport());
    EXPECT_TRUE(slip->DoesReportExist());
    // Headers 4 and 5 both name this file. The program code "CR" set in SetUp decides for 4;
    // header 5 belongs to "AP".
    EXPECT_EQ(TSyRptMsgReport::LocateByFileName("standard\\dup.rtm")->ReportId(), 4);

    TSyRptMsgReport* mine = TSyRptMsgReport::LocateByFileName(dir_->file("custom/cr/monthly/mine.rtm"));
    ASSERT_NE(mine, nullptr);
    // The path lies under the custom folder, here custom/cr, so the alias is built from what
    // follows it: the subfolder "monthly" gives "Custom.Monthly". The editor later shows the same
    // two parts as a parent node and its child.
    EXPECT_EQ(mine->DirectoryAlias(), "Custom.Monthly");
    EXPECT_EQ(mine->ReportCaption(), "My Report");
    TSyRptMsgReport* gone = TSyRptMsgReport::LocateByFileName("standard\\deposits\\gone.rtm");
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->DoesReportExist());
    // With no file to read a caption from, the header falls back to the file name as it is stored
    // in the row.
    EXPECT_EQ(gone->ReportCaption(), "standard\\deposits\\gone.rtm");
    EXPECT_EQ(TSyRptMsgReport::LocateByFileName("standard\\none.rtm"), nullptr);

    // A program code longer than the column: no program filter, and two
    // headers of one file give none.
    s.CancelUpdates();
    SetReportProgramCode(std::string("PAYROLL"));
    EXPECT_EQ(TSyRptMsgReport::LocateByFileName("standard\\dup.rtm"), nullptr);
    // The missing program filter does no harm here, since a single header names this file. The
    // null result above comes from the two matches, 4 and 5, and not from the long code itself.
    ASSERT_NE(TSyRptMsgReport::LocateByFileName("standard\\deposits\\slip.rtm"), nullptr);
}

TEST_F(KysReportTablesTest, MessagesPrintAsOneRecordFramedByLineBreaks)
{
    qor::reports::TQorReportRowSet table;
    TKYSSyRptMsgReportsBusinessRules rules(TSyRptMsgReport::LocateByFileName("standard\\deposits\\slip.rtm"));
    EXPECT_TRUE(rules.MessagesForReport(table));
    ASSERT_EQ(table.fields().size(), 2u);
    // The fields take their names from the message titles and stand in title order: message 11,
    // "A-Header", comes before message 10, "B-Footer", though it was inserted later.
    EXPECT_EQ(table.fields()[0].name, "A-Header");
    EXPECT_EQ(table.fields()[1].name, "B-Footer");
    ASSERT_EQ(table.rowCount(), 1);
    // One line break goes before the text and two after it, so "Hello" becomes
    // "\r\nHello\r\n\r\n".
    EXPECT_EQ(std::get<std::string>(table.value(0, 0)), "\r\nHello\r\n\r\n");
    EXPECT_EQ(std::get<std::string>(table.value(0, 1)), "\r\nThank you\r\n\r\n");

    // Neither a null header nor header 4, which has no messages, is an error: both give a table
    // with the single field "NoMsgs" and no row. The table still holds the two fields from above
    // on the first pass, so a count of one also proves that old fields are replaced rather than
    // added to.
    for (TSyRptMsgReport* header :
         {static_cast<TSyRptMsgReport*>(nullptr), TSyRptMsgReport::LocateByFileName("standard\\dup.rtm")}) {
        TKYSSyRptMsgReportsBusinessRules none(header);
        EXPECT_FALSE(none.MessagesForReport(table));
        ASSERT_EQ(table.fields().size(), 1u);
        EXPECT_EQ(table.fields()[0].name, "NoMsgs");
        EXPECT_EQ(table.rowCount(), 0);
    }
}

TEST_F(KysReportTablesTest, SavingStampsTheProgramAndDeletingAppliesAtOnce)
{
    auto* header = dynamic_cast<TSyRptMsgReport*>(s.SyRptMsgReportsWorking().AddModel());
    ASSERT_NE(header, nullptr);
    header->SetReportFilename("standard\\new.rtm");
    header->SetReportFilenameUpper("STANDARD\\NEW.RTM");
    TKYSSyRptMsgReportsBusinessRules rules(header);
    rules.SaveData();
    // The test sets no program on the header, so "CR" can only have been filled in by SaveData
    // from the current program code.
    EXPECT_EQ(header->Sourceapp(), "CR");
    // A message added to the header's list belongs to it before it is saved.
    auto* message = header->SyRptMsgDetails()->AddModel();
    EXPECT_EQ(message->ReportId(), header->ReportId());
    s.CancelUpdates();

    // Inserted by SQL behind the storage's back, so the lookup below has to fetch it from the
    // database. The test calls nothing but DeleteData before it counts the rows, which is how it
    // shows that the header and its message are gone from the database at once.
    db_->execute("insert into SY_RPT_MSG_REPORTS values (9, 'standard\\x.rtm', 'STANDARD\\X.RTM', 'CR')");
    db_->execute("insert into SY_RPT_MSG_DETAILS values (90, 9, 'T', 'x')");
    TKYSSyRptMsgReportsBusinessRules doomed(TSyRptMsgReport::LocateByFileName("standard\\x.rtm"));
    doomed.DeleteData();
    EXPECT_EQ(Value("select count(*) from SY_RPT_MSG_REPORTS where REPORT_ID = 9"), "0");
    EXPECT_EQ(Value("select count(*) from SY_RPT_MSG_DETAILS where MESSAGE_ID = 90"), "0");
}

TEST_F(KysReportTablesTest, EditorShowsExistingTemplatesAndWritesEditedMessages)
{
    QTreeWidget tree;
    TKYSSysPrefReportMessageExec editor(tree);
    editor.ReadFromDatabase();
    // The template that is gone is not offered; the custom one sits under "Custom".
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    // Only two top nodes appear because a report needs both a template file and a message. Header
    // 3 has no file, and standard\dup.rtm has no messages, so neither adds a node.
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Bank Deposits");
    EXPECT_EQ(tree.topLevelItem(1)->text(0), "Custom");
    EXPECT_EQ(tree.topLevelItem(1)->child(0)->text(0), "Monthly");
    // Messages 10, 11 and 20. Message 30 is left out along with its missing template.
    EXPECT_EQ(editor.Rows().size(), 3u);
    // The report of the first message is selected and expanded.
    QTreeWidgetItem* slip = tree.currentItem();
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->text(0), "Deposit Slip");
    EXPECT_TRUE(slip->isExpanded());
    EXPECT_FALSE(tree.topLevelItem(1)->isExpanded());
    // Called without an argument, both methods look at the current node. That is the report here
    // and not a message, so there is no text to show.
    EXPECT_FALSE(editor.IsMessageNode());
    EXPECT_EQ(editor.MemoTextFor(), "");

    // Children follow title order, so child 0 is "A-Header" and child 1 is "B-Footer".
    QTreeWidgetItem* footer = slip->child(1);
    EXPECT_TRUE(editor.IsMessageNode(footer));
    EXPECT_EQ(editor.MemoTextFor(footer), "Thank you");
    tree.setCurrentItem(footer);
    // StoreMemoText takes no node and works on the current one, so the footer has to be made
    // current first. The text is kept in the editor until WriteToDatabase.
    editor.StoreMemoText(qor::StringList{"Thank you", "for your payment"});
    // Nothing is written before the editor writes.
    EXPECT_EQ(Value("select MESSAGE_DESC from SY_RPT_MSG_DETAILS where MESSAGE_ID = 10"), "Thank you");
    editor.WriteToDatabase();
    // Every line of an edited message is written with a line break after it, the last one
    // included. Message 11 was not edited and keeps "Hello" without a break, so unchanged messages
    // are not rewritten.
    EXPECT_EQ(Value("select MESSAGE_DESC from SY_RPT_MSG_DETAILS where MESSAGE_ID = 10"),
              "Thank you\r\nfor your payment\r\n");
    EXPECT_EQ(Value("select MESSAGE_DESC from SY_RPT_MSG_DETAILS where MESSAGE_ID = 11"), "Hello");
    // The database is shared by the suite and the panel test expects the original footer text,
    // whichever test runs first.
    db_->execute("update SY_RPT_MSG_DETAILS set MESSAGE_DESC = 'Thank you' where MESSAGE_ID = 10");
}

TEST_F(KysReportTablesTest, MessagesPanelEditsOnlyMessageNodesAndKeepsTextAcrossNodes)
{
    TKYSSysPrefReportMessagePanelForm panel;
    panel.resize(480, 420);
    panel.show();
    QTreeWidget& tree = *panel.tvAvailableReports();
    QPlainTextEdit& memo = *panel.memMessage();
    EXPECT_EQ(tree.headerItem()->text(0), "Select a Report");
    // The report selected at the start is no message: empty and read-only.
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0), "Deposit Slip");
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_TRUE(memo.isReadOnly());

    QTreeWidgetItem* slip = tree.currentItem();
    QTreeWidgetItem* header = slip->child(0);
    QTreeWidgetItem* footer = slip->child(1);
    tree.setCurrentItem(footer);
    EXPECT_EQ(memo.toPlainText(), "Thank you");
    EXPECT_FALSE(memo.isReadOnly());
    qortest::saveScreenshot(panel, "KYSPrefsReportMessagesPanel");
    memo.setPlainText("Thank you\nfor your payment");
    // Moving to another node is what makes the panel keep the text typed for the footer. The memo
    // then shows the header's own text, and the footer edit waits for CommitPanel.
    tree.setCurrentItem(header);
    EXPECT_EQ(memo.toPlainText(), "Hello");
    tree.setCurrentItem(slip);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
    EXPECT_TRUE(memo.isReadOnly());
    // Nothing reaches the database before the panel is applied.
    EXPECT_EQ(Value("select MESSAGE_DESC from SY_RPT_MSG_DETAILS where MESSAGE_ID = 10"), "Thank you");
    tree.setCurrentItem(header);
    memo.setPlainText("Welcome");
    // The header edit is still only in the memo, because no change of node follows it. CommitPanel
    // has to pick it up along with the footer edit kept earlier, otherwise "Welcome" would be
    // lost.
    panel.CommitPanel();
    EXPECT_EQ(Value("select MESSAGE_DESC from SY_RPT_MSG_DETAILS where MESSAGE_ID = 10"),
              "Thank you\r\nfor your payment\r\n");
    EXPECT_EQ(Value("select MESSAGE_DESC from SY_RPT_MSG_DETAILS where MESSAGE_ID = 11"), "Welcome\r\n");
    db_->execute("update SY_RPT_MSG_DETAILS set MESSAGE_DESC = 'Thank you' where MESSAGE_ID = 10");
    db_->execute("update SY_RPT_MSG_DETAILS set MESSAGE_DESC = 'Hello' where MESSAGE_ID = 11");
}

TEST_F(KysReportTablesTest, DetailTotalOptionsOpenOnDetailAndReturnTheirState)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // The script is queued before the dialog is opened, since RunDetailTotalOptionsDialog does not
    // return until the dialog has ended. The cast to a reference throws if some other dialog turns
    // up.
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TKYSDetailTotalReportOptionsForm&>(d);
        EXPECT_EQ(form.windowTitle(), "Report Options");
        EXPECT_EQ(form.edtNotation->text(), "Draft");
        EXPECT_TRUE(form.rbDetail->isChecked());
        form.show();
        qortest::saveScreenshot(form, "KYSDetailTotalReportOptionsForm");
        form.rbTotals->setChecked(true);
        TQorScriptedDialogPresenter::ClickButton(d, "btnOK");
    });
    std::string notation = "Draft";
    // Both flags go in as false, yet the form opens with rbDetail checked, so detail is the
    // starting choice. On return they hold the state of the two buttons: detail false, totals
    // true.
    bool detail = false, totals = false;
    RunDetailTotalOptionsDialog(notation, detail, totals);
    EXPECT_EQ(notation, "Draft");
    EXPECT_FALSE(detail);
    EXPECT_TRUE(totals);
}

TEST_F(KysReportTablesTest, CollectionRowsColumnsAndList)
{
    // The text starts at "from", with the page size and the order passed separately. Ordering by
    // report_id fixes the positions used below: index 0 is collection 1 and index 2 is collection
    // 3.
    auto* rows = s.FetchSyRptColumnCollectionsFirstPageBySql(" from SY_RPT_COLUMN_COLLECTIONS ", 10, "report_id");
    ASSERT_EQ(rows->Count(), 3);
    auto* payroll = dynamic_cast<TSYRptColumnCollection*>(rows->ModelAt(0));
    auto* blank = dynamic_cast<TSYRptColumnCollection*>(rows->ModelAt(2));
    ASSERT_NE(payroll, nullptr);
    // A collection without a name is stored as "n/a" and presented as an empty string. The
    // conversion works both ways: setting an empty name stores "n/a" again.
    EXPECT_EQ(blank->ReportnameStr(), "");
    blank->SetReportnameStr("");
    EXPECT_EQ(blank->ReportName(), "n/a");
    TSyRptColumns* columns = payroll->SyRptColumns();
    ASSERT_EQ(columns->Count(), 2);
    // Columns are ordered by COLUMN_NUMBER, so column 101 with number 1 comes before column 100
    // with number 2. A column added to the list takes over the collection's id, here 1.
    EXPECT_EQ(columns->ModelAt(0)->ColumnHeading(), "First");
    EXPECT_EQ(columns->ModelAt(1)->ColumnHeading(), "Second");
    EXPECT_EQ(columns->AddModel()->ReportId(), 1);
    // The fetched page is handed back to the storage by its caller. The pointers taken from it,
    // payroll, blank and columns, are not used after this.
    s.ReleaseHeapObject(rows);

    qor::StringList names, keys;
    FillColumnCollectionList(&names, &keys);
    // The two lists run in parallel and are sorted by the name shown. The "n/a" collection shows
    // as an empty line and comes first, which puts key 3 ahead of 2 and 1.
    EXPECT_EQ(names.text(), "\r\nO'Brien Totals\r\nPayroll Summary\r\n");
    EXPECT_EQ(keys.text(), "3\r\n2\r\n1\r\n");
}

TEST_F(KysReportTablesTest, LabelKeyFromItsIdOrItsCaption)
{
    using qor::reports::RtmValue;
    struct Case {
        int reportId;
        const char* caption;
        int key;
    };
    // An id on the label wins over its caption: 3 is returned although the caption names
    // collection 1. In the other cases -1 means that no ReportID is set, and the caption is looked
    // up without regard to case. Apostrophes count as part of the name, so "o'brien totals" finds
    // 2 and the last caption matches no name and gives -1.
    for (const Case& c : {Case{3, "Payroll Summary", 3}, Case{-1, "payroll SUMMARY", 1}, Case{-1, "o'brien totals", 2},
                          Case{-1, "Nobody' or 1=1 --", -1}}) {
        SCOPED_TRACE(c.caption);
        qor::reports::RtmObject o{"lblCollection", TppSyRptColumnCollectionsLabel::KindName, 0, {}, {}};
        o.set("Caption", RtmValue::Text(c.caption));
        if (c.reportId != -1) o.set("ReportID", RtmValue::Number(c.reportId));
        EXPECT_EQ(TppSyRptColumnCollectionsLabel(o).Keyvalue(), c.key);
    }
}

TEST_F(KysReportTablesTest, ChooserShowsTheCollectionAndNeedsAName)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scoped(presenter);
    // With -1 the combo is blank; OK without a name keeps the dialog open.
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TSyRPTColumnCollectionsForm&>(d);
        EXPECT_EQ(form.windowTitle(), "Report Name");
        EXPECT_EQ(form.cbReportName->Text(), "");
        TQorScriptedDialogPresenter::ClickButton(d, "btnOK");
    });
    // Answers the message that OK raises when the name is empty. Queued entries are used in the
    // order the dialogs open, so it follows the script for the chooser.
    presenter.QueueAnswer(mrOk);
    int id = -1;
    EXPECT_FALSE(ChooseColumnCollection(id));
    EXPECT_EQ(id, -1);
    ASSERT_EQ(presenter.Messages.size(), 1u);
    EXPECT_EQ(presenter.Messages[0].Text, "You must enter a report name before you may continue.");

    // The label's pop-up menu: the chooser opens on the label's collection
    // and the chosen one becomes its ReportID.
    qor::reports::RtmObject label{"lblCollection", TppSyRptColumnCollectionsLabel::KindName, 0, {}, {}};
    label.set("ReportID", qor::reports::RtmValue::Number(2));
    presenter.QueueDialog([](QDialog& d) {
        auto& form = dynamic_cast<TSyRPTColumnCollectionsForm&>(d);
        EXPECT_EQ(form.cbReportName->Text(), "O'Brien Totals");
        form.show();
        qortest::saveScreenshot(form, "SyRPTColumnCollectionsForm");
        // Picks the entry by its key, the collection id as text, so the label should move from
        // collection 2 to 1.
        form.cbReportName->Engine().SelectByKey("1");
        TQorScriptedDialogPresenter::ClickButton(d, "btnOK");
    });
    const auto menu = qor::reports::ReportComponentMenu(TppSyRptColumnCollectionsLabel::KindName);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].caption, "Report Name");
    // The menu item is addressed by its name "ReportName", while the user sees the caption "Report
    // Name". The change is written into the RtmObject itself, which is why a newly made label
    // object reads the new id from it.
    qor::reports::ApplyReportMenuItem({&label}, "ReportName");
    EXPECT_EQ(TppSyRptColumnCollectionsLabel(label).ReportID(), 1);
    // Cancel leaves it.
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::ClickButton(d, "btnCancel"); });
    qor::reports::ApplyReportMenuItem({&label}, "ReportName");
    EXPECT_EQ(TppSyRptColumnCollectionsLabel(label).ReportID(), 1);
}

TEST_F(KysReportTablesTest, TheLabelIsAKindOfTheTemplateFormat)
{
    const std::string text =
        "object ppReport: Report\n  ArchiveFileName = 'Cols'\n  Tag = 1\n"
        "  object Title: TitleBand\n    Height = 10\n"
        "    object lblCols: SyRptColumnCollectionsLabel\n      Caption = 'Payroll Summary'\n"
        "      ReportID = 1\n      Width = 60\n      Height = 5\n    end\n  end\nend\n";
    // The kind in the template text is known to the report builder because SetUpTestSuite called
    // RegisterColumnCollectionsLabel. The label prints its caption.
    EXPECT_EQ(kysTablesPrinted(text), "Payroll Summary");
    bool onPalette = false;
    for (const auto& e : qor::reports::ReportPalette())
        onPalette = onPalette || (e.kind == "SyRptColumnCollectionsLabel" && e.page == "Payroll Components" &&
                                  e.hint == "Formula Names");
    EXPECT_TRUE(onPalette);
}

TEST_F(KysReportTablesTest, IsECheckReadsTheBankAccountEntryOfTheStorage)
{
    EXPECT_EQ(SuiteBankAccountEntryType(7), std::optional<std::string>("E-Check"));
    EXPECT_EQ(SuiteBankAccountEntryType(8), std::optional<std::string>("Check"));
    EXPECT_EQ(SuiteBankAccountEntryType(99), std::nullopt);
    RegisterSuiteReportUnits();
    // The label's caption is empty and the script sets the text to "right" only if entry 7 is an
    // e-check while entry 8, a plain check, and entry 99, which has no row, are not. Any other
    // outcome prints nothing. The doubled quotes are one quote each inside a quoted template
    // string.
    const std::string text =
        "object ppReport: Report\n  ArchiveFileName = 'E'\n  Tag = 1\n"
        "  object Title: TitleBand\n    Height = 10\n"
        "    object lblKind: Label\n      Caption = ''\n      Width = 60\n      Height = 5\n"
        "      OnGetText = (\n        'var A, B, C: boolean; IsECheck(7, A); IsECheck(8, B); "
        "IsECheck(99, C);'\n        'if A and not B and not C then Text := ''right''')\n"
        "    end\n  end\nend\n";
    EXPECT_EQ(kysTablesPrinted(text), "right");
    UnregisterSuiteReportUnits();
    // The label is registered again because the suite still relies on it after the report units
    // are taken away: other tests may follow, and TearDownTestSuite unregisters it itself.
    RegisterColumnCollectionsLabel();
}

}  // namespace
