// The copy tool of transaction codes on a real embedded database: the From
// department's codes listed, rows moved both ways (Add All reverses them),
// the buttons following the grids, a copy refused with its warnings and the
// first offending code focused, a copy that clears the window, and a From
// box that reloads the grids only for another department (a look at its
// list, or another department's first letters left in it, keep the codes
// picked to copy). A picture with realistic codes goes to the build's
// screens folder.
#include "CrToolCTCFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <utility>

#include "CRComboCodeTables.h"
#include "CRComboTranCodes.h"
#include "CRCopyTransactionCode.h"
#include "CrCodesTestDb.h"
#include "CrTranCodeSeed.h"
#include "IncCombo.h"
#include "QorConversions.h"
#include "QorFormRegistry.h"
#include "TestSupport.h"

namespace {

using crtest::SeedTranCode;

class CrCopyTool : public crtest::CrCodesDbTest {
protected:
    void SetUp() override
    {
        CrCodesDbTest::SetUp();
        AddSummaryCode(3, "CLERKONLY", "GEN", "100-000-10100.000", "100-000-40200.000", 5);
        // The combos list active departments only.
        Exec("update CR_DEPARTMENTS set ACTIVE_YN = 'y'");
        Exec("alter sequence cr_transaction_codes_ids restart with 500");
        Exec("alter sequence cr_transaction_code_dtls_ids restart with 50000");
        SeedTranCode(db, 10, 5, "Dog", "Dog license", 1, {{1, "15", "Dog license fee"}});
        SeedTranCode(db, 11, 5, "Bldg", "Building permit", 1, {{1, "60", "Permit fee"}});
        SeedTranCode(db, 12, 5, "Copies", "Photocopies", 3, {{1, "0", "Copies"}});
        SeedTranCode(db, 13, 5, "Marriage", "Marriage license", 3, {{3, "0", "Clerk only"}});
        SeedTranCode(db, 20, 6, "dog", "Treasurer dog tags", 3, {{1, "0", "Tags"}}, false);
        CrPlainTranCodeCacheDropHook() = [this] { ++cacheDrops; };
        // The configurators outlive the test's database: they read this one.
        CrDepartmentsConfigure().ForgetRecordCount();
        CrTranCodesConfigure().ClearCodeCache();
        tool = new TCrToolCTCForm();
        tool->resize(760, 460);
        tool->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete tool.data();
        CrDepartmentsConfigure().ForgetRecordCount();
        CrTranCodesConfigure().ClearCodeCache();
        CrPlainTranCodeCacheDropHook() = nullptr;
        CrCodesDbTest::TearDown();
    }
    static QStringList codes(QTableWidget* grid)
    {
        QStringList texts;
        for (int i = 0; i < grid->rowCount(); ++i) texts << grid->item(i, 0)->text();
        return texts;
    }
    void chooseFrom(const char* key)
    {
        tool->cbFromDept()->SelectByKey(key);
        tool->cbFromDeptCloseUp();
    }
    void select(QTableWidget* grid, std::initializer_list<int> rows)
    {
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        grid->setCurrentCell(*rows.begin(), 0, QItemSelectionModel::NoUpdate);
    }

