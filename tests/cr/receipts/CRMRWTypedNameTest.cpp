// A name typed whole in Manage Receipts' department or payer box at a
// clerk's pace, every key before the look-up's timer, and the box left as
// the clerk leaves it (Tab, Return, a click elsewhere, Save): the box shows
// and holds the row named and Save stores it, on New and on Edit. A name is
// its row beside a longer name that begins with the letters as typed (PARK
// beside Parking, SMITH beside "Smithers, Jo", Caf\xE9 beside Cafeteria typed
// without the accent), whether the box lists every row or types ahead; and
// in a box that types ahead, of twins alike but for an accent the one typed
// over the other is its row, though the box held only the other's rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

#include "CRComboCustomer.h"
#include "CRComboTranCodes.h"
#include "CRMRWDetailFrme.h"
#include "CRMRWPayerFrme.h"
#include "CrPayerTyping.h"
#include "CrReceiptsWindowTest.h"
#include "IncCombo.h"
#include "IncRowText.h"
#include "TestSupport.h"

namespace {

using crtest::kCrMrwAllRights;

enum class CrLeaving { Tab, Return, ClickElsewhere, Save };

struct CrTypedNameCase {
    const char* name;
    bool payer;        // the payer's name box, else the department's
    const char* held;  // chosen first by typing it, its rows read; null: what New or Edit shows
    const char* typed;
    bool typeAhead;
    bool onEdit;
    CrLeaving leaving;
    const char* shown;   // the box then
    const char* stored;  // the receipt's payer name and street ("|" between), or its department key
    friend void PrintTo(const CrTypedNameCase& c, std::ostream* os) { *os << c.name; }
};

class CrTypedName : public crtest::CrReceiptsWindow, public ::testing::WithParamInterface<CrTypedNameCase> {
protected:
    void SetUp() override
    {
        crtest::CrReceiptsWindow::SetUp();
        forgetPayerCounts();
        // Each department with a code RS of its own for the receipt's line.
        const std::pair<int, const char*> departments[] = {{301, "PARK"},      {302, "Parking"},      {303, "Caf\xE9"},
                                                           {304, "Cafeteria"}, {311, "R\xE9sum\xE9"}, {312, "Resume"},
                                                           {313, "RESUME"}};
        for (const auto& [id, name] : departments) {
            Exec("insert into CR_DEPARTMENTS (CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, ACTIVE_YN) values (" +
                 std::to_string(id) + ", '" + name + "', '" + qor::Upper1252(name) + "', 'Y')");
            AddCode(id, "RS", 3, id);
            AddCodeRow(id * 10, id, 1, "0");
        }
        CrTranCodesConfigure().ClearCodeCache();
        const std::tuple<int, const char*, const char*> payers[] = {{41, "SMITH", "1 Main St"},
                                                                    {42, "Smithers, Jo", "2 Side St"},
                                                                    {43, "Dupont, Ren\xE9", "3 Rue Haute"},
                                                                    {44, "Dupont, Renee", "4 Low St"},
                                                                    {45, "M\xFCller, Hans", "5 Lake Rd"},
                                                                    {46, "Muller, Hans", "6 Hill Rd"}};
        for (const auto& [id, name, street] : payers)
            Exec(
                "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ADDRESS1, CITY, STATE, "
                "ZIPCODE, ACTIVEYN) values (" +
                std::to_string(id) + ", '" + name + "', '" + qor::Upper1252(name) + "', '" + street +
                "', 'Reading', 'PA', '19601', 'y')");
    }
    void TearDown() override
    {
        forgetPayerCounts();
        crtest::CrReceiptsWindow::TearDown();
    }
    // The payer boxes' configurators keep this database's count of payers.
    static void forgetPayerCounts()
    {
        for (const bool namesOnly : {false, true})
            for (const bool editable : {false, true}) CrCustomersConfigure(namesOnly, editable).ForgetRecordCount();
    }
    // A hundred departments and 760 payers more: their boxes type ahead.
    void addTypeAheadRows()
    {
        AddTypeAheadDepartments();
        Exec(
            "execute block as declare i integer = 0; begin while (i < 760) do begin "
            "insert into CR_CUSTOMERS (CR_CUSTOMER_ID, CUSTOMER_NAME, CUSTOMER_NAME_UPPER, ACTIVEYN) values (1000 + "
            ":i, "
            "'Payer ' || lpad(:i, 3, '0'), 'PAYER ' || lpad(:i, 3, '0'), 'y'); i = i + 1; end end");
        forgetPayerCounts();
    }
    TIncCombo& box() const
    {
        return GetParam().payer ? *frame().framePayer()->cbCustomerName() : *frame().cbCrdeptid();
    }
    // A key to the open list (it has the keyboard), else to the box.
    void key(Qt::Key k)
    {
        QTest::keyClick(box().ListVisible() ? static_cast<QWidget*>(box().ListWindow()) : &box(), k);
        QApplication::processEvents();
    }
    // The box entered with Tab, the look-up entering asks for run, and the
    // text typed over its own at a clerk's pace: no look-up between the keys.
    void typeOver(const char* text)
    {
        ASSERT_NO_FATAL_FAILURE(crtest::FocusByTab(box()));
        if (box().FillTimer().isActive()) box().FireFillTimer();
        QTest::keyClick(&box(), Qt::Key_A, Qt::ControlModifier);
        qortest::typeLetters(&box(), QString::fromLatin1(text));
    }
    // The window active again after the list closed, the box still in its
    // visit.
    void backInTheBox()
    {
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_TRUE(QTest::qWaitFor([this] { return box().hasFocus(); }));
    }
    void leave(CrLeaving how)
    {
        switch (how) {
            case CrLeaving::Tab:
                key(Qt::Key_Tab);
                break;
            case CrLeaving::Return:
                key(Qt::Key_Return);  // the open list takes the row
                ASSERT_NO_FATAL_FAILURE(backInTheBox());
                key(Qt::Key_Tab);
                break;
            case CrLeaving::ClickElsewhere: {
                QLineEdit& cash = *frame().edtCashAmountPaid();
                QTest::mouseClick(&cash, Qt::LeftButton, {}, QPoint(4, cash.height() / 2));
                break;
            }
            case CrLeaving::Save:
                box().CloseDropDown();  // the look-up still waits for its timer
                ASSERT_NO_FATAL_FAILURE(backInTheBox());
                EXPECT_TRUE(run(&TCRMRWForm::actSaveExecute)) << ::testing::PrintToString(errors);
                break;
        }
        QApplication::processEvents();
    }
};

TEST_P(CrTypedName, TheBoxShowsHoldsAndStoresTheRowTyped)
{
    const CrTypedNameCase& c = GetParam();
    if (c.typeAhead) addTypeAheadRows();
    qortest::UserWithRights clerk(db, "clerk", kCrMrwAllRights);
    if (c.onEdit) {
        const std::string payer = c.payer && c.held ? c.held : "Baker, Maria";
        StoreReceipt(1, 7, "2026-01-05", payer.c_str(), TCrReceiptStatusEnum::esNotDeposited, "25.00");
        open();
        openRow(0);
        ASSERT_TRUE(run(&TCRMRWForm::btnEditClick)) << ::testing::PrintToString(errors);
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_EQ(box().Text(), c.payer && c.held ? c.held : c.payer ? "Baker, Maria" : "Clerk");
    } else {
        ASSERT_NO_FATAL_FAILURE(startNewReceipt());
        receipt().SetCustomerName("Baker, Maria");
        form->BindingManager().RefreshUIs();
        ASSERT_NO_FATAL_FAILURE(typeLine("NONE"));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "25"));
        typeCash("25");
    }
    ASSERT_EQ(box().Engine().ComboList() != nullptr, c.typeAhead);
    if (c.held && box().Text() != c.held) {
        // The clerk's choice before: its rows read, then Tab.
        ASSERT_NO_FATAL_FAILURE(typeOver(c.held));
        box().FireFillTimer();
        key(Qt::Key_Tab);
        ASSERT_EQ(box().Text(), c.held);
    }
    const std::string receipts = Count("CR_RECEIPTS");
    ASSERT_NO_FATAL_FAILURE(typeOver(c.typed));
    ASSERT_NO_FATAL_FAILURE(leave(c.leaving));
    EXPECT_FALSE(box().ListVisible());
    EXPECT_EQ(box().Text(), c.shown);
    if (c.payer) {
        const std::string stored = c.stored;
        EXPECT_EQ(frame().framePayer()->cbAddress1()->Text(), stored.substr(stored.find('|') + 1));
    } else {
        EXPECT_EQ(box().ChosenKey(), c.stored);
        EXPECT_EQ(std::to_string(receipt().CrDeptId()), c.stored);
    }
    if (c.leaving == CrLeaving::Save) {
        EXPECT_EQ(Count("CR_RECEIPTS"), receipts) << "the Save that chose another row stops there";
    }
    if (!c.payer) {
        // Another department: its lines went with it.
        ASSERT_NO_FATAL_FAILURE(activate());
        ASSERT_NO_FATAL_FAILURE(typeLine("RS"));
        ASSERT_NO_FATAL_FAILURE(typeIntoCell(mrwColAmount, "25"));
        typeCash("25");
    }
    const int id = receipt().CrReceiptId();
    ASSERT_TRUE(run(&TCRMRWForm::actSaveExecute))
        << ::testing::PrintToString(texts()) << ::testing::PrintToString(errors);
    EXPECT_EQ(Col(c.payer ? "CUSTOMER_NAME || '|' || coalesce(ADDRESS1, '')" : "CR_DEPT_ID", id), c.stored);
    if (c.payer) {
        // The copy the list searches by is the name's, in capitals.
        const std::string stored = c.stored;
        EXPECT_EQ(Col("'[' || CUSTOMER_NAME_UPPER || ']'", id),
                  "[" + qor::Upper1252(stored.substr(0, stored.find('|'))) + "]");
    }
}

