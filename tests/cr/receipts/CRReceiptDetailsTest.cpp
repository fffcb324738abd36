// The lines of a receipt: change kinds and rebuilt distributions, returned
// receipts, line equality, merging, validation and the grid's focus tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRReceiptBusinessRules.h"
#include "CRReceiptDetailDistEntries.h"
#include "CRReceiptDetails.h"
#include "CrReceiptsTestDb.h"
#include "QorExceptions.h"

namespace {

using crtest::CrMoney;
using crtest::CrReceiptsDbTest;

// Changes receipt lines in memory through their setters and checks what follows from it: the
// notification with its kind, the distributions rebuilt from the code, and the sign of the amount.
// Record hooks a receipt's line list and collects the kinds in the order they arrive, so it has to
// be called before the changes of interest. Several tests use line lists that belong to no
// receipt, where comparing, merging and validating work on the lines alone.
class CrReceiptLines : public CrReceiptsDbTest {
protected:
    std::vector<std::string> kinds;
    void Record(TCRReceipt& receipt)
    {
        // The kind is read while the notification runs, since the next change overwrites it on the
        // line. An item that is not a detail entry gives a null cast and is passed over.
        receipt.CRReceiptDetails().OnChangeItem = [this](TCustomModels&, TCustomModel* item) {
            if (auto* line = dynamic_cast<TCrReceiptDetailEntry*>(item)) kinds.push_back(line->ChangeKind);
        };
    }
};

TEST_F(CrReceiptLines, EachChangeIsNotifiedWithItsKindAndRebuildsTheDistributions)
{
    TCRReceipt& receipt = NewReceipt();
    Record(receipt);
    TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
    EXPECT_EQ(qor::Money::fromUnits(1), line.Quantity());
    EXPECT_EQ(receipt.CrReceiptId(), line.CrReceiptID);
    // Drops whatever adding the line has recorded, leaving just the kinds of the setters below.
    kinds.clear();

    line.SetTransactionCode("flat");
    EXPECT_EQ("FLAT fees", line.Description);
    EXPECT_EQ(10, line.Crtransactioncodeid);
    line.SetQuantity(qor::Money::fromUnits(3));
    line.SetAmount(CrMoney("7.5"));
    line.SetAmount(CrMoney("7.5"));  // the same amount again: no notification
    line.SetQuantity(qor::Money::fromUnits(3));
    line.SetTransactionCode("flat");
    // Six setter calls but three kinds: a repeated amount, quantity or code is not a change, and
    // "flat" equals the code already set.
    EXPECT_EQ((std::vector<std::string>{"TransactionCodeChanged", "QtyChanged", "AmountChanged"}), kinds);
    ASSERT_EQ(1, line.CrReceiptDetailDistEntries().Count());
    EXPECT_EQ(CrMoney("7.5"), line.CrReceiptDetailDistEntries().ItemAt(0)->Amount);
    EXPECT_EQ("100-000-10100.000", line.CrReceiptDetailDistEntries().ItemAt(0)->DebitAccntNbr());

    // Distributions from the transaction window stay when the amount changes.
    line.WindowWasUsed = true;
    // An amount that differs from the line's own, so that a rebuild, which would put 9 here, could
    // not go unnoticed.
    line.CrReceiptDetailDistEntries().ItemAt(0)->Amount = CrMoney("1.23");
    line.SetAmount(CrMoney("9"));
    ASSERT_EQ(1, line.CrReceiptDetailDistEntries().Count());
    EXPECT_EQ(CrMoney("1.23"), line.CrReceiptDetailDistEntries().ItemAt(0)->Amount);

    // An unknown code keeps description and key.
    line.SetTransactionCode("NOPE");
    EXPECT_EQ("FLAT fees", line.Description);
    EXPECT_EQ(10, line.Crtransactioncodeid);
}

TEST_F(CrReceiptLines, AReturnedReceiptStoresAmountsNegative)
{
    TCRReceipt& receipt = NewReceipt(TCrReceiptStatusEnum::esReturned);
    TCrReceiptDetailEntry& line = AddLine(receipt, "NONE", CrMoney("25"));
    EXPECT_EQ(CrMoney("-25"), line.Amount());
    // A negative amount is kept as it is. Flipping the sign instead of forcing it would make this
    // 25.
    line.SetAmount(CrMoney("-25"));
    EXPECT_EQ(CrMoney("-25"), line.Amount());
    TCrReceiptDetailEntry& open = AddLine(NewReceipt(), "NONE", CrMoney("25"));
    EXPECT_EQ(CrMoney("25"), open.Amount());
}

TEST_F(CrReceiptLines, LinesAreEqualOnlyWithTheSameValues)
{
    // Two lists built alike, then changed one value at a time; they are equal again as soon as
    // both sides have the same change.
    TCrReceiptDetailEntries left, right;
    for (auto* lines : {&left, &right}) {
        lines->AddLine()->SetTransactionCode("A");
        lines->AddLine()->SetTransactionCode("B");
    }
    EXPECT_TRUE(left.Equals(right));
    right.ItemAt(1)->SetAmount(CrMoney("1"));
    EXPECT_FALSE(left.Equals(right));
    left.ItemAt(1)->SetAmount(CrMoney("1"));
    left.ItemAt(1)->Description = "changed";
    EXPECT_FALSE(left.Equals(right));
    left.ItemAt(1)->Description.clear();
    EXPECT_TRUE(left.Equals(right));
    // One more line is enough to make the lists differ, even though the lines they share are
    // equal.
    right.AddLine();
    EXPECT_FALSE(left.Equals(right));
    // SameLine ignores the description.
    left.ItemAt(1)->Description = "other";
    EXPECT_TRUE(left.ItemAt(1)->SameLine(*right.ItemAt(1)));
    EXPECT_FALSE(left.ItemAt(0)->SameLine(*right.ItemAt(1)));
}

TEST_F(CrReceiptLines, MergeOverwritesTheSameCodeOrAppends)
{
    TCrReceiptDetailEntries source;
    TCrReceiptDetailEntry& abc = *source.AddLine();
    abc.SetTransactionCode("ABC");
    abc.SetAmount(CrMoney("3"));
    source.AddLine()->SetTransactionCode("XYZ");
    // The target holds "abc" with 1, the source "ABC" with 3 and then "XYZ". Option 0 finds the
    // code regardless of case, overwrites the amount with 3 and appends XYZ, giving two lines.
    // Options 1 and 2 append both source lines, giving three, and the first keeps 1.
    struct Case {
        int option;
        int count;
        const char* firstAmount;
    } cases[] = {{0, 2, "3"}, {1, 3, "1"}, {2, 3, "1"}};
    for (const Case& c : cases) {
        TCrReceiptDetailEntries target;
        TCrReceiptDetailEntry& existing = *target.AddLine();
        existing.SetTransactionCode("abc");
        existing.SetAmount(CrMoney("1"));
        target.Merge(source, c.option);
        ASSERT_EQ(c.count, target.Count()) << c.option;
        EXPECT_EQ(CrMoney(c.firstAmount), target.ItemAt(0)->Amount()) << c.option;
        EXPECT_EQ("XYZ", target.ItemAt(target.Count() - 1)->TransactionCode());
    }
    TCrReceiptDetailEntries target;
    // Options other than those three are refused by an assertion; 3 is the first past the end.
    EXPECT_THROW(target.Merge(source, 3), qor::EAssertionFailed);
}

TEST_F(CrReceiptLines, ValidationDropsZeroLinesAndNamesEachMissingValue)
{
    TCrReceiptDetailEntries lines;
    lines.AddLine();  // amount 0: dropped
    // A line in a list without a receipt starts with quantity 0, while one added to a receipt
    // starts with 1. That is why the quantity message appears below.
    TCrReceiptDetailEntry& blank = *lines.AddLine();
    blank.SetAmount(CrMoney("1"));
    qor::StringList messages;
    EXPECT_FALSE(lines.Validate(messages));
    EXPECT_EQ(1, lines.Count());
    // The three messages come from the remaining line. The zero line is taken out without being
    // checked, or there would be more.
    ASSERT_EQ(3, messages.count());
    EXPECT_EQ("Transaction Code may not be left blank.  Please enter a transaction code.", messages[0]);
    EXPECT_EQ("Quantity may not be left as zero.  Please enter a quantity.", messages[1]);
    EXPECT_EQ("Description may not be left blank.  Please enter a description.", messages[2]);
    blank.Clear();
    EXPECT_TRUE(blank.Amount().isZero());
}

TEST_F(CrReceiptLines, TheGridSkipsColumnsTheCodeComputes)
{
    TCRReceipt& receipt = NewReceipt();
    // FLAT takes its amount from the quantity, so the amount is skipped; PCT is the reverse and
    // WIN gets its amount from the transaction window. An unknown code blocks nothing. The last
    // case shows that the plain name AMOUNT is recognized like the grid's column name.
    struct Case {
        const char* code;
        const char* column;
        bool allows;
    } cases[] = {
        {"FLAT", "cxgCRReceiptDetails_Amount", false}, {"FLAT", "cxgCRReceiptDetails_Quantity", true},
        {"PCT", "cxgCRReceiptDetails_Amount", true},   {"PCT", "cxgCRReceiptDetails_Quantity", false},
        {"WIN", "cxgCRReceiptDetails_Amount", false},  {"WIN", "cxgCRReceiptDetails_Quantity", true},
        {"NONE", "cxgCRReceiptDetails_Amount", true},  {"NONE", "cxgCRReceiptDetails_Quantity", true},
        {"NOPE", "cxgCRReceiptDetails_Amount", true},  {"FLAT", "AMOUNT", false},
    };
    for (const Case& c : cases) {
        TCrReceiptDetailEntry& line = *receipt.CRReceiptDetails().AddLine();
        line.SetTransactionCode(c.code);
        EXPECT_EQ(c.allows, line.ColumnAllowsFocus(c.column)) << c.code << " " << c.column;
    }
    // The window opens for the amount column of a WIN line, in either case of the code. The third
    // argument takes part in the decision too: with 6 instead of 5 the same column and code give
    // false.
    EXPECT_TRUE(TCrReceiptDetailEntry::DisplayTransactionWindow("cxgCRReceiptDetails_Amount", "win", 5));
    EXPECT_FALSE(TCrReceiptDetailEntry::DisplayTransactionWindow("cxgCRReceiptDetails_Quantity", "WIN", 5));
    EXPECT_FALSE(TCrReceiptDetailEntry::DisplayTransactionWindow("cxgCRReceiptDetails_Amount", "WIN", 6));
    EXPECT_FALSE(TCrReceiptDetailEntry::DisplayTransactionWindow("cxgCRReceiptDetails_Amount", "FLAT", 5));
}

}  // namespace