    QPointer<TCrToolCTCForm> tool;
    int cacheDrops = 0;
};

TEST_F(CrCopyTool, MovesCodesBetweenTheGridsAndTheButtonsFollow)
{
    EXPECT_EQ(tool->windowTitle(), "Copy Transaction Codes");
    EXPECT_EQ(tool->btnClose->text(), "Cancel");
    EXPECT_FALSE(tool->btnOK()->isEnabled());
    EXPECT_FALSE(tool->btnAdd()->isEnabled());
    chooseFrom("5");
    EXPECT_EQ(codes(tool->cxgFromTranCodes()), (QStringList{"Bldg", "Copies", "Dog", "Marriage"}));
    EXPECT_EQ(tool->cxgFromTranCodes()->item(0, 1)->text(), "Building permit");
    EXPECT_EQ(tool->cxgFromTranCodes()->item(0, 2)->text(), "11");

    select(tool->cxgFromTranCodes(), {0, 2});
    EXPECT_TRUE(tool->btnAdd()->isEnabled());
    tool->btnAddClick();
    EXPECT_EQ(codes(tool->cxgToTranCodes()), (QStringList{"Bldg", "Dog"}));
    EXPECT_EQ(codes(tool->cxgFromTranCodes()), (QStringList{"Copies", "Marriage"}));
    EXPECT_TRUE(tool->btnOK()->isEnabled());
    tool->btnAddAllClick();
    EXPECT_EQ(codes(tool->cxgToTranCodes()), (QStringList{"Bldg", "Dog", "Marriage", "Copies"}))
        << "taken from the last row up";
    EXPECT_EQ(tool->cxgFromTranCodes()->rowCount(), 0);
    EXPECT_FALSE(tool->btnAdd()->isEnabled());
    select(tool->cxgToTranCodes(), {1});
    tool->btnRemoveClick();
    EXPECT_EQ(codes(tool->cxgFromTranCodes()), (QStringList{"Dog"}));
    tool->cbToDept()->SelectByKey("6");
    qortest::saveScreenshot(*tool, "cr_copy_transaction_codes");
    tool->btnRemoveAllClick();
    EXPECT_EQ(tool->cxgToTranCodes()->rowCount(), 0);
    EXPECT_FALSE(tool->btnOK()->isEnabled());
    // Choosing the From department again empties both grids first.
    tool->btnAddAllClick();
    chooseFrom("6");
    EXPECT_EQ(codes(tool->cxgFromTranCodes()), QStringList{}) << "the Treasurer's only code is inactive";
    EXPECT_EQ(tool->cxgToTranCodes()->rowCount(), 0);
}

TEST_F(CrCopyTool, WarningsRefuseTheWholeCopyAndFocusTheFirstOffendingCode)
{
    chooseFrom("5");
    tool->btnAddAllClick();  // Marriage, Dog, Copies, Bldg
    tool->cbToDept()->SelectByKey("6");
    try {
        tool->btnOKClick();
        FAIL() << "the copy went through";
    } catch (const EQorSimpleOrDetailException& e) {
        EXPECT_NE(std::string(e.what()).find("There are one or more warnings."), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Transaction code Marriage uses a summary code that is specific to a "
                                             "department."),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("There is an active/inactive Transaction Code for dog already in the "
                                             "To Department"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(tool->cxgToTranCodes()->currentRow(), 0);
    EXPECT_EQ(tool->cxgToTranCodes()->rowCount(), 4) << "nothing is cleared";
    EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where CR_DEPT_ID = 6"), "1");

    // Same department.
    tool->cbToDept()->SelectByKey("5");
    EXPECT_THROW(tool->btnOKClick(), EQorSimpleOrDetailException);
    EXPECT_EQ(cacheDrops, 0);
}

TEST_F(CrCopyTool, ACopyStoresTheCodesAndClearsTheWindow)
{
    chooseFrom("5");
    select(tool->cxgFromTranCodes(), {0, 1});
    tool->btnAddClick();  // Bldg, Copies
    tool->cbToDept()->SelectByKey("6");
    tool->btnOKClick();
    EXPECT_EQ(Value("select list(TRANS_CODE, ',') from (select TRANS_CODE from CR_TRANSACTION_CODES where "
                    "CR_DEPT_ID = 6 order by CR_TRANSACTION_CODE_ID)"),
              "dog,Bldg,Copies");
    EXPECT_EQ(cacheDrops, 1);
    EXPECT_EQ(tool->cxgFromTranCodes()->rowCount(), 0);
    EXPECT_EQ(tool->cxgToTranCodes()->rowCount(), 0);
    EXPECT_EQ(tool->cbFromDept()->Text(), "");
    EXPECT_EQ(tool->cbToDept()->Text(), "");
    EXPECT_FALSE(tool->btnOK()->isEnabled());
}

// A To department left blank refuses the copy, whether the last copy
// cleared it or the clerk deleted it with the keys: the department chosen
// before is no choice any more.
TEST_F(CrCopyTool, AToDepartmentLeftBlankRefusesTheCopy)
{
    struct Case {
        const char* name;
        bool copiedBefore;
        Qt::Key key;  // Qt::Key_unknown: left as the window showed it
    };
    const Case cases[] = {{"cleared by the copy before", true, Qt::Key_unknown},
                          {"deleted with Delete", false, Qt::Key_Delete},
                          {"deleted with Backspace", false, Qt::Key_Backspace}};
    tool->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tool.data()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.copiedBefore) {
            chooseFrom("5");
            select(tool->cxgFromTranCodes(), {0});  // Bldg
            tool->btnAddClick();
            tool->cbToDept()->SelectByKey("6");
            tool->btnOKClick();
            ASSERT_EQ(tool->cbToDept()->Text(), "");
        }
        chooseFrom("5");
        select(tool->cxgFromTranCodes(), {1});  // Copies
        tool->btnAddClick();
        if (c.key != Qt::Key_unknown) {
            TIncCombo* to = tool->cbToDept();
            to->SelectByKey("6");
            to->setFocus();
            QApplication::processEvents();
            QTest::keyClick(to, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(to, c.key);
            ASSERT_EQ(to->Text(), "");
        }
        try {
            tool->btnOKClick();
            ADD_FAILURE() << "the copy went through";
        } catch (const EQorSimpleOrDetailException& e) {
            EXPECT_NE(std::string(e.what()).find(kCrCopyBlankDepartments), std::string::npos) << e.what();
        }
        EXPECT_EQ(Value("select count(*) from CR_TRANSACTION_CODES where TRANS_CODE = 'Copies'"), "1");
    }
}

// Utilities (7) with WTR and SWR beside the fixture's departments, and an
// active Treasurer code, TAX; the From box driven with the keys.
class CrCopyToolFromBox : public CrCopyTool {
protected:
    void SetUp() override
    {
        CrCopyTool::SetUp();
        Exec(
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (7, 'Utilities', "
            "'UTILITIES', 'y')");
        SeedTranCode(db, 30, 7, "WTR", "Water", 1, {{1, "40", "Water"}});
        SeedTranCode(db, 31, 7, "SWR", "Sewer", 1, {{1, "30", "Sewer"}});
        SeedTranCode(db, 21, 6, "TAX", "Tax certificate", 1, {{1, "5", "Certificate"}});
        CrTranCodesConfigure().ClearCodeCache();
        reopen();
    }
    // A hundred departments more: the From box of a tool opened now types
    // ahead.
    void addZones()
    {
        Exec(
            "execute block as declare i integer = 100; begin while (i < 200) do begin "
            "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values "
            "(:i, 'Zone ' || :i, 'ZONE ' || :i, 'y'); i = i + 1; end end");
        CrDepartmentsConfigure().ForgetRecordCount();
    }
    void reopen()
    {
        delete tool.data();
        tool = new TCrToolCTCForm();
        tool->show();
        tool->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tool.data()));
    }
    TIncCombo& from() const { return *tool->cbFromDept(); }
    // The look-up a type-ahead box asked for, run now rather than after its
    // timer.
    void lookUp()
    {
        if (from().FillTimer().isActive()) from().FireFillTimer();
        QApplication::processEvents();
    }
    // A key to the open list (the popup has the keyboard), else to the box.
    void key(Qt::Key k)
    {
        QTest::keyClick(from().ListVisible() ? static_cast<QWidget*>(from().ListWindow()) : &from(), k);
        QApplication::processEvents();
    }
    // A new visit to the box, its text selected.
    void enterFrom()
    {
        from().setFocus();
        QApplication::processEvents();
        QTest::keyClick(&from(), Qt::Key_A, Qt::ControlModifier);
    }
    // Typed with the look-ups between the keys that a clerk's pace lets run.
    void typeFrom(const std::string& text)
    {
        QTest::keyClicks(&from(), QString::fromStdString(text.substr(0, 1)));
        lookUp();
        QTest::keyClicks(&from(), QString::fromStdString(text.substr(1)));
        lookUp();
    }
    // The department typed in a new visit and left with Tab.
    void chooseFromByTyping(const std::string& name)
    {
        enterFrom();
        typeFrom(name);
        key(Qt::Key_Tab);
    }
};

// With Utilities chosen and WTR picked to copy, the From list opened with
// Down and left with Tab or Escape is a look: both grids stay as they were.
// Another department typed reloads them and an emptied box empties them. In
// a box that lists every department and in one that types ahead.
TEST_F(CrCopyToolFromBox, ALookAtTheListKeepsTheCodesPickedToCopy)
{
    const QStringList left{"SWR"}, picked{"WTR"};
    const auto openByDown = [this] {
        key(Qt::Key_Down);
        lookUp();
        ASSERT_TRUE(from().ListVisible());
    };
    struct Case {
        const char* road;
        std::function<void()> change;
        Qt::Key leave;
        const char* box;
        QStringList from, to;  // the grids afterwards
    };
    const Case cases[] = {
        {"Down, Tab", openByDown, Qt::Key_Tab, "Utilities", left, picked},
        {"Down, Escape", openByDown, Qt::Key_Escape, "Utilities", left, picked},
        {"Treasurer typed, Tab", [this] { typeFrom("Treasurer"); }, Qt::Key_Tab, "Treasurer", {"TAX"}, {}},
        {"emptied, Tab", [this] { key(Qt::Key_Delete); }, Qt::Key_Tab, "", {}, {}},
    };
    for (const bool typeAhead : {false, true}) {
        SCOPED_TRACE(typeAhead ? "a hundred departments more: the box types ahead" : "the box lists every department");
        if (typeAhead) addZones();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.road);
            ASSERT_NO_FATAL_FAILURE(reopen());
            ASSERT_EQ(from().Engine().ComboList() != nullptr, typeAhead);
            chooseFromByTyping("Utilities");
            ASSERT_EQ(codes(tool->cxgFromTranCodes()), (QStringList{"SWR", "WTR"}));
            select(tool->cxgFromTranCodes(), {1});
            QTest::mouseClick(tool->btnAdd(), Qt::LeftButton);
            ASSERT_EQ(codes(tool->cxgToTranCodes()), picked);

            enterFrom();
            ASSERT_NO_FATAL_FAILURE(c.change());
            lookUp();
            key(c.leave);
            EXPECT_FALSE(from().ListVisible());
            EXPECT_EQ(from().Text(), c.box);
            EXPECT_EQ(codes(tool->cxgFromTranCodes()), c.from);
            EXPECT_EQ(codes(tool->cxgToTranCodes()), c.to);
            EXPECT_EQ(tool->btnOK()->isEnabled(), !c.to.isEmpty());
        }
    }
}

