// ORDER BY helpers of the generated readers.
#include <gtest/gtest.h>

#include "KYDao_Utilities.h"

TEST(CleanOrderBy, NormalisesTheList)
{
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"A.X, b.y DESC, a.x asc, a.x", "a.x,b.y desc,a.x"},
        {"a,,b", "a,,b"},      // an empty item between two commas stays
        {",a", "a"},           // empty items at the front vanish
        {"a,", "a"},           // a comma at the end adds no item
        {"a, , ,", "a"},       // empty items at the end disappear
        {"a,b,a", "a,b,a"},    // repeats that are not neighbours stay
        {"A , a,  A  ", "a"},  // neighbours differing in case or blanks become one
        {"x ASC", "x"},        // " asc" in any case
        {"x  asc", "x "},      // trimmed before the deletion: one blank stays
        {"x asc asc", "x"},    // searched again from the start
        {"x a ascsc", "x"},    // an occurrence formed by a deletion counts too
        {"last_name ascending", "last_nameending"},
        {"\"Quoted, Name\", b", "quoted, name,b"},  // a quoted item loses its quotes
        {"\"A\" desc, b", "a,desc,b"},              // text after the closing quote is an item of its own
        {"\t\r\nA\t", "a"},
        {"a,a,b,b,,", "a,b"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanOrderBy(c.input), c.expected) << "<" << c.input << ">";
}

TEST(OrderStartsWithKey, SingleItemIsAPrefixTestOfTheWholeText)
{
    struct Case {
        const char* order;
        const char* keys;
        bool expected;
    } cases[] = {
        {"CR_RECEIPTS.CR_RECEIPT_ID desc", "CR_RECEIPTS.CR_RECEIPT_ID  ", true},
        {"cr_receipts.cr_receipt_id", "CR_RECEIPTS.CR_RECEIPT_ID", true},
        {"CR_RECEIPTS.CR_RECEIPT_IDX", "CR_RECEIPTS.CR_RECEIPT_ID", true},
        {"CR_RECEIPT_ID", "CR_RECEIPTS.CR_RECEIPT_ID  ", false},
        {" CR_RECEIPTS.CR_RECEIPT_ID", "CR_RECEIPTS.CR_RECEIPT_ID  ", false},
        {"CR_RECEIPTS", "CR_RECEIPTS.CR_RECEIPT_ID", false},
        // A single ORDER BY item and several keys: the text must begin with the whole key text.
        {"A.X", "A.X, A.Y", false},
        {"A.X, A.Y", "A.X, A.Y", true},
        {"", "A.X", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDAOUtils::OrderStartsWithKey(c.order, c.keys), c.expected) << c.order << " / " << c.keys;
}

TEST(OrderStartsWithKey, CompositeKeysMatchItemByItem)
{
    const char* keys = "T.A, T.B ,T.C,T.D";
    struct Case {
        const char* order;
        bool expected;
    } cases[] = {
        {"t.a, t.b, t.c, t.d", true},
        {"T.A desc, T.B desc, T.C, T.Dx", true},  // each item only has to begin with its key
        {"  T.A,T.B,T.C,T.D  ", true},
        {"T.A, T.B, T.C", false},            // fewer items
        {"T.A, T.B, T.C, T.D, T.E", false},  // more items
        {"T.B, T.A, T.C, T.D", false},       // another order
        {"T.A, T.B, T.X, T.D", false},
        {"T.A, T, T.C, T.D", false},  // cut to the key's length, still shorter
    };
    for (const auto& c : cases) EXPECT_EQ(TDAOUtils::OrderStartsWithKey(c.order, keys), c.expected) << c.order;
}