constexpr bool kPayer = true;
constexpr bool kDepartment = false;
constexpr bool kTypeAhead = true;
constexpr bool kWholeList = false;
constexpr bool kEdit = true;
constexpr bool kNew = false;

std::string crTypedNameCaseName(const ::testing::TestParamInfo<CrTypedNameCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    ANameTypedWholeBesideALongerOne, CrTypedName,
    ::testing::Values(CrTypedNameCase{"ParkWholeListNewTab", kDepartment, nullptr, "Park", kWholeList, kNew,
                                      CrLeaving::Tab, "PARK", "301"},
                      CrTypedNameCase{"ParkTypeAheadEditSave", kDepartment, nullptr, "Park", kTypeAhead, kEdit,
                                      CrLeaving::Save, "PARK", "301"},
                      CrTypedNameCase{"ParkOverParkingTypeAheadNewTab", kDepartment, "Parking", "Park", kTypeAhead,
                                      kNew, CrLeaving::Tab, "PARK", "301"},
                      CrTypedNameCase{"CafeWholeListEditClickElsewhere", kDepartment, nullptr, "Cafe", kWholeList,
                                      kEdit, CrLeaving::ClickElsewhere, "Caf\xE9", "303"},
                      CrTypedNameCase{"CafeTypeAheadNewReturn", kDepartment, nullptr, "Cafe", kTypeAhead, kNew,
                                      CrLeaving::Return, "Caf\xE9", "303"},
                      CrTypedNameCase{"SmithWholeListNewSave", kPayer, nullptr, "Smith", kWholeList, kNew,
                                      CrLeaving::Save, "SMITH", "SMITH|1 Main St"},
                      CrTypedNameCase{"SmithTypeAheadEditTab", kPayer, nullptr, "Smith", kTypeAhead, kEdit,
                                      CrLeaving::Tab, "SMITH", "SMITH|1 Main St"},
                      CrTypedNameCase{"SmithOverSmithersTypeAheadNewTab", kPayer, "Smithers, Jo", "Smith", kTypeAhead,
                                      kNew, CrLeaving::Tab, "SMITH", "SMITH|1 Main St"},
                      CrTypedNameCase{"DupontWholeListEditReturn", kPayer, nullptr, "dupont, rene", kWholeList, kEdit,
                                      CrLeaving::Return, "Dupont, Ren\xE9", "Dupont, Ren\xE9|3 Rue Haute"},
                      CrTypedNameCase{"DupontTypeAheadNewClickElsewhere", kPayer, nullptr, "dupont, rene", kTypeAhead,
                                      kNew, CrLeaving::ClickElsewhere, "Dupont, Ren\xE9",
                                      "Dupont, Ren\xE9|3 Rue Haute"}),
    crTypedNameCaseName);

