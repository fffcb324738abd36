// The keyless options row of cash receipts: found without a key, written
// without a WHERE clause, its ledger codes never null.
#include <gtest/gtest.h>

#include "KYDao_CrTestDb.h"
#include "KYDao_Mutators.h"

namespace {

using qortest::CrDbTest;

struct CrOptionsDb : CrDbTest {
    // The table has no key to tell one test's rows from another's, and the suite shares its
    // database, so each test has to start from an empty table.
    void SetUp() override { Exec("delete from CR_OPTIONS"); }
    // Loads the options row into the storage, as its lookup does.
    TCustomCrOption* Load()
    {
        auto read = TCrOptionsEnumerator::OpenByKey(s);
        EXPECT_EQ(read->SqlText(), "       select *\n         from CR_OPTIONS");
        // Reads on to the end of the result. A second row does not enter the storage, as the test
        // with two rows shows.
        while (read->NextRow()) {
        }
        // Without a key the lookup yields the row the list holds, or null when the table was
        // empty.
        return s.CrOptionsWorking().FindByKey();
    }
    // Groups the statements by kind, inserts before updates before deletes, so the result does not
    // show the order in which different kinds were sent.
    std::vector<std::string> OptionStatements() const
    {
        std::vector<std::string> found;
        for (const char* start : {"insert into CR_OPTIONS", "update CR_OPTIONS", "delete   from CR_OPTIONS"})
            for (const std::string& st : StatementsStartingWith(start)) found.push_back(st);
        return found;
    }
};

TEST_F(CrOptionsDb, NewRowIsInsertedWithAllColumns)
{
    EXPECT_EQ(Load(), nullptr);
    TCustomCrOption* o = s.CrOptionsWorking().AddModel();
    EXPECT_EQ(s.CrOptionsWorking().FindByKey(), o);
    RecordStatements();
    s.ApplyUpdates();
    // All 13 columns are named even though none was set: eleven go out as empty texts and the two
    // yes/no flags as 'n'.
    EXPECT_EQ(OptionStatements(),
              std::vector<std::string>{
                  "insert into CR_OPTIONS     (DUE_TO_ACCOUNT_CODE,DUE_TO_ACTIVITY_CODE,DUE_TO_SUB_ACCT_CODE,"
                  "DUE_FROM_ACCOUNT_CODE,DUE_FROM_ACTIVITY_CODE,DUE_FROM_SUB_ACCT_CODE,SHARED_CHECKING_ACCTS_YN,"
                  "GL_POST_OPTION,CR_CLEARING_ACTIVITY_CODE,CR_CLEARING_ACCOUNT_CODE,CR_CLEARING_SUB_ACCT_CODE,"
                  "DEFAULT_DATE_OPTION,USE_TRANSMITTALS_YN)values ('','','','','','','n','','','','','','n')"});
    // Empty texts print as nothing between the bars and nulls would print as <null>, so this row
    // also proves that no column was stored as null.
    EXPECT_EQ(Rows("select * from CR_OPTIONS"), std::vector<std::string>{"||||||n||||||n"});
}

TEST_F(CrOptionsDb, ChangedRowUpdatesWithoutWhereAndUnchangedRowSendsNothing)
{
    Exec("insert into CR_OPTIONS (GL_POST_OPTION, DUE_TO_ACCOUNT_CODE) values ('d', '20100')");
    TCustomCrOption* o = Load();
    ASSERT_NE(o, nullptr);
    // NULL columns are read as empty texts, never as the null sentinel.
    EXPECT_EQ(o->DueToActivityCode(), "");
    EXPECT_EQ(o->DueToAccountCode(), "20100");
    RecordStatements();
    s.ApplyUpdates();
    // The columns left null by the insert were read as empty texts into both lists, so they count
    // as unchanged and nothing is written.
    EXPECT_TRUE(OptionStatements().empty());

    // The apply's commit emptied the storage, so the row must be loaded again before it can be
    // changed.
    o = Load();
    o->SetGlPostOption("r");
    s.ApplyUpdates();
    // The statement ends after the SET list, which names just the changed column; no WHERE clause
    // follows, as there is no key to put in it.
    EXPECT_EQ(OptionStatements(), std::vector<std::string>{"update CR_OPTIONS    set GL_POST_OPTION = 'r' "});
    EXPECT_EQ(Rows("select GL_POST_OPTION, DUE_TO_ACCOUNT_CODE from CR_OPTIONS"), std::vector<std::string>{"r|20100"});
}

TEST_F(CrOptionsDb, OnlyTheFirstOfTwoRowsIsLoadedAndAnUpdateChangesBoth)
{
    Exec("insert into CR_OPTIONS (GL_POST_OPTION) values ('d')");
    Exec("insert into CR_OPTIONS (GL_POST_OPTION) values ('n')");
    Load();
    ASSERT_EQ(s.CrOptionsWorking().Count(), 1);
    ASSERT_EQ(s.CrOptionsOriginal().Count(), 1);
    TCustomCrOption* o = s.CrOptionsWorking().FindByKey();
    // This extra model serves as an argument for the lookup below. It is deleted again before the
    // apply, which would otherwise insert it as a third row.
    TCustomCrOption* other = s.CrOptionsWorking().AddModel();
    EXPECT_EQ(s.CrOptionsWorking().FindByModelKey(*other), o);  // whatever model it is given
    s.CrOptionsWorking().DeleteModel(1);
    o->SetUseTransmittalsYn("y");
    s.ApplyUpdates();
    // One row was loaded and changed, but the update has no WHERE clause and reaches both stored
    // rows, hence 2.
    EXPECT_EQ(Count("select count(*) from CR_OPTIONS where USE_TRANSMITTALS_YN = 'y'"), 2);
}

TEST_F(CrOptionsDb, RemovingTheLoadedRowDeletesEveryRow)
{
    Exec("insert into CR_OPTIONS (GL_POST_OPTION) values ('d')");
    Exec("insert into CR_OPTIONS (GL_POST_OPTION) values ('n')");
    Load();
    s.CrOptionsWorking().DeleteModel(0);
    RecordStatements();
    s.ApplyUpdates();
    EXPECT_EQ(OptionStatements(), std::vector<std::string>{"delete   from CR_OPTIONS "});
    EXPECT_EQ(Count("select count(*) from CR_OPTIONS"), 0);
}

TEST(CrOptionsModels, FreshRowFailsItsCodesAndLedgerColumnsInColumnOrder)
{
    TCrOptions list;
    TCustomCrOption* o = list.AddModel();
    qor::StringList messages;
    EXPECT_FALSE(o->CheckFields(&messages));
    std::string failing;
    // Keeps each message up to its first space, which is normally the column name. Messages about
    // code lists open with the refused value, so an empty code shows up as ''.
    for (int i = 0; i < messages.count(); ++i) failing += messages[i].substr(0, messages[i].find(' ')) + " ";
    EXPECT_EQ(failing,
              "DueToAccountCode DueToActivityCode DueToSubAcctCode DueFromAccountCode DueFromActivityCode "
              "DueFromSubAcctCode '' CrClearingActivityCode CrClearingAccountCode CrClearingSubAcctCode '' ");
    // Of the 11 messages, numbers 6 and 10 counted from zero are the two code columns; the other
    // nine are the empty ledger codes.
    EXPECT_EQ(messages[6], "'' is not in the list of allowed GlPostOption values.");
    EXPECT_EQ(messages[10], "'' is not in the list of allowed DefaultDateOption values.");

    o->SetGlPostOption("R");  // the codes are lower case
    o->CheckFields(&messages);
    EXPECT_GE(messages.indexOf("'R' is not in the list of allowed GlPostOption values."), 0);
    for (const char* code : {"r", "d", "n"}) {
        o->SetGlPostOption(code);
        o->CheckFields(&messages);
        EXPECT_EQ(messages.indexOf(std::string("'") + code + "' is not in the list of allowed GlPostOption values."),
                  -1);
    }
    for (const char* code : {"b", "l", "t"}) {
        o->SetDefaultDateOption(code);
        o->CheckFields(&messages);
        // Both codes are valid now, GlPostOption still holding "n" from the loop above, so 11
        // messages less 2 leave 9. The count holds on each pass because a check refills the list
        // instead of adding to it.
        EXPECT_EQ(messages.count(), 9) << code;
    }
}

TEST(CrOptionsModels, EmptyLedgerCodesAreWrittenAsQuotedTextsNeverNull)
{
    TCrOptions working, original;
    TCrOptionsMutator m(KYDao::SuiteStorage(), working, original);
    TCustomCrOption* w = working.AddModel();
    TCustomCrOption* o = original.AddModel();
    o->CopyValues(*w);
    // Gives only the original a value, so the working row appears to have been emptied; the update
    // must then write '' and not null.
    o->SetDueToSubAcctCode("000");
    EXPECT_EQ(m.BuildUpdateSql(*o, *w), "update CR_OPTIONS    set DUE_TO_SUB_ACCT_CODE = '' ");
    EXPECT_EQ(m.BuildDeleteSql(*o), "delete   from CR_OPTIONS ");
}

}  // namespace
