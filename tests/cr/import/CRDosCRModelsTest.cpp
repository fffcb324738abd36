/*
 * Runs the reader of a DOS cash-receipts export on small files written to a temporary folder.
 * CRDosModelsFolder supplies a complete set of code files; a test overwrites the one it is about,
 * gives the DATA path to a TDosCRStorage, calls ReadAllFiles and examines the record lists. Path,
 * progress handler and the switch for receipt files have to be set before that call, since it
 * reads everything in one go. Bad input, a missing file and a cancelled read all surface as
 * ECriticalError.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "CRQorDosCRModels.h"
#include "TestSupport.h"

using qortest::readFile;
using qortest::TempDir;
using qortest::writeFile;

namespace {

// A DOS install as the export leaves it: <root>/DATA with the .ASC files
// and <root>/exe beside it. Lines end in CR LF like the DOS product's.
class CRDosModelsFolder {
public:
    // Both directories have to exist before put and putExe write into them.
    CRDosModelsFolder()
    {
        std::filesystem::create_directories(data());
        std::filesystem::create_directories(dir_.path() / "exe");
    }
    // Ends in a slash, so a file name can be appended directly and the result compared with
    // Path().
    std::string data() const { return (dir_.path() / "DATA").string() + "/"; }
    // Writing a name again replaces the file, which is how tests swap in one changed file after
    // putCodeFiles. With lastEnd false the file stops right after its last field, without CR LF.
    void put(const std::string& name, std::initializer_list<std::string> lines, bool lastEnd = true)
    {
        std::string text;
        for (const std::string& l : lines) text += l + "\r\n";
        // The size check covers an empty list of lines, where subtracting 2 from a size of 0 would
        // wrap around to a huge number.
        if (!lastEnd && text.size() >= 2) text.resize(text.size() - 2);
        writeFile(data() + name, text);
    }
    // The text is written as given, so the caller chooses the line ends, unlike put, which adds CR
    // LF.
    void putExe(const std::string& name, const std::string& text) { writeFile(dir_.path() / "exe" / name, text); }

    // The six code files every read needs, small but complete.
    void putCodeFiles()
    {
        put("crpass", {"CR PASS", "Town \"Springfield\"", "Flag", "  Year   2024 "});
        put("DEPTCODE.ASC", {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tClerk\tCL\t100", "02\tWater\tWA\t7"});
        // The \xD1 escape ends at the O because that is no hex digit. It puts a single byte
        // outside ASCII into the name, to show that the reader does not convert it.
        put("names.asc",
            {"namecode\tname-line1\tname-line2\tstreet name\tdirection\taddress\tcity\tstate\tzipcode\tphone",
             "N1\tFIRST BANK\t\tMain\tN\t1\tTown\tOH\t44000\t555", "N2\tMU\xD1OZ, ANA\tx\t\t\t\t\t\t\t0"});
        // Three edge cases in one file: a line with a blank bank code, a bank whose name code N9
        // is missing from names.asc, and a last line without a line end.
        put("BANKS.ASC", {"BankCode\tNameCode\tAccount#", "B1\tN1\t123", "\t\t999", "B2\tN9\t456"}, false);
        put("SUMMARY.ASC", {"SummaryCode\tDescription\tDebit#\tCredit#\tBankCode", "S1\tCash\t100200300\t\tB1"});
        // The loop adds seven groups of six numbered columns, heading and value in step. A value
        // is the first letter of its heading plus the number, so BankCode#3 holds B3 and Amt/Pct#4
        // holds A4.
        std::string header = "DeptCode\tTranCode\tTranDescrip\tTotalAmt/Pct\tCalcType";
        std::string row = "01\tT1\tDog license\t100\tP";
        for (const char* col :
             {"Debit#", "Description", "BankCode#", "DeptSumCode", "Credit#", "Amt/Pct#", "LdgrSumCode"})
            for (int i = 1; i <= 6; ++i) {
                header += std::string("\t") + col + std::to_string(i);
                row += std::string("\t") + col[0] + std::to_string(i);
            }
        put("TRANCODE.ASC", {header, row});
        // The columns stand in another order than the fields of TDosCRQuickCode, so a reader going
        // by position instead of by heading would mix them up.
        put("QUIKCODE.ASC", {"TranCode\tDeptCode\tQuickCode\tCodeDescrip", "T1\t01\tQ1\tDog"});
    }

private:
    TempDir dir_;
};

}  // namespace

TEST(CRDosCRModels, SplitLineRules)
{
    using V = std::vector<std::string>;
    // An empty line has no field at all, while a lone tab has one empty field. Empty fields in the
    // middle are kept, but a tab at the end adds none. A row whose last column is empty therefore
    // comes out one field short, which matters for the refusals tested below.
    EXPECT_EQ(TDosAscTable::SplitLine(""), V{});
    EXPECT_EQ(TDosAscTable::SplitLine("a\t\tb"), (V{"a", "", "b"}));
    EXPECT_EQ(TDosAscTable::SplitLine(" a \tb\t"), (V{"a", "b"}));
    EXPECT_EQ(TDosAscTable::SplitLine("\t"), V{""});
}

TEST(CRDosCRModels, ReadsEveryCodeFileAsWritten)
{
    CRDosModelsFolder folder;
    folder.putCodeFiles();
    folder.putExe("CRPASS", "HEADER\nFrom exe\n");
    TDosCRStorage storage;
    // The path is passed without its closing slash, and SetPath has to add it.
    storage.SetPath(folder.data().substr(0, folder.data().size() - 1));
    EXPECT_EQ(storage.Path(), folder.data());
    std::vector<std::string> stages;
    // The handler is called many times within a stage, so only a change of name is recorded.
    storage.OnReadProgress = [&](TDosCRStorage& s) {
        if (stages.empty() || stages.back() != s.StageName) stages.push_back(s.StageName);
    };
    storage.ReadAllFiles();
    EXPECT_EQ(stages, (std::vector<std::string>{"Departments", "Standard Names", "Banks", "Summary Codes",
                                                "Transaction Codes", "Quick Codes"}));
    EXPECT_EQ(storage.StageNumber, 6);

    // The pass-through file beside the program wins over the data folder's.
    ASSERT_EQ(storage.PassThru.count(), 1);
    EXPECT_EQ(storage.PassThru[0], "From=exe");

    ASSERT_EQ(storage.Departments.size(), 2u);
    EXPECT_EQ(storage.Departments[1], (TDosCRDepartment{"02", "Water", "WA", "7"}));
    ASSERT_EQ(storage.Names.size(), 2u);
    EXPECT_EQ(storage.Names[1].NameLine1, "MU\xD1OZ, ANA");  // bytes kept as they are
    ASSERT_EQ(storage.Banks.size(), 2u);                     // the blank bank line adds nothing
    // The fourth value is not in BANKS.ASC: it is looked up in names.asc through name code N1.
    EXPECT_EQ(storage.Banks[0], (TDosCRBank{"B1", "N1", "123", "FIRST BANK"}));
    // N9 has no line in names.asc; the bank is kept, with a blank name.
    EXPECT_EQ(storage.Banks[1].StandardNameCode, "");
    ASSERT_EQ(storage.SummaryCodes.size(), 1u);
    EXPECT_EQ(storage.SummaryCodes[0].BankCode, "B1");
    ASSERT_EQ(storage.TranCodes.size(), 1u);
    const TDosCRTranCode& tc = storage.TranCodes[0];
    // The headings count from 1 and the arrays from 0, so BankCode#3 is found in BankCode[2].
    EXPECT_EQ(tc.CalcType, "P");
    EXPECT_EQ(tc.TotalAmtPct, "100");
    EXPECT_EQ(tc.Debit[0], "D1");
    EXPECT_EQ(tc.Credit[5], "C6");
    EXPECT_EQ(tc.BankCode[2], "B3");
    EXPECT_EQ(tc.AmtPct[3], "A4");
    EXPECT_EQ(tc.LdgrSumCode[4], "L5");
    ASSERT_EQ(storage.QuickCodes.size(), 1u);
    EXPECT_EQ(storage.QuickCodes[0], (TDosCRQuickCode{"01", "Q1", "Dog", "T1"}));
    EXPECT_TRUE(storage.Receipts.empty());  // receipt files only on request
}

TEST(CRDosCRModels, ABankTakesTheLastNameLineOfItsNameCode)
{
    const std::string header =
        "namecode\tname-line1\tname-line2\tstreet name\tdirection\taddress\tcity\tstate\tzipcode\tphone";
    // A payer line of a code and a first name line, the other fields filled.
    auto payer = [](const std::string& code, const std::string& name) {
        // The closing 0 is needed: an empty last field is dropped on splitting, and the phone
        // column would then be missing.
        return code + "\t" + name + "\tx\t\t\t\t\t\t\t0";
    };
    CRDosModelsFolder folder;
    folder.putCodeFiles();
    // N1 and N2 each occur twice, N1 the second time as n1 and N2 with an empty name, so that the
    // later line has something to override.
    folder.put("names.asc", {header, payer("N1", "OLD NAME"), payer("N2", "SECOND"), payer("P7", "PAYER"),
                             payer("n1", "NEW NAME"), payer("N2", ""), payer("N3", "THIRD")});
    folder.put("BANKS.ASC", {"BankCode\tNameCode\tAccount#", "B1\tN1\t1", "B2\tN2\t2", "B3\tN3\t3", "B4\tN8\t4",
                             "B5\tn3\t5"});
    TDosCRStorage storage;
    storage.SetPath(folder.data());
    storage.ReadAllFiles();
    struct Case {
        const char* bank;
        const char* name;
    };
    const Case cases[] = {
        {"B1", "NEW NAME"},  // the last line of the code holds, its case aside
        {"B2", ""},          // a later blank name line forgets the code
        {"B3", "THIRD"},
        {"B4", ""},  // no payer of that code
        {"B5", "THIRD"},
    };
    // Stops the test on a wrong count, as the loop below indexes Banks by the position of the
    // case.
    ASSERT_EQ(storage.Banks.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].bank);
        EXPECT_EQ(storage.Banks[i].BankCode, cases[i].bank);
        EXPECT_EQ(storage.Banks[i].StandardNameCode, cases[i].name);
        EXPECT_EQ(storage.BbBankNameCodeToStandardName.ValueOfOrBlank(storage.Banks[i].NameCode), cases[i].name);
    }

    // Read again after the files changed: nothing of the first read remains.
    folder.put("names.asc", {header, payer("N3", "RENAMED")});
    // The banks change places and N1 loses its name line. A lookup entry left from the first read
    // would show up as NEW NAME on the second bank.
    folder.put("BANKS.ASC", {"BankCode\tNameCode\tAccount#", "B3\tN3\t3", "B1\tN1\t1"});
    storage.ReadAllFiles();
    ASSERT_EQ(storage.Banks.size(), 2u);
    EXPECT_EQ(storage.Banks[0].StandardNameCode, "RENAMED");
    EXPECT_EQ(storage.Banks[1].StandardNameCode, "");
    EXPECT_EQ(storage.BbBankNameCodeToStandardName.ValueOfOrBlank("N1"), "");
}

TEST(CRDosCRModels, PassThruLinesAndDataFolderFallback)
{
    CRDosModelsFolder folder;
    folder.putCodeFiles();
    TDosCRStorage storage;
    storage.SetPath(folder.data());
    storage.ReadAllFiles();
    // No file was put into exe, so the reader falls back to the one in DATA.
    EXPECT_EQ(storage.PassThruFileName(), folder.data() + "crpass");
    ASSERT_EQ(storage.PassThru.count(), 3);
    // The first line, CR PASS, is a heading and yields no entry. Each other line is split into
    // name and value at the blanks, with the quotes and outer blanks removed; a line with no value
    // keeps its name and an empty value.
    EXPECT_EQ(storage.PassThru[0], "Town=Springfield");
    EXPECT_EQ(storage.PassThru[1], "Flag=");
    EXPECT_EQ(storage.PassThru[2], "Year=2024");
}

TEST(CRDosCRModels, ReceiptsTakeTheFirstBankCodeOfTheirDetails)
{
    CRDosModelsFolder folder;
    folder.putCodeFiles();
    // Heading and row are extended side by side in each step, so that both end with the same
    // number of columns.
    std::string header = "Prefix\tReceipt#\tAccntDate\tTransDate\tSystemDate\tTime\tCash\tCashDrawer#\tNameCode";
    std::string row = "CL\t5\t01/02/24\t01/02/24\t01/02/24\t10:00\tY\t1\tN1";
    for (int i = 1; i <= 4; ++i) header += "\tName#" + std::to_string(i), row += "\tn" + std::to_string(i);
    header += "\tDeptCode\tQuickCode", row += "\t01\tQ1";
    for (int i = 1; i <= 7; ++i) header += "\tCheck#" + std::to_string(i), row += "\t";
    header += "\tInvoice#\tComments\tTran2GL\tAmountDue$\tAmountPaid$\tChange$";
    row += "\tI\tC\tY\t10.00\t10.00\t0.00";
    for (int i = 1; i <= 7; ++i) header += "\tAmount#" + std::to_string(i) + "$", row += "\t1";
    header += "\tCash$\tCharge$\tInitials", row += "\t10.00\t0\tAB";
    // The second receipt is the first with the character at position 3, the receipt number,
    // changed from 5 to 6.
    folder.put("RECEIPTS.ASC", {header, row, row.substr(0, 3) + "6" + row.substr(4)});
    std::string th = "Receipt#\tTranCode\tTranDescrip\tQuantity\tPrefix\tTotal$Amount";
    for (int i = 1; i <= 6; ++i) th += "\tBankCode" + std::to_string(i);
    // The blank after the last tab keeps the sixth bank column present though empty. For receipt 5
    // with prefix CL the first detail has no bank code, and the second has B7 in its third column,
    // ahead of B8 and x, so B7 is taken.
    folder.put("TRANSACT.ASC", {th, "5\tT1\tDog\t1\tCL\t4.00\t\t\t\t\t\t ", "5\tT1\tDog\t1\tCL\t6.00\t\t\tB7\tB8\t\tx",
                                "5\tT1\tDog\t1\tcl\t1.00\tB9\t\t\t\t\tx", "6\tT1\tDog\t1\tCL\t1.00\tB2\t\t\t\t\tx"});
    TDosCRStorage storage;
    storage.SetPath(folder.data());
    storage.ReadReceiptFiles = true;
    storage.ReadAllFiles();
    // Receipts and their details add two stages to the six of the code files.
    EXPECT_EQ(storage.StageNumber, 8);
    ASSERT_EQ(storage.Receipts.size(), 2u);
    EXPECT_EQ(storage.Receipts[0].Amount[6], "1");
    EXPECT_EQ(storage.Receipts[0].Initials, "AB");
    EXPECT_EQ(storage.Receipts[0].BankCode, "B7");  // "cl" is another prefix: case counts
    EXPECT_EQ(storage.Receipts[1].BankCode, "B2");
    // The detail with prefix cl is kept as well, although no receipt matches it.
    EXPECT_EQ(storage.ReceiptTrans.size(), 4u);
    EXPECT_EQ(storage.ReceiptTrans[1].TotalAmount, "6.00");
    EXPECT_EQ(storage.FindByNumberAndPrefix("5", "cl"), nullptr);
}

TEST(CRDosCRModels, MalformedFilesAreRefusedWithFileAndLine)
{
    struct Case {
        const char* file;
        // The strings live only as long as the cases array. Copying a Case copies a view of them,
        // so a copy must not outlive the array.
        std::initializer_list<std::string> lines;
        const char* message;  // after "Error on file <path><file>: "
        int line;
    };
    const Case cases[] = {
        {"BANKS.ASC", {"BankCode\tAccount#", "B1\t1"}, "Field 'NameCode' not found in dos table: 'BANKS.ASC'", 2},
        {"BANKS.ASC",
         {"BankCode\tNameCode\tAccount#", "B1\tN1\t1", "B2\tN1\t"},
         "Field 'Account#' not found in dos table: 'BANKS.ASC'",
         3},
        {"DEPTCODE.ASC",
         {"DEPTCODE\tDEPTNAME\tDEPTPREFIX", "01\tA\tB"},
         "Field 'NextRcptNumb' not found in dos table: 'DEPTCODE.ASC.'",
         2},
        // A next number that is a number but no whole one of 32 bits would
        // restart the department's numbering.
        {"DEPTCODE.ASC",
         {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tA\tB\t100", "02\tC\tD\t1e9"},
         "Field 'NextRcptNumb' holds '1e9', which is no whole receipt number",
         3},
        {"DEPTCODE.ASC",
         {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tA\tB\t12345678901234"},
         "Field 'NextRcptNumb' holds '12345678901234', which is no whole receipt number",
         2},
        {"DEPTCODE.ASC",
         {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tA\tB\t ", "02\tC\tD\tx7", "03\tE\tF\t12.5"},
         "Field 'NextRcptNumb' holds '12.5', which is no whole receipt number",
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new folder for each case, so that the bad file of one does not spoil the next.
        CRDosModelsFolder folder;
        folder.putCodeFiles();
        folder.put(c.file, c.lines);
        TDosCRStorage storage;
        storage.SetPath(folder.data());
        try {
            storage.ReadAllFiles();
            // FAIL returns from the test at once, so the cases after one that raises no error are
            // not run.
            FAIL() << "no error";
        } catch (const ECriticalError& e) {
            EXPECT_EQ(e.message(), "Error on file " + folder.data() + c.file + ": " + c.message);
            EXPECT_EQ(e.File(), folder.data() + c.file);
            EXPECT_EQ(e.Line(), c.line);
        }
    }
}

TEST(CRDosCRModels, HeaderOnlyMissingFileAndCancel)
{
    CRDosModelsFolder folder;
    folder.putCodeFiles();
    folder.put("QUIKCODE.ASC", {"DeptCode\tQuickCode\tCodeDescrip\tTranCode"});
    TDosCRStorage storage;
    storage.SetPath(folder.data());
    int quickSteps = 0;
    storage.OnReadProgress = [&](TDosCRStorage& s) {
        // A file with nothing but a heading still has to report one step with a record count above
        // 0.
        if (s.StageName == "Quick Codes" && s.RecordsRead > 0) ++quickSteps;
    };
    storage.ReadAllFiles();
    EXPECT_TRUE(storage.QuickCodes.empty());
    EXPECT_EQ(quickSteps, 1);

    // Summary codes come after banks. The failed read leaves their list empty instead of holding
    // the earlier rows, while the banks just read stay.
    std::filesystem::remove(folder.data() + "SUMMARY.ASC");
    EXPECT_THROW(storage.ReadAllFiles(), ECriticalError);
    EXPECT_TRUE(storage.SummaryCodes.empty());
    EXPECT_EQ(storage.Banks.size(), 2u);  // read before the failure

    // Puts the removed summary file back, so that the next error can only come from the cancel.
    folder.putCodeFiles();
    // The flag is raised while departments are being read. The reader notices it after the first
    // of the two lines and throws, so a cancelled read leaves a partly filled list behind.
    storage.OnReadProgress = [](TDosCRStorage& s) { s.CancelImport = s.StageName == "Departments"; };
    EXPECT_THROW(storage.ReadAllFiles(), ECriticalError);
    EXPECT_EQ(storage.Departments.size(), 1u);  // stops after the line just read
}

TEST(CRDosCRModels, CountFileRecordsTable)
{
    TempDir dir;
    // The first line is the heading and does not count. A last line without a line end counts, a
    // closing line end adds nothing, and a bare LF separates lines as well as CR LF.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"H", 0}, {"H\r\n", 0}, {"H\r\na", 1}, {"H\r\na\r\nb\r\n", 2}, {"H\na\nb", 2},
    };
    for (const auto& [text, count] : cases) {
        SCOPED_TRACE(text);
        writeFile(dir.file("x.asc"), text);
        EXPECT_EQ(TDosCRStorage::CountFileRecords(dir.file("x.asc")), count);
    }
    // A missing file counts as 0 here and raises no error, unlike in ReadAllFiles.
    EXPECT_EQ(TDosCRStorage::CountFileRecords(dir.file("missing.asc")), 0);
}

TEST(CRDosCRModels, NotImplementedUpdates)
{
    // No path is set and nothing is read: both calls throw regardless of what the storage holds.
    TDosCRStorage storage;
    EXPECT_THROW(storage.ApplyUpdates(), qor::Exception);
    EXPECT_THROW(storage.CancelUpdates(), qor::Exception);
}