// A trailing blank typed after a name: the name of a row is that row, a
// name of no row is stored without the blank and with no row's address.
INSTANTIATE_TEST_SUITE_P(
    ANameTypedWithATrailingBlank, CrTypedName,
    ::testing::Values(CrTypedNameCase{"SmithBlankWholeListNewTab", kPayer, nullptr, "Smith ", kWholeList, kNew,
                                      CrLeaving::Tab, "SMITH", "SMITH|1 Main St"},
                      CrTypedNameCase{"SmithBlankTypeAheadNewTab", kPayer, nullptr, "Smith ", kTypeAhead, kNew,
                                      CrLeaving::Tab, "SMITH", "SMITH|1 Main St"},
                      CrTypedNameCase{"SmithBlankWholeListEditSave", kPayer, nullptr, "Smith ", kWholeList, kEdit,
                                      CrLeaving::Save, "SMITH", "SMITH|1 Main St"},
                      CrTypedNameCase{"SmithBlankTypeAheadEditClickElsewhere", kPayer, nullptr, "Smith ", kTypeAhead,
                                      kEdit, CrLeaving::ClickElsewhere, "SMITH", "SMITH|1 Main St"},
                      CrTypedNameCase{"QuinnBlankWholeListNewTab", kPayer, nullptr, "Quinn ", kWholeList, kNew,
                                      CrLeaving::Tab, "Quinn", "Quinn|"},
                      CrTypedNameCase{"QuinnBlankTypeAheadEditReturn", kPayer, "SMITH", "Quinn ", kTypeAhead, kEdit,
                                      CrLeaving::Return, "Quinn", "Quinn|"},
                      CrTypedNameCase{"ParkBlankWholeListNewTab", kDepartment, nullptr, "Park ", kWholeList, kNew,
                                      CrLeaving::Tab, "PARK", "301"},
                      CrTypedNameCase{"ParkBlankTypeAheadNewTab", kDepartment, nullptr, "Park ", kTypeAhead, kNew,
                                      CrLeaving::Tab, "PARK", "301"},
                      CrTypedNameCase{"ParkBlankTypeAheadEditReturn", kDepartment, nullptr, "Park ", kTypeAhead, kEdit,
                                      CrLeaving::Return, "PARK", "301"}),
    crTypedNameCaseName);

