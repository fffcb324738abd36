// The copy tool of transaction codes on a real embedded database: the From
// department's codes listed, rows moved both ways (Add All reverses them),
// the buttons following the grids, a copy refused with its warnings and the
// first offending code focused, and a copy that clears the window. A
// picture with realistic codes goes to the build's screens folder.
#include "CrToolCTCFrm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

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
        tool = new TCrToolCTCForm();
        tool->resize(760, 460);
        tool->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete tool.data();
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

TEST_F(CrCopyTool, IsRegisteredAndNeedsTheTransactionCodeRight)
{
    RegisterCrCopyTranCodeTool();
    EXPECT_NE(FindFormClass("TCrToolCTCForm"), nullptr);
    // No security module is open: nobody holds "cr_manage_trancode".
    EXPECT_FALSE(IsFormClassAllowed("TCrToolCTCForm"));
    UnregisterCrCopyTranCodeTool();
}

}  // namespace
