/*
 * Checks how the import looks up keys and texts by code and how it splits account texts. The
 * mapper tests fill a map by hand, then look entries up with other case and blanks around them; a
 * strict lookup that misses must throw with the trimmed code in its message, while the lenient
 * forms return 0 or an empty text. The account tests run tables of texts through the parser and
 * the ledger formatter, malformed ones included.
 */
#include <gtest/gtest.h>

#include "CRDosImporterUtils.h"
#include "QorCodeToKeyMapper.h"

TEST(CRDosCodeToKeyMapper, KeysTrimmedWholeCodesWithoutCase)
{
    TCodeToKeyMapper map("Department");
    map.AddCode(" 10 ", 5);
    map.AddCode("A=B", 7);  // a code holding "=" is kept whole
    map.AddCode("A", 8);
    map.AddCode("abc", 1);
    map.AddCode("ABC", 2);  // replaces the key of "abc"
    EXPECT_EQ(map.KeyOf("10"), 5);
    EXPECT_EQ(map.KeyOf("a=b"), 7);
    EXPECT_EQ(map.KeyOf("a"), 8);
    EXPECT_EQ(map.KeyOf("Abc"), 2);
    EXPECT_EQ(map.KeyOfOrZero("nope"), 0);
    try {
        map.KeyOf(" 99 ");
        // FAIL leaves the test here, so a lookup that does not throw cannot pass unnoticed.
        FAIL();
    } catch (const ENotFound& e) {
        EXPECT_STREQ(e.what(), "Code '99' not found in mapper: 'Department'.");
    }
}

TEST(CRDosCodeToKeyMapper, DepartmentQualifiedCodes)
{
    TCodeToKeyMapper map("TranCode");
    map.AddDeptCode("01", "T1", 11);
    map.AddDeptCode("02", "t1", 12);
    // A code stored without a department serves as the fallback: "01/T9" finds 19, though only T9
    // was added.
    map.AddDeptCode("", "T9", 19);
    struct Case {
        const char* dept;
        const char* code;
        int key;
    };
    const Case cases[] = {
        {"01", "T1", 11}, {" 02 ", "T1 ", 12}, {"03", "T1", 0}, {"01", "T9", 19}, {"", "T9", 19}, {"", "T1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dept << "/" << c.code);
        EXPECT_EQ(map.KeyOfDeptOrZero(c.dept, c.code), c.key);
        // The two calls can be compared this way because no key in this map is 0.
        EXPECT_EQ(map.HasDeptCode(c.dept, c.code), c.key != 0);
    }
    try {
        map.KeyOfDept("03", "T1");
        FAIL();
    } catch (const ENotFound& e) {
        EXPECT_STREQ(e.what(), "Code '03/T1' not found in mapper: 'TranCode'.");
    }
}

TEST(CRDosCodeToKeyMapper, TextMapForgetsOnEmptyNewText)
{
    TDosToVelnorMapper map;
    map.AddValue(" First Bank ", " FIRST NATIONAL ");
    EXPECT_EQ(map.ValueOf("first bank"), "FIRST NATIONAL");
    // Two blanks trim to an empty text, which removes the entry instead of storing a blank one.
    map.AddValue("First Bank", "  ");
    EXPECT_EQ(map.ValueOfOrBlank("First Bank"), "");
    try {
        map.ValueOf(" First Bank ");
        FAIL();
    } catch (const ENotFound& e) {
        EXPECT_STREQ(e.what(), "DosValue 'First Bank' not found in mapper");
    }
}

TEST(CRDosImporterUtils, ParseDosAccountTable)
{
    struct Case {
        const char* text;
        const char* fund;
        const char* activity;
        const char* account;
        const char* sub;
    };
    // Short texts are filled up with blanks: "12345" gives "123", "45 " and three blanks. A
    // missing subaccount becomes "000" and a long one is cut to three characters, but an empty
    // text leaves all four parts empty.
    const Case cases[] = {
        {"100-200-300.010", "100", "200", "300", "010"}, {"100200300", "100", "200", "300", "000"},
        {"1002003004", "100", "200", "300", "4"},        {"12345", "123", "45 ", "   ", "000"},
        {"  100200300.5  ", "100", "200", "300", "5"},   {"", "", "", "", ""},
        {"100200300.12345", "100", "200", "300", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDosAccountParts p = TCRDosImporterUtils::ParseDosAccount(c.text);
        EXPECT_EQ(p.Fund, c.fund);
        EXPECT_EQ(p.Activity, c.activity);
        EXPECT_EQ(p.Account, c.account);
        EXPECT_EQ(p.SubAccount, c.sub);
    }
}

TEST(CRDosImporterUtils, ParseDosAccountRefusesMisplacedPoint)
{
    // Exactly nine characters must stand before the point once dashes are gone; these have 4, 4, 0
    // and 10.
    const char* bad[] = {"1234.567", "12-34.567", ".1", "1234567890.1"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TCRDosImporterUtils::ParseDosAccount(text), qor::Exception);
    }
    try {
        TCRDosImporterUtils::ParseDosAccount("12-34.567");
    } catch (const qor::Exception& e) {
        EXPECT_STREQ(e.what(), "ParseDosAccount: Account \"1234.567\" does not have a main account length of 9.");
    }
}

TEST(CRDosImporterUtils, ToLedgerAccountTable)
{
    // An account of zeros only counts as no account and gives an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"   ", ""}, {"100-200-300.010", "100-200-300.010"}, {"100200300", "100-200-300.000"},
        {"000000000", ""},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TCRDosImporterUtils::ToLedgerAccount(text), expected);
    }
}