// Blanks alone typed as the payer: the box shows no name, and no name is
// stored, neither the blanks nor their capitals.
INSTANTIATE_TEST_SUITE_P(APayerOfBlanks, CrTypedName,
                         ::testing::Values(CrTypedNameCase{"BlanksWholeListNewTab", kPayer, nullptr, "   ", kWholeList,
                                                           kNew, CrLeaving::Tab, "", "|"},
                                           CrTypedNameCase{"BlanksTypeAheadEditTab", kPayer, nullptr, "   ", kTypeAhead,
                                                           kEdit, CrLeaving::Tab, "", "|"},
                                           CrTypedNameCase{"BlanksWholeListEditClickElsewhere", kPayer, nullptr, "   ",
                                                           kWholeList, kEdit, CrLeaving::ClickElsewhere, "", "|"},
                                           CrTypedNameCase{"BlanksTypeAheadNewReturn", kPayer, nullptr, "   ",
                                                           kTypeAhead, kNew, CrLeaving::Return, "", "|"}),
                         crTypedNameCaseName);

INSTANTIATE_TEST_SUITE_P(
    TheTwinTypedInATypeAheadBox, CrTypedName,
    ::testing::Values(CrTypedNameCase{"ResumeOverAccentedNewTab", kDepartment, "R\xE9sum\xE9", "Resume", kTypeAhead,
                                      kNew, CrLeaving::Tab, "Resume", "312"},
                      CrTypedNameCase{"ResumeOverAccentedEditSave", kDepartment, "R\xE9sum\xE9", "Resume", kTypeAhead,
                                      kEdit, CrLeaving::Save, "Resume", "312"},
                      CrTypedNameCase{"AccentedOverCapitalsNewClickElsewhere", kDepartment, "RESUME", "R\xE9sum\xE9",
                                      kTypeAhead, kNew, CrLeaving::ClickElsewhere, "R\xE9sum\xE9", "311"},
                      CrTypedNameCase{"AccentedOverResumeEditReturn", kDepartment, "Resume", "R\xE9sum\xE9", kTypeAhead,
                                      kEdit, CrLeaving::Return, "R\xE9sum\xE9", "311"},
                      CrTypedNameCase{"MullerOverUmlautNewTab", kPayer, "M\xFCller, Hans", "Muller, Hans", kTypeAhead,
                                      kNew, CrLeaving::Tab, "Muller, Hans", "Muller, Hans|6 Hill Rd"},
                      CrTypedNameCase{"MullerOverUmlautEditClickElsewhere", kPayer, "M\xFCller, Hans", "Muller, Hans",
                                      kTypeAhead, kEdit, CrLeaving::ClickElsewhere, "Muller, Hans",
                                      "Muller, Hans|6 Hill Rd"},
                      CrTypedNameCase{"UmlautOverMullerEditSave", kPayer, "Muller, Hans", "M\xFCller, Hans", kTypeAhead,
                                      kEdit, CrLeaving::Save, "M\xFCller, Hans", "M\xFCller, Hans|5 Lake Rd"},
                      // Twins but for case: their rows are read together.
                      CrTypedNameCase{"ResumeOverCapitalsNewTab", kDepartment, "RESUME", "Resume", kTypeAhead, kNew,
                                      CrLeaving::Tab, "Resume", "312"}),
    crTypedNameCaseName);

}  // namespace