// Another department's first letters typed over Treasurer in a box that
// types ahead, its look-up run and the completion it brings refused, then
// Tab: the box shows and holds Treasurer, and the From grid keeps
// Treasurer's codes.
TEST_F(CrCopyToolFromBox, AnotherDepartmentsFirstLettersLeftKeepTheDepartment)
{
    addZones();
    ASSERT_NO_FATAL_FAILURE(reopen());
    ASSERT_NE(from().Engine().ComboList(), nullptr);
    chooseFromByTyping("Treasurer");
    ASSERT_EQ(codes(tool->cxgFromTranCodes()), QStringList{"TAX"});

    enterFrom();
    QTest::keyClicks(&from(), "Util");
    lookUp();
    ASSERT_EQ(from().Text(), "Utilities");
    key(Qt::Key_Backspace);
    ASSERT_EQ(from().Text(), "Util");
    key(Qt::Key_Tab);
    EXPECT_EQ(from().Text(), "Treasurer");
    ASSERT_TRUE(from().HasSelectedKey());
    EXPECT_EQ(from().SelectedKey(), "6");
    EXPECT_EQ(codes(tool->cxgFromTranCodes()), QStringList{"TAX"});
}

// A department's name typed whole is that department: "Utilities" over
// Utilities Billing, and Cafe Services (stored with its e acute) typed in
// other letters and without the accent, then Tab: the box holds it and the
// From grid lists its codes. The longer name in a box that lists every
// department and in one that types ahead (whose look-up reads names as
// stored, accents and all).
TEST_F(CrCopyToolFromBox, ADepartmentTypedWholeIsThatDepartment)
{
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (8, 'Utilities "
        "Billing', 'UTILITIES BILLING', 'y')");
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (9, 'Caf\xE9 "
        "Services', 'CAF\xC9 SERVICES', 'y')");
    SeedTranCode(db, 40, 8, "UBL", "Billing", 1, {{1, "10", "Billing"}});
    SeedTranCode(db, 41, 9, "CAF", "Catering", 1, {{1, "10", "Catering"}});
    CrTranCodesConfigure().ClearCodeCache();
    CrDepartmentsConfigure().ForgetRecordCount();
    struct Case {
        const char* held;
        const char* typed;
        const char* box;
        const char* key;
        QStringList codes;
        bool typeAheadToo;
    };
    const Case cases[] = {
        {"Utilities Billing", "Utilities", "Utilities", "7", {"SWR", "WTR"}, true},
        {"Treasurer", "cafe services", "Caf\xE9 Services", "9", {"CAF"}, false},
        {"Treasurer", "CAFE S", "Caf\xE9 Services", "9", {"CAF"}, false},
    };
    for (const bool typeAhead : {false, true}) {
        if (typeAhead) addZones();
        for (const Case& c : cases) {
            if (typeAhead && !c.typeAheadToo) continue;
            SCOPED_TRACE(std::string(typeAhead ? "type-ahead, " : "whole list, ") + c.typed);
            ASSERT_NO_FATAL_FAILURE(reopen());
            ASSERT_EQ(from().Engine().ComboList() != nullptr, typeAhead);
            chooseFromByTyping(c.held);
            ASSERT_EQ(from().Text(), c.held);
            enterFrom();
            QTest::keyClicks(&from(), QString::fromLatin1(c.typed));
            lookUp();
            key(Qt::Key_Tab);
            EXPECT_EQ(from().Text(), c.box);
            EXPECT_EQ(from().ChosenKey(), c.key);
            EXPECT_EQ(codes(tool->cxgFromTranCodes()), c.codes);
        }
    }
}

// Of two departments alike but for their accents, the codes go to the one
// spelt as typed: "R\xE9sum\xE9" and "Resume" typed in the To box at a clerk's
// pace, then Tab and OK, in a box that lists every department and in one
// that types ahead.
TEST_F(CrCopyToolFromBox, TheCodesGoToTheDepartmentSpeltAsTyped)
{
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (10, 'R\xE9sum\xE9', "
        "'R\xC9SUM\xC9', 'y')");
    Exec(
        "insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (11, 'Resume', "
        "'RESUME', 'y')");
    CrDepartmentsConfigure().ForgetRecordCount();
    const std::pair<const char*, const char*> cases[] = {
        {"R\xE9sum\xE9", "10"}, {"Resume", "11"}, {"r\xE9sum\xE9", "10"}, {"resume", "11"}};
    for (const bool typeAhead : {false, true}) {
        if (typeAhead) addZones();
        for (const auto& [typed, key] : cases) {
            SCOPED_TRACE(std::string(typeAhead ? "type-ahead, " : "whole list, ") + typed);
            ASSERT_NO_FATAL_FAILURE(reopen());
            TIncCombo& to = *tool->cbToDept();
            ASSERT_EQ(to.Engine().ComboList() != nullptr, typeAhead);
            chooseFromByTyping("Utilities");
            tool->btnAddAllClick();
            to.setFocus();
            QApplication::processEvents();
            const auto lookUp = [&to] {
                if (to.FillTimer().isActive()) to.FireFillTimer();
                QApplication::processEvents();
            };
            for (const char* letter = typed; *letter; ++letter) {
                qortest::typeLetters(&to, QString::fromLatin1(letter, 1));
                lookUp();
            }
            QTest::keyClick(to.ListVisible() ? static_cast<QWidget*>(to.ListWindow()) : &to, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(to.ChosenKey(), key);
            tool->btnOKClick();
            EXPECT_EQ(Value(std::string("select list(TRANS_CODE, ',') from (select TRANS_CODE from "
                                        "CR_TRANSACTION_CODES where CR_DEPT_ID = ") +
                            key + " order by TRANS_CODE)"),
                      "SWR,WTR");
            Exec(
                "delete from CR_TRANSACTION_CODE_DETAILS where CR_TRANSACTION_CODE_ID in (select "
                "CR_TRANSACTION_CODE_ID from CR_TRANSACTION_CODES where CR_DEPT_ID in (10, 11))");
            Exec("delete from CR_TRANSACTION_CODES where CR_DEPT_ID in (10, 11)");
        }
    }
}

TEST_F(CrCopyTool, IsRegisteredAndNeedsTheTransactionCodeRight)
{
    RegisterCrCopyTranCodeTool();
    EXPECT_NE(FindFormClass("TCrToolCTCForm"), nullptr);
    // No security module is open: nobody holds "cr_manage_trancode".
    EXPECT_FALSE(IsFormClassAllowed("TCrToolCTCForm"));
    UnregisterCrCopyTranCodeTool();
}

}  // namespace
